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
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
    Lighting lighting_;
    bool ready_ = false;
};

// Writes RGBA rows (top row first) as a PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace kestra::engine::render
