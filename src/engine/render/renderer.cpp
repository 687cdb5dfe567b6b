/*
 * Draws a picture of the current scenes and canvases into an offscreen multisampled target,
 * resolves it into a texture, and copies that to the window or reads it back. Init must succeed,
 * with a GL context current, before anything is drawn. RenderFrame runs its stages in a fixed
 * order: the early ones fill a Frame and the vertex lists kept in Impl, the later ones upload
 * those lists and draw them. Static meshes stay in their own buffers until their signature
 * changes, while the other lists are refilled for each picture. The glyph and icon textures are
 * filled on demand.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>

#include <stb/stb_image_write.h>

#include "engine/camera/camera.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/blob_shadows.h"
#include "engine/render/font_set.h"
#include "engine/render/gl.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/icon_atlas_layout.h"
#include "engine/render/mesh_batcher.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/shaders.h"
#include "engine/render/text_layout.h"
#include "engine/render/ui_style.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kestra::engine::render {

// Set by a successful Init. Shutdown and the destructor clear it only if it still points at the
// renderer in question, so another renderer that took over in the meantime stays in place.
Renderer* Renderer::instance = nullptr;

namespace {

// World units from the camera within which world-space labels stop growing: about the farm
// camera's distance, so a close-up shows them no bigger than play does.
constexpr float kWorldLabelNearest = 24.0f;

// The 24-byte vertex of shadows and particles: position at byte 0, u and v at 12, colour at 20.
// SpriteAttributes repeats these offsets as plain numbers, so the two must change together. u and
// v run from -1 to 1 across a quad (see SpriteQuad), not from 0 to 1.
struct SpriteVertex {
    float px, py, pz;
    float u, v;
    uint8_t r, g, b, a;
};

// One 64-byte layout for shapes, shadows, icons and glyphs, so that they can share a draw call and
// keep their order. lx and ly are the offset from the shape's centre in element units; `shape`
// holds half width, half height, corner radius and shadow blur; `params` holds the mode and the
// radial fill. The four corners of a quad carry the same `shape` and `params`.
struct UiVertex {
    float px, py, pz;
    float lx, ly;
    float u, v;
    uint8_t r, g, b, a;
    float shape[4];
    float params[4];
};

// Returns 0 with the compiler's log in `error` when the source does not compile. The failed shader
// is already deleted then, so the caller has nothing to free.
GLuint Compile(GLenum type, const char* source, bool desktop, std::string& error) {
    const std::string src = ShaderSourceFor(source, desktop);
    GLuint s = glCreateShader(type);
    // A null length array tells GL to read up to the terminating zero. GL copies the text during
    // the call, so `src` need not live any longer than this function.
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles both stages and links them. On failure it deletes what it has made so far, leaves the
// reason in `error` and returns 0, which callers test as "no program".
GLuint Link(const char* vs, const char* fs, bool desktop, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, desktop, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, desktop, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: GL keeps it until the program itself is deleted,
    // so nobody has to remember the two shader names after this.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        error = std::string("shader program did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Describes MeshVertex to GL: position at byte 0, normal at 12, colour at 24, 28 bytes in all. The
// vertex array and the buffer must both be bound before the call, because the array records
// whichever buffer is bound at that moment. GL_TRUE on the colour turns bytes 0..255 into 0..1.
void MeshAttributes() {
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(24));
}

// Has the same precondition as MeshAttributes: the vertex array and its buffer are bound first.
void SpriteAttributes() {
    const GLsizei stride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(20));
}

// The offsets follow from the field sizes: 12 bytes of position, 8 of local offset and 8 of
// texture coordinates put the colour at 28, then the two groups of four floats start at 32 and 48.
// A field inserted into UiVertex shifts all the numbers behind it.
void UiAttributes() {
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(28));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(48));
}

// A vertex buffer refilled every frame, drawn as triangles or as indexed quads.
struct Stream {
    // Zero means "not created". A triangle stream keeps `ibo` at zero, and Destroy puts all three
    // back to zero, so it can run twice or on a stream that was never created.
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Quads the index buffer covers so far. The index pattern depends on nothing but this count,
    // so it is written again only when a larger count is needed.
    size_t indexQuads = 0;

    // The order matters: the vertex array has to be bound while `attributes` runs and while the
    // index buffer is bound, because it records both. That is why a draw later binds just the
    // vertex array.
    void Create(void (*attributes)(), bool quads) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        attributes();
        if (quads) {
            glGenBuffers(1, &ibo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        }
        glBindVertexArray(0);
    }
    void Destroy() {
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        vao = vbo = ibo = 0;
        indexQuads = 0;
    }
    // Replaces the contents but keeps the buffer's name, so the attribute pointers recorded by
    // Create stay valid however much the size changes.
    void Upload(const void* data, size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Orphan the old store so the driver never waits on last frame's draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
        if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
    // For streams created with `quads` set. Capacity starts at 1024 and doubles: going from 1024
    // to a need of 3000 tries 2048 and settles on 4096. Call it before binding the stream for a
    // draw, since growing leaves no vertex array bound.
    void EnsureQuadIndices(size_t quads) {
        if (quads <= indexQuads) return;
        size_t n = std::max<size_t>(indexQuads * 2, 1024);
        while (n < quads)
            n *= 2;
        std::vector<uint32_t> idx(n * 6);
        for (size_t q = 0; q < n; ++q) {
            const uint32_t b = static_cast<uint32_t>(q * 4);
            // Corners arrive as bottom-left, top-left, top-right, bottom-right, the order in which
            // Quad and SpriteQuad push them. The third quad (q = 2) starts at vertex 8 and becomes
            // the triangles 8, 9, 10 and 8, 10, 11.
            const uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::memcpy(&idx[q * 6], tri, sizeof tri);
        }
        // The index buffer binding belongs to the bound vertex array, so this stream's own array
        // has to be current, or the binding of another one would be changed.
        glBindVertexArray(vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        indexQuads = n;
    }
};

// One chunk of the static plan on the GPU. It has no destructor, so RebuildStatic and Shutdown
// delete the two GL names by hand before they clear the list.
struct StaticBatch {
    GLuint vao = 0, vbo = 0;
    int vertices = 0;
};

Vector3 ToVec3(const Color& c) {
    return Vector3(c.r, c.g, c.b);
}

// Writes four bytes from `out` on, in the order r, g, b, a. Callers pass the address of a vertex's
// r, so those four fields must stay adjacent and in this order.
void PutColor(uint8_t* out, const Color& c) {
    out[0] = ToByte(c.r);
    out[1] = ToByte(c.g);
    out[2] = ToByte(c.b);
    out[3] = ToByte(c.a);
}

}  // namespace

// Holds the GL names, vertex lists and atlases of one renderer. The GL objects are released by
// Shutdown, not by destroying this struct.
struct Renderer::Impl {
    RendererOptions options;
    GLuint meshProgram = 0, spriteProgram = 0, uiProgram = 0;
    // -1 is GL's answer for a uniform that the program does not have, and glUniform calls ignore
    // that location. A uniform the shader compiler dropped therefore does no harm.
    GLint meshViewProj = -1, meshSun = -1, meshSunColor = -1, meshSky = -1, meshGround = -1;
    GLint spriteViewProj = -1, spriteHardness = -1;
    GLint uiViewProj = -1, uiGlyphs = -1, uiIcons = -1;

    // Offscreen picture: multisampled colour and depth, resolved into a plain texture.
    int width = 0, height = 0, samples = 1;
    // A picture is drawn into msFbo, then copied by ResolvePicture into resolveFbo, whose colour
    // is resolveTex. Present and ReadPixels take it from there.
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint resolveFbo = 0, resolveTex = 0;

    // Screen interface and world labels have separate streams because they are drawn with
    // different matrices. meshStream also carries the icons' meshes while DrawIconAtlas runs.
    Stream meshStream, shadowStream, particleStream, uiStream, labelStream;
    std::vector<StaticBatch> staticBatches;
    // Signature of the set that staticBatches was built from. It means nothing until haveStatic is
    // true; without that flag a first set whose signature happened to be 0 would be taken for one
    // already built.
    uint64_t staticSignature = 0;
    bool haveStatic = false;

    FontSet fonts;
    // A window's texts fit in 512 texels square; larger pictures grow it as far as 2048.
    GlyphAtlas glyphs{512, 2048};
    GLuint glyphTex = 0;
    // The size glyphTex was made at; the atlas may since have grown.
    int glyphTexSize = 0;
    // A canvas's graphics to draw, kept from frame to frame.
    std::vector<Canvas::DrawnGraphic> drawnGraphics;

    // The icon atlas: the looks it shows (copied, so it can be drawn again when the picture
    // grows), their cells, the cell size in canvas units and the texels per cell drawn so far
    // (0 until the first picture that shows icons).
    struct IconSource {
        std::string name;
        std::vector<MeshPart> parts;
        // Picks the nearly frontal view in DrawIconAtlas instead of the three-quarter one.
        bool flat = false;
    };
    GLuint iconTex = 0;
    // From bare look name to cell. Only the texture coordinates matter here: RenderIconAtlas
    // computes these cells at one texel each, before the real size is known.
    std::unordered_map<std::string, IconCell> icons;
    std::vector<IconSource> iconSources;
    IconAtlasLayout iconLayout;
    int iconCellSize = 0;
    int iconTexels = 0;

    // Per-frame scratch, kept to avoid reallocating.
    std::vector<MeshVertex> meshVerts;
    std::vector<MeshVertex> staticVerts;
    std::vector<SpriteVertex> shadowVerts, particleVerts;
    std::vector<BlobShadow> shadows;
    std::vector<UiVertex> uiVerts, labelVerts;

    bool CreateTargets(int w, int h);
    void DestroyTargets();
    // Screen pixels per canvas unit of the canvases that may show icons: the largest root
    // screen canvas's scale, or no limit when a world-space canvas (drawn at any size) is up;
    // 0 when no canvas is up.
    static float IconPixelsPerUnit();
    void DrawIconAtlas(int texels, const Lighting& lighting);
    void RebuildStatic(const std::vector<DrawItem>& items, const BatchPlan& plan, RenderStats& st);
    void UploadGlyphs();
};

namespace {

// Builds interface quads for one canvas: each element's rectangle is mapped through `map`
// from its own units to output positions (screen pixels, or world points of a billboard).
class UiBuilder {
  public:
    // Keeps references to both arguments, so they must outlive the builder. Quads are appended,
    // and clearing the list is left to the caller.
    UiBuilder(Renderer::Impl& impl, std::vector<UiVertex>& out) : impl_(impl), out_(out) {}

    // Element-local (x, y) → output position, as an affine map: origin + x·ax + y·ay.
    struct Frame {
        // With origin (100, 50), ax (2, 0) and ay (0, 2), the element point (10, 5) lands on (120,
        // 60). Axes that are not at right angles to the screen carry rotation in the same way.
        Vector3 origin{0, 0, 0};
        Vector3 ax{1, 0, 0};
        Vector3 ay{0, 1, 0};
        // Output pixels per element unit (for glyph sizes).
        float pixelsPerUnit = 1;
        // Positions land on whole pixels (flat screen canvases).
        bool snap = false;
    };

    // `groupAlpha`: the canvas groups' alpha over the image (Canvas::DrawnGraphic).
    void AddImage(const Image& image, const Frame& f, const Rect& r, float groupAlpha) {
        Color color = image.color;
        color.a *= groupAlpha;
        // Alpha 0.002 is about half a step of an 8-bit channel (0.002 × 255 = 0.51), so what is
        // dropped here would hardly change a pixel. An empty rectangle has nothing to fill.
        if (color.a <= 0.002f || r.width <= 0 || r.height <= 0) return;
        ShapeStyle style = StyleForSprite(image.sprite, r.width, r.height);
        Vector2 lo = r.min(), hi = r.max();
        const Vector2 centre = r.center();
        const Vector2 half = r.size() * 0.5f;

        IconCell cell;
        bool icon = false;
        if (style.icon) {
            // Five is the length of "icon/", so "icon/wheat" is looked up as "wheat". This relies
            // on style.icon being set only for names with that prefix, since substr throws when
            // the string is shorter than five. A name that is not found is drawn as its style's
            // plain shape.
            auto it = impl_.icons.find(image.sprite.substr(5));
            if (it != impl_.icons.end()) {
                cell = it->second;
                icon = true;
            }
        } else if (!image.sprite.empty()) {
            // The game names its product and decor pictures by the look alone ("wheat").
            auto it = impl_.icons.find(image.sprite);
            if (it != impl_.icons.end()) {
                cell = it->second;
                icon = true;
                style = StyleForSprite(IconSpriteName(image.sprite), r.width, r.height);
            }
        }
        // params[0] is the mode: 1 for glyphs, 2 for icons, 3 for shadows, otherwise the style's
        // own. params[1] is the radial fill kind with 0 for none, params[2] the filled share, and
        // params[3] the fill's origin and direction.
        float params[4] = {static_cast<float>(style.mode), 0, 1, 0};
        Vector2 uvLo(0, 0), uvHi(0, 0);
        Vector2 shapeCentre = centre, shapeHalf = half;
        if (icon) {
            // Icons are square cells; they keep their proportions inside any rectangle.
            const float s = std::min(half.x, half.y);
            // A 100 × 60 rectangle has half sizes 50 and 30, so s is 30 and the icon becomes 60 ×
            // 60 around the same centre.
            shapeHalf = Vector2(s, s);
            lo = centre - shapeHalf;
            hi = centre + shapeHalf;
            uvLo = cell.uvMin;
            uvHi = cell.uvMax;
            params[0] = 2;
        }

        if (image.type == ImageType::Filled) {
            const float amount = image.fillAmount();
            if (amount <= 0.0001f) return;
            // A horizontal or vertical fill cuts the quad and its texture coordinates by the same
            // share, so the picture is cropped, not squeezed. An amount of 0.25 on a bar 200 wide
            // keeps 50 units: the right end for origin 1, the left end otherwise.
            if (image.fillMethod == FillMethod::Horizontal) {
                const float w = hi.x - lo.x;
                if (image.fillOrigin == 1) {
                    const float nlo = hi.x - w * amount;
                    uvLo.x = uvHi.x - (uvHi.x - uvLo.x) * amount;
                    lo.x = nlo;
                } else {
                    hi.x = lo.x + w * amount;
                    uvHi.x = uvLo.x + (uvHi.x - uvLo.x) * amount;
                }
            } else if (image.fillMethod == FillMethod::Vertical) {
                const float h = hi.y - lo.y;
                if (image.fillOrigin == 1) {
                    lo.y = hi.y - h * amount;
                    uvLo.y = uvHi.y - (uvHi.y - uvLo.y) * amount;
                } else {
                    hi.y = lo.y + h * amount;
                    uvHi.y = uvLo.y + (uvHi.y - uvLo.y) * amount;
                }
            } else {
                // Radial fills leave the quad whole and pass the kind, amount and origin on to the
                // shader.
                params[1] = image.fillMethod == FillMethod::Radial360   ? 1.0f
                            : image.fillMethod == FillMethod::Radial180 ? 2.0f
                                                                        : 3.0f;
                params[2] = amount;
                // Origin and direction share one float: 0 to 3 for the origin, plus 8 when the
                // fill runs counter-clockwise. Origin 2 counter-clockwise is sent as 10.
                params[3] =
                    static_cast<float>(image.fillOrigin & 3) + (image.fillClockwise ? 0.0f : 8.0f);
            }
        }

        // The shadow is a quad of its own, pushed before the shape so that the shape is drawn over
        // it. It is measured from the uncut rectangle, so a horizontally or vertically filled bar
        // keeps the shadow of the whole bar. Each side grows by 1.5 times the blur, 12 units for a
        // blur of 8, to leave room for the soft edge.
        if (style.shadow && !icon) {
            const Vector2 off = style.shadowOffset;
            const float grow = style.shadowBlur * 1.5f;
            const Color sc(0.18f, 0.11f, 0.06f, color.a * style.shadowAlpha);
            const float sparams[4] = {3, params[1], params[2], params[3]};
            const float shape[4] = {shapeHalf.x, shapeHalf.y, style.radius, style.shadowBlur};
            Quad(f, centre - half - Vector2(grow) + off, centre + half + Vector2(grow) + off,
                 shapeCentre + off, Vector2(0), Vector2(0), sc, shape, sparams);
        }
        const float shape[4] = {shapeHalf.x, shapeHalf.y, icon ? 0.0f : style.radius, 0};
        // Rounded shapes get a texel of room for their antialiased edge.
        const Vector2 pad = icon ? Vector2(0) : Vector2(1.5f / std::max(f.pixelsPerUnit, 0.01f));
        // A straight fill gets no padding, or its cut edge would lie beyond the filled amount. The
        // shape's centre and half sizes still describe the whole rectangle, so the rounded corners
        // stay at the bar's real ends and do not follow the cut.
        const bool clipped =
            image.type == ImageType::Filled && (image.fillMethod == FillMethod::Horizontal ||
                                                image.fillMethod == FillMethod::Vertical);
        Quad(f, lo - (clipped ? Vector2(0) : pad), hi + (clipped ? Vector2(0) : pad), shapeCentre,
             uvLo, uvHi, color, shape, params, clipped ? nullptr : &pad);
        ++quads;
    }

    // Layout works in output pixels: font size and box are multiplied by the pixels per unit here,
    // and Glyphs divides the result back into element units. A 20-unit font at 1.5 pixels per unit
    // thus gets real 30-pixel glyphs, not enlarged 20-pixel ones.
    void AddText(const Text& text, const Frame& f, const Rect& r, float groupAlpha) {
        Color color = text.color;
        color.a *= groupAlpha;
        if (color.a <= 0.002f || text.text.empty()) return;
        const float ppu = std::max(f.pixelsPerUnit, 0.01f);
        TextLayoutSettings s;
        // The atlas stores glyphs by whole pixel size, so rounding makes nearly equal sizes share
        // their glyphs. The limits of 4 and 256 hold for labels very far off or very close as
        // well.
        s.pixelSize = std::clamp(std::round(static_cast<float>(text.fontSize) * ppu), 4.0f, 256.0f);
        s.boxWidth = r.width * ppu;
        s.boxHeight = r.height * ppu;
        s.alignment = text.alignment;
        s.bold = text.bold;
        s.bestFit = text.bestFit;
        const TextLayout layout = LayoutText(impl_.fonts, text.text, s);
        // Taken from the layout and not from the settings, so the glyph bitmaps match the size the
        // text was really laid out at.
        const int px = static_cast<int>(std::round(layout.pixelSize));
        // Light text gets a soft dark copy underneath so it reads on any panel.
        const float luminance = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
        // The weights add up to 1, so white scores 1.0 and gets the copy, while a middle grey at
        // 0.5 does not. The copy drops by 6% of the glyph size but at least one pixel: 2.4 pixels
        // at size 40.
        if (luminance > 0.72f) {
            const float drop = std::max(1.0f, static_cast<float>(px) * 0.06f);
            Glyphs(layout, f, r, px, Vector2(drop * 0.3f, drop),
                   Color(0.25f, 0.14f, 0.06f, color.a * 0.45f));
        }
        Glyphs(layout, f, r, px, Vector2(0, 0), color);
    }

    int quads = 0;

  private:
    // Adds a quad for each glyph that has a bitmap; fetching one may rasterize it or even grow the
    // atlas. `offsetPx` is in output pixels with y down. The layout also counts y down from the
    // top of the box while elements count it up, hence the r.y + r.height - y / ppu below.
    void Glyphs(const TextLayout& layout, const Frame& f, const Rect& r, int px, Vector2 offsetPx,
                const Color& color) {
        const float ppu = std::max(f.pixelsPerUnit, 0.01f);
        // Read once before the loop. Should Get grow the atlas halfway, the coordinates made with
        // this value are stale; BuildInterface sees that from layoutVersion and builds all the
        // quads again.
        const float inv = 1.0f / static_cast<float>(impl_.glyphs.size());
        const float params[4] = {1, 0, 1, 0};
        const float shape[4] = {0, 0, 0, 0};
        for (const LaidGlyph& g : layout.glyphs) {
            const AtlasGlyph* ag = impl_.glyphs.Get(impl_.fonts, g.font, g.codepoint, px);
            // Null means that the atlas is full at its largest size. The glyph is then missing
            // from this picture, and the next BeginFrame empties the atlas to make room.
            if (ag == nullptr || ag->width <= 0) continue;
            float x0 = g.x + static_cast<float>(ag->xoff) + offsetPx.x;
            float y0 = g.baseline + static_cast<float>(ag->yoff) + offsetPx.y;
            if (f.snap) {
                // Whole-pixel glyph corners keep small text crisp.
                const Vector3 o =
                    f.origin + f.ax * (r.x + x0 / ppu) + f.ay * (r.y + r.height - y0 / ppu);
                // A corner that would land at output x = 10.3 is moved by -0.3 to 10. y0 counts
                // downwards while output y counts upwards, so its correction is subtracted. Since
                // glyph sizes are whole texels, the opposite corner then lands on a whole pixel
                // too.
                x0 += std::round(o.x) - o.x;
                y0 -= std::round(o.y) - o.y;
            }
            const float x1 = x0 + static_cast<float>(ag->width);
            const float y1 = y0 + static_cast<float>(ag->height);
            const Vector2 lo(r.x + x0 / ppu, r.y + r.height - y1 / ppu);
            const Vector2 hi(r.x + x1 / ppu, r.y + r.height - y0 / ppu);
            // The lower corner of the quad takes the last row of the bitmap, because the atlas
            // stores a glyph from its top row down while output y goes up.
            const Vector2 uvLo(static_cast<float>(ag->x) * inv,
                               static_cast<float>(ag->y + ag->height) * inv);
            const Vector2 uvHi(static_cast<float>(ag->x + ag->width) * inv,
                               static_cast<float>(ag->y) * inv);
            Quad(f, lo, hi, (lo + hi) * 0.5f, uvLo, uvHi, color, shape, params);
            ++quads;
        }
    }

    // One quad from lo to hi (element units). UVs run lo→hi; `pad` widens the UVs with the
    // quad so a padded icon or shape keeps its mapping.
    void Quad(const Frame& f, Vector2 lo, Vector2 hi, Vector2 shapeCentre, Vector2 uvLo,
              Vector2 uvHi, const Color& color, const float shape[4], const float params[4],
              const Vector2* pad = nullptr) {
        (void)pad;
        // The corner order has to match the index pattern in Stream::EnsureQuadIndices, and `uvs`
        // has to follow the same order.
        const Vector2 corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
        const Vector2 uvs[4] = {
            {uvLo.x, uvLo.y}, {uvLo.x, uvHi.y}, {uvHi.x, uvHi.y}, {uvHi.x, uvLo.y}};
        for (int i = 0; i < 4; ++i) {
            UiVertex v{};
            const Vector3 p = f.origin + f.ax * corners[i].x + f.ay * corners[i].y;
            v.px = p.x;
            v.py = p.y;
            v.pz = p.z;
            // Measured from the centre of the shape and not of the quad. The two differ for cut
            // fills, whose quad covers just a part of the shape.
            v.lx = corners[i].x - shapeCentre.x;
            v.ly = corners[i].y - shapeCentre.y;
            v.u = uvs[i].x;
            v.v = uvs[i].y;
            PutColor(&v.r, color);
            std::memcpy(v.shape, shape, sizeof v.shape);
            std::memcpy(v.params, params, sizeof v.params);
            out_.push_back(v);
        }
    }

    Renderer::Impl& impl_;
    std::vector<UiVertex>& out_;
};

// Walks the object and its children depth first and collects enabled systems that have live
// particles. An inactive or destroyed object ends the walk for its whole branch. The pointers are
// borrowed and serve just the picture being built.
void CollectParticles(const GameObject& obj, std::vector<const ParticleSystem*>& out) {
    if (!obj.activeInHierarchy() || obj.destroyed()) return;
    for (const ParticleSystem* p : obj.GetComponents<ParticleSystem>()) {
        if (p->enabled() && p->particleCount() > 0) out.push_back(p);
    }
    for (const Transform* child : obj.transform().children())
        CollectParticles(child->gameObject(), out);
}

// ax and ay are half extents: the corners lie at c ± ax ± ay. A particle of size 2 is therefore
// passed axes of length 1.
void SpriteQuad(std::vector<SpriteVertex>& out, const Vector3& c, const Vector3& ax,
                const Vector3& ay, const Color& color) {
    const float uv[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& q : uv) {
        const Vector3 p = c + ax * q[0] + ay * q[1];
        SpriteVertex v{p.x, p.y, p.z, q[0], q[1], 0, 0, 0, 0};
        PutColor(&v.r, color);
        out.push_back(v);
    }
}

}  // namespace

// --- Impl ---------------------------------------------------------------------------------

bool Renderer::Impl::CreateTargets(int w, int h) {
    // Former targets go first, so two full-size sets never take up memory at once. DestroyTargets
    // also zeroes width and height, which is why they are assigned after it.
    DestroyTargets();
    width = w;
    height = h;
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The request is kept between 1 and what the driver offers: 8 asked with 4 available gives 4,
    // and 0 gives 1.
    samples = std::clamp(options.samples, 1, std::max(1, static_cast<int>(maxSamples)));

    glGenTextures(1, &resolveTex);
    glBindTexture(GL_TEXTURE_2D, resolveTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps. This texture has a single level, so it needs
    // a plain filter to count as complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);

    glGenRenderbuffers(1, &msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    // A sample count of 0 asks for ordinary storage, so one sample is passed as 0. Colour and
    // depth must use the same count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0,
                                     GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              msDepth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

// Deletes whatever exists and zeroes the names, so it can run on a partly made set or twice in a
// row. With width and height at zero, the next FitPictureTo is sure to make new targets, because
// RenderFrame turns away empty sizes.
void Renderer::Impl::DestroyTargets() {
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    if (msColor) glDeleteRenderbuffers(1, &msColor);
    if (msDepth) glDeleteRenderbuffers(1, &msDepth);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    if (resolveTex) glDeleteTextures(1, &resolveTex);
    msFbo = msColor = msDepth = resolveFbo = resolveTex = 0;
    width = height = 0;
}

// Replaces all static batches, with one vertex buffer for each chunk. World placement and tint are
// baked into the vertices, so a static object that moves or changes colour shows it only after a
// rebuild. `plan` must have been made from these same `items`, since its chunks are indices into
// them.
void Renderer::Impl::RebuildStatic(const std::vector<DrawItem>& items, const BatchPlan& plan,
                                   RenderStats& st) {
    for (StaticBatch& b : staticBatches) {
        glDeleteBuffers(1, &b.vbo);
        glDeleteVertexArrays(1, &b.vao);
    }
    staticBatches.clear();
    for (const auto& chunk : plan.staticChunks) {
        staticVerts.clear();
        for (size_t idx : chunk) {
            const DrawItem& item = items[idx];
            for (const MeshPart& part : item.renderer->parts)
                AppendPart(staticVerts, part, item.world, item.renderer->tint);
        }
        // AppendPart leaves out triangles squashed to nothing, and an object may have no parts, so
        // a chunk can come out empty. It gets no buffer and no draw call.
        if (staticVerts.empty()) continue;
        StaticBatch b;
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(staticVerts.size() * sizeof(MeshVertex)),
                     staticVerts.data(), GL_STATIC_DRAW);
        MeshAttributes();
        glBindVertexArray(0);
        b.vertices = static_cast<int>(staticVerts.size());
        staticBatches.push_back(b);
    }
    ++st.staticRebuilds;
}

// Sends full-width rows: the changed ones, or all of them after a reset or growth. With rows 10 to
// 30 changed in a 512-texel atlas, 20 rows are sent starting at byte 10 × 512 = 5120.
void Renderer::Impl::UploadGlyphs() {
    if (glyphs.dirtyTop() >= glyphs.dirtyBottom() && !glyphs.wasReset()) return;
    glBindTexture(GL_TEXTURE_2D, glyphTex);
    // glTexSubImage2D cannot enlarge a texture, so a grown atlas gets new storage first. Growth
    // also sets the reset flag, so the whole contents follow below.
    if (glyphTexSize != glyphs.size()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphs.size(), glyphs.size(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, nullptr);
        glyphTexSize = glyphs.size();
    }
    // Rows of one-byte texels lie back to back, and this tells GL so whatever their width. The
    // default of 4 is put back afterwards for other uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int top = glyphs.wasReset() ? 0 : glyphs.dirtyTop();
    const int bottom = glyphs.wasReset() ? glyphs.size() : glyphs.dirtyBottom();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, glyphs.size(), bottom - top, GL_RED, GL_UNSIGNED_BYTE,
                    glyphs.pixels().data() + static_cast<size_t>(top) * glyphs.size());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Forgets the changed rows and the reset flag, which must wait until the upload has read them.
    glyphs.ClearDirty();
}

// --- Renderer -----------------------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    if (instance == this) instance = nullptr;
}

const FontSet& Renderer::fonts() const {
    return impl_->fonts;
}

// Makes the programs, streams and textures; a GL context must be current. On failure it releases
// what was made, returns false and leaves the reason in `error`. A missing font does not count as
// failure: it is logged, and texts stay invisible.
bool Renderer::Init(const RendererOptions& options, std::string& error) {
    Impl& m = *impl_;
    m.options = options;
    const bool d = options.desktopGL;
    m.meshProgram = Link(kMeshVertexShader, kMeshFragmentShader, d, error);
    // Each link runs only if the one before it succeeded. The test of uiProgram below therefore
    // covers all three, and `error` keeps the first failure.
    if (m.meshProgram) m.spriteProgram = Link(kSpriteVertexShader, kSpriteFragmentShader, d, error);
    if (m.spriteProgram) m.uiProgram = Link(kUiVertexShader, kUiFragmentShader, d, error);
    if (!m.uiProgram) {
        Shutdown();
        return false;
    }
    m.meshViewProj = glGetUniformLocation(m.meshProgram, "u_viewProj");
    m.meshSun = glGetUniformLocation(m.meshProgram, "u_sunDirection");
    m.meshSunColor = glGetUniformLocation(m.meshProgram, "u_sunColor");
    m.meshSky = glGetUniformLocation(m.meshProgram, "u_skyColor");
    m.meshGround = glGetUniformLocation(m.meshProgram, "u_groundColor");
    m.spriteViewProj = glGetUniformLocation(m.spriteProgram, "u_viewProj");
    m.spriteHardness = glGetUniformLocation(m.spriteProgram, "u_hardness");
    m.uiViewProj = glGetUniformLocation(m.uiProgram, "u_viewProj");
    m.uiGlyphs = glGetUniformLocation(m.uiProgram, "u_glyphs");
    m.uiIcons = glGetUniformLocation(m.uiProgram, "u_icons");

    // Meshes are plain triangle lists; the other four streams hold quads and need index buffers.
    m.meshStream.Create(MeshAttributes, false);
    m.shadowStream.Create(SpriteAttributes, true);
    m.particleStream.Create(SpriteAttributes, true);
    m.uiStream.Create(UiAttributes, true);
    m.labelStream.Create(UiAttributes, true);

    if (!m.fonts.LoadDefaults()) {
        Debug::Log(
            "renderer: DejaVuSans.ttf not found (fonts/ next to the program or "
            "/usr/share/fonts); text will not show");
    }
    glGenTextures(1, &m.glyphTex);
    glBindTexture(GL_TEXTURE_2D, m.glyphTex);
    // Storage without contents. The atlas begins with its reset flag set, so the first
    // UploadGlyphs sends everything.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m.glyphs.size(), m.glyphs.size(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, nullptr);
    m.glyphTexSize = m.glyphs.size();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // With the default repeat mode, linear filtering at one edge of the atlas would mix in texels
    // from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // One transparent texel until icons are drawn, so sampling it is always defined.
    glGenTextures(1, &m.iconTex);
    glBindTexture(GL_TEXTURE_2D, m.iconTex);
    const uint8_t clear[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Set last, because RenderFrame, Present, ReadPixels and RenderIconAtlas do nothing useful
    // until it is true.
    ready_ = true;
    instance = this;
    return true;
}

// Releases the GL objects and must run while their context is current. Names are zeroed as they
// go, so it can follow a failed Init or be called twice.
void Renderer::Shutdown() {
    Impl& m = *impl_;
    for (StaticBatch& b : m.staticBatches) {
        glDeleteBuffers(1, &b.vbo);
        glDeleteVertexArrays(1, &b.vao);
    }
    m.staticBatches.clear();
    // The batches are gone, so the old signature must no longer match. Otherwise a renderer that
    // is initialized again would skip the rebuild and draw no static meshes.
    m.haveStatic = false;
    for (Stream* s :
         {&m.meshStream, &m.shadowStream, &m.particleStream, &m.uiStream, &m.labelStream})
        s->Destroy();
    m.DestroyTargets();
    for (GLuint* t : {&m.glyphTex, &m.iconTex}) {
        if (*t) glDeleteTextures(1, t);
        *t = 0;
    }
    for (GLuint* p : {&m.meshProgram, &m.spriteProgram, &m.uiProgram}) {
        if (*p) glDeleteProgram(*p);
        *p = 0;
    }
    ready_ = false;
    if (instance == this) instance = nullptr;
}

// Takes the bare look name, without "icon/". True as soon as RenderIconAtlas has registered the
// look, even if the texture has not been drawn yet.
bool Renderer::HasIcon(const std::string& name) const {
    return impl_->icons.count(name) > 0;
}

// --- RenderFrame and its stages -------------------------------------------------------------

// What the first stages of a picture work out and the later ones read: the view, what the
// scenes hold to be drawn, and where the transparent meshes start in the merged vertices.
struct Renderer::Frame {
    int width = 0, height = 0;
    // Null when there is no main camera. The world and its labels are left out then, but screen
    // canvases are still drawn.
    Camera* camera = nullptr;
    Matrix4 viewProj{1.0f};
    Vector3 camRight{1, 0, 0}, camUp{0, 1, 0}, camPos{0, 0, 0};
    // Tangent of half the vertical field of view: at distance d the picture spans 2 × d × tanHalf
    // world units from bottom to top.
    float tanHalf = 0;
    std::vector<DrawItem> items;
    std::vector<const ParticleSystem*> particleSystems;
    // Vertices of the dynamic opaque meshes (particle meshes among them) at the start of
    // impl_->meshVerts, then of the transparent ones after them.
    size_t opaqueVerts = 0, transparentVerts = 0;
};

// Does nothing before Init or for an empty size. Icons come first because drawing them overwrites
// meshVerts and the bound framebuffer. AimCamera precedes the stages that read the camera's axes
// and position, and all vertex lists are complete before ClearPicture binds the target. The
// finished picture is left in resolveFbo for Present or ReadPixels.
void Renderer::RenderFrame(int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return;
    StartStats();
    RedrawIconsIfShownLarger();
    if (!FitPictureTo(width, height)) return;
    Frame frame;
    AimCamera(frame, width, height);
    GatherScene(frame);
    BatchSceneMeshes(frame);
    BuildBlobShadows(frame);
    BuildParticleQuads(frame);
    BuildInterface(frame);
    ClearPicture(frame);
    if (frame.camera != nullptr) DrawWorld(frame);
    DrawInterface(frame);
    ResolvePicture(frame);
}

// Counts start from zero for each picture except staticRebuilds, which adds up over the renderer's
// life and is carried across the reset.
void Renderer::StartStats() {
    const int rebuilds = stats_.staticRebuilds;
    stats_ = RenderStats{};
    stats_.staticRebuilds = rebuilds;
}

void Renderer::CountDraw(long triangles) {
    ++stats_.drawCalls;
    stats_.triangles += triangles;
}

void Renderer::RedrawIconsIfShownLarger() {
    Impl& m = *impl_;
    // The icons are drawn as sharp as this picture shows them, and again should a later
    // picture show them larger; never finer than the looks' own cell size. They come before
    // the picture's own buffers, which then reuse the scratch memory that making the icons'
    // mipmaps took for a moment.
    if (!m.iconSources.empty()) {
        // Zero means that no root canvas is up. The atlas then waits, and iconTexels stays as it
        // is.
        if (const float perUnit = Impl::IconPixelsPerUnit(); perUnit > 0) {
            GLint maxTex = 2048;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
            const int texels = render::IconCellTexels(
                m.iconCellSize, perUnit, std::min(4096, static_cast<int>(maxTex)), m.iconLayout);
            // Cells only ever get finer: after 64 texels, a picture that needs 128 draws the atlas
            // again, while one that needs 32 keeps using 64.
            if (texels > m.iconTexels) m.DrawIconAtlas(texels, lighting_);
        }
    }
}

// Keeps the targets while the size stays the same and replaces them otherwise. A false result
// makes RenderFrame give up on the picture before anything is gathered.
bool Renderer::FitPictureTo(int width, int height) {
    Impl& m = *impl_;
    if (width != m.width || height != m.height) {
        if (!m.CreateTargets(width, height)) {
            Debug::Log("renderer: the offscreen picture could not be made");
            return false;
        }
    }
    return true;
}

void Renderer::AimCamera(Frame& frame, int width, int height) {
    frame.width = width;
    frame.height = height;
    Camera* cam = Camera::main();
    frame.camera = cam;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    Matrix4 view(1.0f), proj(1.0f);
    // Half of a 60-degree field, used when no camera replaces it below. Being above zero, it also
    // keeps the division in BuildCanvasQuads defined.
    frame.tanHalf = std::tan(30.0f * math::kDeg2Rad);
    if (cam != nullptr) {
        view = cam->viewMatrix();
        // The near plane is held at 0.01 or more, because a perspective projection with its near
        // plane at zero cannot tell depths apart.
        proj = glm::perspective(cam->fieldOfView * math::kDeg2Rad, aspect,
                                std::max(cam->nearClipPlane, 0.01f), cam->farClipPlane);
        const Transform& t = cam->transform();
        frame.camRight = t.right();
        frame.camUp = t.up();
        frame.camPos = t.position();
        frame.tanHalf = std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad);
    }
    // Vectors are columns, so the matrix on the right acts first: world to view, then view to clip
    // space.
    frame.viewProj = proj * view;
}

// Without a runtime or a camera both lists stay empty, and the mesh, shadow and particle stages
// find nothing to build.
void Renderer::GatherScene(Frame& frame) {
    if (!Runtime::HasCurrent() || frame.camera == nullptr) return;
    frame.items = CollectDrawItems(Runtime::Current());
    for (const auto& scene : Runtime::Current().scenes()) {
        if (!scene->isLive()) continue;
        for (const GameObject* root : scene->GetRootGameObjects())
            CollectParticles(*root, frame.particleSystems);
    }
}

// Fills meshVerts in two runs, opaque then transparent, so that one upload serves both passes of
// DrawWorld. With 300 opaque and 60 transparent vertices, the first pass draws from 0 and the
// second from 300.
void Renderer::BatchSceneMeshes(Frame& frame) {
    Impl& m = *impl_;
    const std::vector<DrawItem>& items = frame.items;
    const BatchPlan plan = PlanBatches(items);
    const uint64_t sig = StaticSetSignature(items);
    // While the signature stays the same, the buffers of earlier pictures are reused and static
    // objects cost no merging or upload.
    if (!m.haveStatic || sig != m.staticSignature) {
        m.RebuildStatic(items, plan, stats_);
        m.staticSignature = sig;
        m.haveStatic = true;
    }
    for (const auto& chunk : plan.staticChunks)
        stats_.staticObjects += static_cast<int>(chunk.size());
    stats_.dynamicObjects = static_cast<int>(plan.dynamicOpaque.size() + plan.transparent.size());

    m.meshVerts.clear();
    for (size_t idx : plan.dynamicOpaque) {
        const DrawItem& item = items[idx];
        for (const MeshPart& part : item.renderer->parts)
            AppendPart(m.meshVerts, part, item.world, item.renderer->tint);
    }
    // Particles drawn as little meshes join the opaque merge.
    for (const ParticleSystem* ps : frame.particleSystems) {
        // Systems without a particle mesh are left to BuildParticleQuads, which skips those
        // handled here, so no system is drawn twice.
        if (ps->particleMesh.empty()) continue;
        for (const Particle& p : ps->particles()) {
            // The mesh is scaled to the particle's size and then moved, without rotation. Its
            // colours come from the parts alone; the particle's own colour and fading belong to
            // the quads.
            const Matrix4 w =
                glm::scale(glm::translate(Matrix4(1.0f), p.position), Vector3(p.size));
            for (const MeshPart& part : ps->particleMesh)
                AppendPart(m.meshVerts, part, w, Color::White());
        }
    }
    // Has to be read exactly here, after the particle meshes and before the transparent objects,
    // because DrawWorld uses it as the border between the two runs.
    frame.opaqueVerts = m.meshVerts.size();
    // Transparent objects: far ones first, so nearer ones blend over them.
    std::vector<size_t> transparent = plan.transparent;
    const Vector3 camPos = frame.camPos;
    // Distance is taken to the object's origin, the fourth column of its world matrix. The order
    // is therefore by whole objects and not by single triangles.
    std::sort(transparent.begin(), transparent.end(), [&](size_t a, size_t b) {
        const Vector3 pa(items[a].world[3]), pb(items[b].world[3]);
        return glm::length(pa - camPos) > glm::length(pb - camPos);
    });
    for (size_t idx : transparent) {
        const DrawItem& item = items[idx];
        for (const MeshPart& part : item.renderer->parts)
            AppendPart(m.meshVerts, part, item.world, item.renderer->tint);
    }
    frame.transparentVerts = m.meshVerts.size() - frame.opaqueVerts;
}

void Renderer::BuildBlobShadows(const Frame& frame) {
    Impl& m = *impl_;
    m.shadowVerts.clear();
    const Lighting& L = lighting_;
    // The horizontal part of the sun's direction, reversed and brought to length 1: x = 3, z = 4
    // gives (-0.6, -0.8). A sun straight overhead has no horizontal part, and normalizing a zero
    // vector would give NaN, so the offset stays zero.
    const Vector2 awayFromSun = glm::length(Vector2(L.sunDirection.x, L.sunDirection.z)) > 1e-4f
                                    ? -glm::normalize(Vector2(L.sunDirection.x, L.sunDirection.z))
                                    : Vector2(0, 0);
    for (const DrawItem& item : frame.items) {
        if (!item.renderer->castShadow) continue;
        // AppendBlobShadows adds to the list, so it is emptied for each object; otherwise the
        // shadows of earlier objects would be drawn again with this one's tint.
        m.shadows.clear();
        AppendBlobShadows(item.renderer->parts, item.world, awayFromSun, m.shadows);
        for (const BlobShadow& shadow : m.shadows) {
            Color sc = L.shadowColor;
            // A see-through object casts a fainter shadow: tint alpha 0.5 halves it. Alpha above 1
            // does not darken it further.
            sc.a *= shadow.strength * std::min(1.0f, item.renderer->tint.a);
            SpriteQuad(m.shadowVerts, shadow.centre, shadow.axisU, shadow.axisV, sc);
        }
    }
}

void Renderer::BuildParticleQuads(const Frame& frame) {
    Impl& m = *impl_;
    m.particleVerts.clear();
    for (const ParticleSystem* ps : frame.particleSystems) {
        if (!ps->particleMesh.empty()) continue;
        for (const Particle& p : ps->particles()) {
            Color c = p.color;
            const float life = std::max(p.startLifetime, 0.001f);
            // Particles fade over the last 30% of their life. With a lifetime of 2, alpha is full
            // until 0.6 remains and half at 0.3. The lower bound on `life` prevents a division by
            // zero.
            c.a *= std::clamp(p.remainingLifetime / (0.3f * life), 0.0f, 1.0f);
            const float h = p.size * 0.5f;
            // Built on the camera's right and up axes, the quad faces the camera from any angle.
            // Half the size goes in because SpriteQuad expects half extents.
            SpriteQuad(m.particleVerts, p.position, frame.camRight * h, frame.camUp * h, c);
            ++stats_.particles;
        }
    }
}

void Renderer::BuildInterface(const Frame& frame) {
    Impl& m = *impl_;
    // Has to come before the version is read: emptying a full atlas renews the version, and an
    // older value would force a needless second pass.
    m.glyphs.BeginFrame();
    // Texts laid before the atlas grew point at where their glyphs were: build them again.
    // Each growth doubles it, up to its largest, so this ends within a few passes.
    std::uint64_t glyphLayout = m.glyphs.layoutVersion();
    stats_.uiQuads = BuildCanvasQuads(frame);
    while (m.glyphs.layoutVersion() != glyphLayout) {
        glyphLayout = m.glyphs.layoutVersion();
        // Assigned and not added, because every pass clears both lists and counts from the start.
        stats_.uiQuads = BuildCanvasQuads(frame);
    }
    // Done once after the last pass, so the texture receives the final layout that the remaining
    // quads refer to.
    m.UploadGlyphs();
}

// Fills uiVerts from screen canvases and labelVerts from world-space ones, in canvas draw order,
// and returns the quads counted. It may run several times for one picture, so it begins by
// emptying both lists.
int Renderer::BuildCanvasQuads(const Frame& frame) {
    Impl& m = *impl_;
    Camera* cam = frame.camera;
    const Vector3 camRight = frame.camRight, camUp = frame.camUp, camPos = frame.camPos;
    std::vector<Canvas::DrawnGraphic>& drawn = m.drawnGraphics;
    m.uiVerts.clear();
    m.labelVerts.clear();
    UiBuilder screenUi(m, m.uiVerts);
    UiBuilder labelUi(m, m.labelVerts);
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        if (!canvas->gameObject().activeInHierarchy()) continue;
        // Brings the layout up to date before CollectDrawn reads the rectangles from it.
        canvas->UpdateLayout();
        drawn.clear();
        canvas->CollectDrawn(drawn);
        const bool world = canvas->renderMode == RenderMode::WorldSpace;
        if (world && cam == nullptr) continue;
        const Transform& ct = canvas->transform();
        const Matrix4 canvasInverse = glm::inverse(ct.localToWorldMatrix());
        const Vector3 canvasPos = ct.position();
        const Vector3 canvasScale = ct.lossyScale();
        const float dist = std::max(glm::length(canvasPos - camPos), 0.01f);
        // Screen pixels per world unit at the canvas's distance: a picture 1000 pixels high, with
        // dist 10 and tanHalf 0.5, gives 1000 / (2 × 10 × 0.5) = 100. The lower bound on `dist`
        // covers a canvas right at the camera.
        const float worldPixels = static_cast<float>(frame.height) / (2.0f * dist * frame.tanHalf);
        // A label close to the camera (a close-up) is drawn no bigger than it would be a few
        // steps back, so it never swamps the picture; farther ones shrink with distance.
        const float shrink = world ? std::min(1.0f, dist / kWorldLabelNearest) : 1.0f;
        for (const Canvas::DrawnGraphic& d : drawn) {
            const Graphic* g = d.graphic;
            const Rect& r = d.rect;
            const Matrix4& w = g->transform().localToWorldMatrix();
            UiBuilder::Frame f;
            if (!world) {
                // The matrix columns 3, 0 and 1 are the element's origin and its x and y axes,
                // here already in screen pixels.
                f.origin = Vector3(w[3]);
                f.ax = Vector3(w[0]);
                f.ay = Vector3(w[1]);
                // Depth is dropped because the interface projection keeps only z from -1 to 1; an
                // element placed farther out would be clipped away.
                f.origin.z = f.ax.z = f.ay.z = 0;
                f.pixelsPerUnit = glm::length(Vector2(f.ax));
                // Snapping is for elements whose axes line up with the screen. On a turned text,
                // moving each glyph to whole pixels would make the line look uneven.
                f.snap = std::fabs(f.ax.y) < 1e-4f && std::fabs(f.ay.x) < 1e-4f;
            } else {
                // Into the canvas's own plane, then out again along the camera's axes, so the
                // whole canvas turns to face the camera as one piece.
                const Matrix4 local = canvasInverse * w;
                const Vector3 lo(local[3]), lx(local[0]), ly(local[1]);
                auto out = [&](const Vector3& p) {
                    // canvasInverse has taken the canvas's own scale out of the point, so it is
                    // put back here, together with the close-up shrinking. The point's z is not
                    // used, so all elements lie in one plane facing the camera.
                    return (camRight * (p.x * canvasScale.x) + camUp * (p.y * canvasScale.y)) *
                           shrink;
                };
                f.origin = canvasPos + out(lo);
                f.ax = out(lx);
                f.ay = out(ly);
                // Length of one element unit in the world times the pixels per world unit, so
                // label glyphs are rasterized at about the size they appear on screen.
                f.pixelsPerUnit = glm::length(f.ax) * worldPixels;
            }
            UiBuilder& b = world ? labelUi : screenUi;
            // Graphics that are neither an image nor a text add no quads.
            if (const auto* image = dynamic_cast<const Image*>(g)) {
                b.AddImage(*image, f, r, d.groupAlpha);
            } else if (const auto* text = dynamic_cast<const Text*>(g)) {
                b.AddText(*text, f, r, d.groupAlpha);
            }
        }
    }
    return screenUi.quads + labelUi.quads;
}

// Binds the multisampled target and sets the viewport for all the drawing that follows, so it has
// to come before DrawWorld and DrawInterface.
void Renderer::ClearPicture(const Frame& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->msFbo);
    glViewport(0, 0, frame.width, frame.height);
    const Color bg =
        frame.camera != nullptr ? frame.camera->backgroundColor : Color(0.55f, 0.78f, 0.93f, 1.0f);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // glClear obeys the depth mask: were it off, the depth of the previous picture would stay and
    // hide new geometry.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The order follows from blending: opaque meshes fill colour and depth first, then shadows settle
// on them, then transparent meshes go from far to near, and particles come last.
void Renderer::DrawWorld(const Frame& frame) {
    Impl& m = *impl_;
    const Lighting& L = lighting_;
    const Matrix4& viewProj = frame.viewProj;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our cameras mirror z into GL's view space (they look along +z), so faces that wind
    // counter-clockwise seen from outside arrive on screen clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glUseProgram(m.meshProgram);
    glUniformMatrix4fv(m.meshViewProj, 1, GL_FALSE, &viewProj[0][0]);
    const Vector3 sun = glm::normalize(L.sunDirection);
    glUniform3f(m.meshSun, sun.x, sun.y, sun.z);
    const Vector3 sc = ToVec3(L.sunColor), sky = ToVec3(L.skyColor), gr = ToVec3(L.groundColor);
    glUniform3f(m.meshSunColor, sc.x, sc.y, sc.z);
    glUniform3f(m.meshSky, sky.x, sky.y, sky.z);
    glUniform3f(m.meshGround, gr.x, gr.y, gr.z);
    for (const StaticBatch& b : m.staticBatches) {
        glBindVertexArray(b.vao);
        glDrawArrays(GL_TRIANGLES, 0, b.vertices);
        CountDraw(b.vertices / 3);
    }
    stats_.staticBatches = static_cast<int>(m.staticBatches.size());
    // Uploaded even when there are only transparent vertices, because their pass further down
    // draws from this same buffer.
    if (!m.meshVerts.empty()) {
        m.meshStream.Upload(m.meshVerts.data(), m.meshVerts.size() * sizeof(MeshVertex));
        glBindVertexArray(m.meshStream.vao);
        if (frame.opaqueVerts > 0) {
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.opaqueVerts));
            CountDraw(static_cast<long>(frame.opaqueVerts / 3));
        }
    }

    // From here on faces show whichever way they wind; sprite quads are not wound for culling.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque picture stays opaque: 0.5 over 1 gives 0.5 + 1 ×
    // 0.5 = 1. With the colour factors it would fall to 0.5 × 0.5 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Blob shadows and particles: soft-edged sprites, blended, depth-tested but not written.
    auto drawSprites = [&](Stream& stream, const std::vector<SpriteVertex>& verts, float hardness,
                           bool pullTowardsCamera) {
        if (verts.empty()) return;
        const size_t quads = verts.size() / 4;
        glUseProgram(m.spriteProgram);
        glUniformMatrix4fv(m.spriteViewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform1f(m.spriteHardness, hardness);
        // Comes before the vertex array is bound for drawing, because growing the index buffer
        // leaves none bound.
        stream.EnsureQuadIndices(quads);
        stream.Upload(verts.data(), verts.size() * sizeof(SpriteVertex));
        glBindVertexArray(stream.vao);
        // Shadows are pulled towards the camera by a few steps of the depth buffer, whatever
        // its precision: far off, a shadow a hair over the ground must not lose to it in bands.
        if (pullTowardsCamera) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -4.0f);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
        if (pullTowardsCamera) glDisable(GL_POLYGON_OFFSET_FILL);
        CountDraw(static_cast<long>(quads * 2));
    };
    drawSprites(m.shadowStream, m.shadowVerts, 0.0f, true);
    if (frame.transparentVerts > 0) {
        // Unlike the sprites, transparent meshes write depth, so whatever is drawn later behind
        // them is hidden, particles included. The mask goes off again for the particles
        // themselves.
        glDepthMask(GL_TRUE);
        glUseProgram(m.meshProgram);
        glBindVertexArray(m.meshStream.vao);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(frame.opaqueVerts),
                     static_cast<GLsizei>(frame.transparentVerts));
        CountDraw(static_cast<long>(frame.transparentVerts / 3));
        glDepthMask(GL_FALSE);
    }
    drawSprites(m.particleStream, m.particleVerts, 0.65f, false);
}

// Sets all the state it needs by itself, because DrawWorld does not run when there is no camera.
void Renderer::DrawInterface(const Frame& frame) {
    Impl& m = *impl_;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    auto drawUi = [&](Stream& stream, const std::vector<UiVertex>& verts, const Matrix4& mvp) {
        if (verts.empty()) return;
        const size_t quads = verts.size() / 4;
        glUseProgram(m.uiProgram);
        glUniformMatrix4fv(m.uiViewProj, 1, GL_FALSE, &mvp[0][0]);
        // Samplers take the number of a texture unit: glyphs on 0, icons on 1. Both textures are
        // bound for each draw, since one list mixes texts, shapes and icons.
        glUniform1i(m.uiGlyphs, 0);
        glUniform1i(m.uiIcons, 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m.glyphTex);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m.iconTex);
        // Goes back to unit 0, because the glBindTexture calls elsewhere in this code do not
        // choose a unit themselves.
        glActiveTexture(GL_TEXTURE0);
        stream.EnsureQuadIndices(quads);
        stream.Upload(verts.data(), verts.size() * sizeof(UiVertex));
        glBindVertexArray(stream.vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
        CountDraw(static_cast<long>(quads * 2));
    };
    // World labels stay readable over buildings: no depth test.
    drawUi(m.labelStream, m.labelVerts, frame.viewProj);
    // One unit is one pixel, with the origin at the bottom left, so the positions made for screen
    // canvases go through unchanged. This list is drawn after the labels and thus covers them.
    const Matrix4 ortho = glm::ortho(0.0f, static_cast<float>(frame.width), 0.0f,
                                     static_cast<float>(frame.height), -1.0f, 1.0f);
    drawUi(m.uiStream, m.uiVerts, ortho);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void Renderer::ResolvePicture(const Frame& frame) {
    const int width = frame.width, height = frame.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, impl_->resolveFbo);
    // Copying from a multisampled framebuffer averages the samples. GL asks for source and target
    // of equal size in that case, so any scaling waits until Present.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Copies the last resolved picture into `vp` of a window framebuffer of fbw × fbh pixels. The
// whole window is cleared to black first, which makes the bars around the picture.
void Renderer::Present(const Viewport& vp, int fbw, int fbh) {
    if (!ready_) return;
    Impl& m = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fbw, fbh);
    // A scissor rectangle left on would limit both the clear and the copy.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Without a picture or with an empty viewport, the window has still been cleared to black.
    if (m.resolveFbo == 0 || vp.width <= 0 || vp.height <= 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal sizes pixels are copied one to one; otherwise linear filtering smooths the scaling.
    const bool same = vp.width == m.width && vp.height == m.height;
    glBlitFramebuffer(0, 0, m.width, m.height, vp.x, vp.y, vp.x + vp.width, vp.y + vp.height,
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the resolved picture as tightly packed RGBA with the top row first, or false before
// there is one. Reading into memory makes the program wait for the GPU to finish, so it is costly
// within a running game.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& m = *impl_;
    if (!ready_ || m.resolveFbo == 0) return false;
    width = m.width;
    height = m.height;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL delivers the bottom row first, so rows are copied in reverse: at height 4, output row 0
    // comes from raw row 3.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row],
                    &raw[static_cast<size_t>(height - 1 - y) * row], row);
    // The picture is opaque; blending may have left alpha below one.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        error = "nothing has been drawn yet";
        return false;
    }
    if (!WritePng(path, w, h, rgba)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Registers the looks, replacing all earlier ones, and returns how many have parts to draw.
// Nothing is drawn here: iconTexels goes to 0, and the next RenderFrame that finds an active root
// canvas draws the atlas.
int Renderer::RenderIconAtlas(const std::vector<IconLook>& looks, int cellSize) {
    if (!ready_) return 0;
    Impl& m = *impl_;
    m.iconSources.clear();
    m.icons.clear();
    m.iconLayout = IconAtlasLayout(static_cast<int>(looks.size()));
    m.iconCellSize = std::max(cellSize, 1);
    m.iconTexels = 0;
    int toDraw = 0;
    for (size_t i = 0; i < looks.size(); ++i) {
        Impl::IconSource source{looks[i].name, {}, looks[i].flat};
        // The parts are copied, so the caller's list need not outlive this call. A look without
        // parts keeps its cell, which stays transparent.
        if (looks[i].parts != nullptr) source.parts = *looks[i].parts;
        if (!source.parts.empty()) ++toDraw;
        // Texture coordinates do not depend on the texels per cell: any size will do here.
        m.icons[source.name] = m.iconLayout.Cell(static_cast<int>(i), 1);
        SpriteSizeTable::Set(IconSpriteName(source.name),
                             Vector2(static_cast<float>(m.iconCellSize)));
        // Moved last, because the lines above still read the name.
        m.iconSources.push_back(std::move(source));
    }
    return toDraw;
}

int Renderer::IconCellTexels() const {
    return impl_ ? impl_->iconTexels : 0;
}

int Renderer::GlyphAtlasTexels() const {
    return impl_ ? impl_->glyphs.size() : 0;
}

// Two screen canvases at scales 1.5 and 2 give 2. A world-space canvas gives the largest float,
// which makes IconCellTexels choose the looks' full cell size unless the texture limit is lower.
float Renderer::Impl::IconPixelsPerUnit() {
    float scale = 0;
    for (Canvas* canvas : Canvas::all()) {
        if (!canvas->isRootCanvas() || !canvas->gameObject().activeInHierarchy()) continue;
        if (canvas->renderMode == RenderMode::WorldSpace) return std::numeric_limits<float>::max();
        scale = std::max(scale, canvas->scaleFactor());
    }
    return scale;
}

// Draws the whole icon texture anew at `texels` per cell, from the copies in iconSources and with
// the light of this moment. It overwrites meshVerts and meshStream and changes framebuffer,
// viewport, program and depth state, so it must not run between merging a picture's meshes and
// drawing them.
void Renderer::Impl::DrawIconAtlas(int texels, const Lighting& L) {
    const IconAtlasLayout& layout = iconLayout;
    const int cell = texels;
    const int width = layout.textureWidth(cell);
    const int height = layout.textureHeight(cell);
    iconTexels = texels;

    if (iconTex) glDeleteTextures(1, &iconTex);
    glGenTextures(1, &iconTex);
    glBindTexture(GL_TEXTURE_2D, iconTex);
    // No pixels are sent: every row of cells is drawn on the GPU and copied in whole.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLuint atlasFbo = 0;
    glGenFramebuffers(1, &atlasFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, atlasFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, iconTex, 0);

    // One row of cells at a time is drawn antialiased into a row-sized picture (one draw for
    // all its icons), then resolved and copied into its row of the atlas.
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples = std::clamp(options.samples, 1, std::max(1, static_cast<int>(maxSamples)));
    // These locals hide the Impl members of the same names. They are one row in size and deleted
    // at the end, so the picture's own targets are not touched.
    GLuint msFbo = 0, msColor = 0, msDepth = 0, tmpFbo = 0, tmpTex = 0;
    glGenRenderbuffers(1, &msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width,
                                     cell);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0,
                                     GL_DEPTH24_STENCIL8, width, cell);
    glGenFramebuffers(1, &msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              msDepth);
    // A single-sampled stop on the way: OpenGL ES resolves samples only between identical
    // rectangles, while the row has to end up at another height in the atlas.
    glGenTextures(1, &tmpTex);
    glBindTexture(GL_TEXTURE_2D, tmpTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, cell, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &tmpFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, tmpFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tmpTex, 0);

    glUseProgram(meshProgram);
    const Vector3 sun = glm::normalize(L.sunDirection);
    glUniform3f(meshSun, sun.x, sun.y, sun.z);
    glUniform3f(meshSunColor, L.sunColor.r, L.sunColor.g, L.sunColor.b);
    glUniform3f(meshSky, L.skyColor.r, L.skyColor.g, L.skyColor.b);
    glUniform3f(meshGround, L.groundColor.r, L.groundColor.g, L.groundColor.b);
    // Each icon's vertices arrive already projected into its cell of the row.
    const Matrix4 identity(1.0f);
    glUniformMatrix4fv(meshViewProj, 1, GL_FALSE, &identity[0][0]);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    const int columns = layout.columns();
    for (int row = 0; row < layout.rows(); ++row) {
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        glViewport(0, 0, width, cell);
        // Cells without a look stay clear.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Switched on after the row-wide clear, so that the clears below are confined to one cell.
        glEnable(GL_SCISSOR_TEST);
        meshVerts.clear();
        for (int column = 0; column < columns; ++column) {
            // Cells are numbered row by row: row 2, column 1 of 4 columns is icon 9. The last row
            // may have more cells than icons left, hence the range test.
            const size_t i = static_cast<size_t>(row * columns + column);
            if (i >= iconSources.size() || iconSources[i].parts.empty()) continue;
            const std::vector<MeshPart>& parts = iconSources[i].parts;
            const Bounds b = PartsBounds(parts, Matrix4(1.0f));
            const Vector3 centre = b.center();
            // Half the diagonal of the bounds, so the parts fit in this radius seen from any side.
            // The lower bound keeps the projection valid for a look without extent.
            const float radius = std::max(glm::length(b.size()) * 0.5f, 0.01f);
            // Three-quarter view from the front left, above, as the farm camera sees things.
            const Vector3 dir = iconSources[i].flat ? glm::normalize(Vector3(0.0f, 0.08f, -1.0f))
                                                    : glm::normalize(Vector3(-0.55f, 0.62f, -1.0f));
            // With the eye 4 radii away, the look lies between 3 and 5 radii in depth, well inside
            // the range of 0.5 to 8 radii given to the projection below.
            const Vector3 eye = centre + dir * radius * 4.0f;
            // Built as Camera::viewMatrix builds it, so icons wind and face as the world does.
            const Matrix4 cameraToWorld = glm::translate(Matrix4(1.0f), eye) *
                                          glm::mat4_cast(math::LookRotation(centre - eye));
            const Matrix4 v =
                glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
            // A little less than the full radius, so the icon fills more of its cell.
            const float r = radius * 0.92f;
            const Matrix4 p = glm::ortho(-r, r, -r, r, radius * 0.5f, radius * 8.0f);
            // The whole picture of the icon squeezed into its column of the row.
            const float across = 1.0f / static_cast<float>(columns);
            // With 4 columns, `across` is 0.25; column 1 is centred at -1 + 0.25 × 3 = -0.25 and
            // covers -0.5 to 0 of the row's width.
            const Matrix4 toCell =
                glm::translate(
                    Matrix4(1.0f),
                    Vector3(-1.0f + across * (2.0f * static_cast<float>(column) + 1.0f), 0, 0)) *
                glm::scale(Matrix4(1.0f), Vector3(across, 1, 1));
            const Matrix4 project = toCell * p * v;
            Color avg(0, 0, 0, 0);
            const size_t first = meshVerts.size();
            for (const MeshPart& part : parts) {
                AppendPart(meshVerts, part, Matrix4(1.0f), Color::White());
                avg.r += part.color.r;
                avg.g += part.color.g;
                avg.b += part.color.b;
            }
            // Projecting on the CPU lets icons with different cameras share one draw. `first`
            // limits the work to this icon's vertices, as those before it are already projected.
            // The normals are left alone, so lighting still sees world directions.
            for (size_t k = first; k < meshVerts.size(); ++k) {
                MeshVertex& mv = meshVerts[k];
                const glm::vec4 clip = project * glm::vec4(mv.px, mv.py, mv.pz, 1.0f);
                mv.px = clip.x / clip.w;
                mv.py = clip.y / clip.w;
                mv.pz = clip.z / clip.w;
            }
            // Never zero, because looks without parts were skipped above.
            const float n = static_cast<float>(parts.size());
            // Clear to the look's own colour at zero alpha, so filtered edges do not darken.
            glScissor(column * cell, 0, cell, cell);
            glClearColor(avg.r / n, avg.g / n, avg.b / n, 0.0f);
            // Clears colour alone, since the depth of the row was cleared above. No mesh of this
            // row has been drawn yet, so nothing is wiped out.
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Copies between framebuffers obey the scissor too; left on, only the last icon's cell
        // would be drawn and copied.
        glDisable(GL_SCISSOR_TEST);
        if (!meshVerts.empty()) {
            meshStream.Upload(meshVerts.data(), meshVerts.size() * sizeof(MeshVertex));
            glBindVertexArray(meshStream.vao);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(meshVerts.size()));
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, tmpFbo);
        glBlitFramebuffer(0, 0, width, cell, 0, 0, width, cell, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, tmpFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, atlasFbo);
        // Row 0 lies at the texture's first row, as in IconAtlasLayout::Cell: at 64 texels, row 2
        // fills 128 to 192.
        glBlitFramebuffer(0, 0, width, cell, 0, row * cell, width, (row + 1) * cell,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &msFbo);
    glDeleteFramebuffers(1, &tmpFbo);
    glDeleteFramebuffers(1, &atlasFbo);
    glDeleteRenderbuffers(1, &msColor);
    glDeleteRenderbuffers(1, &msDepth);
    glDeleteTextures(1, &tmpTex);
    glBindTexture(GL_TEXTURE_2D, iconTex);
    // Made after the last row is in place, because the smaller levels are computed from the full
    // one. Icons shown smaller than their cell are then read from a level near their size.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_CULL_FACE);
}

// `rgba` holds rows from the top down without gaps, as ReadPixels delivers them. Empty sizes and
// buffers that are too short are refused. The cast to size_t comes first, so the product is not
// computed in int.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace kestra::engine::render
