// The GLES 3 renderer: draws whatever the scene graph holds (world meshes, blob shadows,
// particles, world-space labels, then the interface canvases) into an offscreen picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/mesh_renderer.h"
#include "engine/render/letterbox.h"
#include "engine/render/render_stats.h"

namespace kestra::engine::render {

class FontSet;

// A look by name, for the icon atlas.
struct IconLook {
    std::string name;
    const std::vector<MeshPart>* parts = nullptr;
    // Seen straight from the front, for flat symbols (arrows, ticks) built in the x-y plane;
    // otherwise the three-quarter view of things on the farm.
    bool flat = false;
};

struct RendererOptions {
    // A desktop GL 3.3 core context instead of GL ES 3.0 (the shaders' version line changes).
    bool desktopGL = false;
    // Antialiasing samples of the offscreen picture (1 turns it off).
    int samples = 4;
};

// The light of the farm: a warm sun, a soft sky above and bounce from the ground below.
struct Lighting {
    // Towards the sun.
    Vector3 sunDirection = glm::normalize(Vector3(-0.45f, 0.8f, -0.4f));
    Color sunColor{0.58f, 0.52f, 0.42f, 1};
    Color skyColor{0.62f, 0.64f, 0.70f, 1};
    Color groundColor{0.50f, 0.42f, 0.34f, 1};
    Color shadowColor{0.22f, 0.15f, 0.10f, 0.42f};
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer that is up, or null (published by Init, cleared by Shutdown).
    static Renderer* instance;

    // Needs the GL context current. On failure says why and leaves nothing behind.
    bool Init(const RendererOptions& options, std::string& error);
    void Shutdown();
    bool ready() const { return ready_; }

    // Draws the current runtime's scenes into the offscreen picture of width × height pixels
    // (the size the input system reports as the screen).
    void RenderFrame(int width, int height);
    // Shows the last picture in the viewport of the window's framebuffer, black bars around.
    void Present(const Viewport& viewport, int framebufferWidth, int framebufferHeight);
    // The last picture, rows from the top, RGBA.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // The last picture as a PNG file.
    bool SaveScreenshot(const std::string& path, std::string& error);

    // Gives the icon atlas its looks (copied): each is drawn with a fixed three-quarter camera
    // into a cell, and an Image whose sprite is "icon/<name>" then shows it, `cellSize`
    // canvas units across at its native size. The cells are drawn by the next RenderFrame
    // with as many texels as that picture shows them across (up to `cellSize`), and drawn
    // again when a later picture shows them larger. Replaces any earlier atlas. Returns the
    // number of icons that will be drawn (looks without parts stay empty).
    int RenderIconAtlas(const std::vector<IconLook>& looks, int cellSize = 256);
    // Texels across one icon cell as last drawn; 0 before the first drawing.
    int IconCellTexels() const;
    // Texels across the glyph atlas now: it starts small and grows as texts need room.
    int GlyphAtlasTexels() const;
    bool HasIcon(const std::string& name) const;

    const RenderStats& stats() const { return stats_; }
    const FontSet& fonts() const;
    Lighting& lighting() { return lighting_; }

    // GL objects and per-frame scratch, known only to renderer.cpp.
    struct Impl;

  private:
    // The stages of RenderFrame, in the order it runs them. Frame carries what the early
    // stages work out (the view, the scenes' meshes and particles) to the later ones.
    struct Frame;
    // Fresh counts, but the static rebuilds add up: they tell whether batching caches at all.
    void StartStats();
    // Every draw call goes through here, so the counts match what was submitted.
    void CountDraw(long triangles);
    // Icons drawn again, before the picture's buffers, once this picture shows them larger.
    void RedrawIconsIfShownLarger();
    // The offscreen picture follows the screen's size; false (logged) when it cannot be made.
    bool FitPictureTo(int width, int height);
    // The main camera's matrices and axes (a fixed view without one), read by every stage.
    void AimCamera(Frame& frame, int width, int height);
    // The meshes and particle systems of the live scenes, collected once for all the stages.
    void GatherScene(Frame& frame);
    // Static meshes cached in batches, the rest merged into one stream: few draws a frame.
    void BatchSceneMeshes(Frame& frame);
    // Blob shadows as sprite quads under whatever casts one, laid away from the sun.
    void BuildBlobShadows(const Frame& frame);
    // Sprite particles as quads turned to face the camera.
    void BuildParticleQuads(const Frame& frame);
    // Canvases built until the glyph atlas stops growing under them, then the glyphs sent.
    void BuildInterface(const Frame& frame);
    // One pass over the canvases into screen quads and world labels; returns the quads made.
    int BuildCanvasQuads(const Frame& frame);
    // The sky colour (the camera's background) and an empty depth buffer to draw over.
    void ClearPicture(const Frame& frame);
    // Opaque meshes first, then shadows, transparent meshes and particles blended over them.
    void DrawWorld(const Frame& frame);
    // World labels, then the screen canvases, over the world with no depth test.
    void DrawInterface(const Frame& frame);
    // The antialiased picture resolved into the texture that Present and ReadPixels read.
    void ResolvePicture(const Frame& frame);

    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
    Lighting lighting_;
    bool ready_ = false;
};

// Writes RGBA rows (top row first) as a PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace kestra::engine::render
