// The glyph atlas: one coverage texture that glyphs are rasterized into the first time a text
// needs them (any script, any pixel size).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/font_set.h"

namespace kestra::engine::render {

struct AtlasGlyph {
    // Texel rectangle in the atlas.
    int x = 0, y = 0, width = 0, height = 0;
    // Bitmap top-left relative to the pen on the baseline (y down).
    int xoff = 0, yoff = 0;
};

class GlyphAtlas {
  public:
    explicit GlyphAtlas(int size = 2048) : GlyphAtlas(size, size) {}
    // Starts at `startSize` texels square and doubles, up to `maxSize`, when a glyph finds no
    // room: a window's texts need a fraction of what a large picture's do.
    GlyphAtlas(int startSize, int maxSize);

    // The glyph at that whole pixel size, rasterized and packed on first use. Null when the
    // atlas is full at its largest (it is then cleared by BeginFrame, and the glyph comes next
    // frame). Growing moves the glyphs packed so far (see layoutVersion).
    const AtlasGlyph* Get(const FontSet& fonts, int font, uint32_t codepoint, int pixelSize);

    // Starts a frame: an atlas that filled up last frame starts over empty.
    void BeginFrame();

    int size() const { return size_; }
    int maxSize() const { return maxSize_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Rows changed since the last upload, [dirtyTop, dirtyBottom); empty when top >= bottom.
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void ClearDirty();
    // Set when the atlas started over or grew: everything must be uploaded again.
    bool wasReset() const { return reset_; }
    size_t glyphCount() const { return glyphs_.size(); }
    bool full() const { return full_; }
    // Renewed whenever glyphs move (the atlas grew or started over): texture coordinates taken
    // under another number are stale.
    std::uint64_t layoutVersion() const { return layoutVersion_; }

  private:
    static uint64_t Key(int font, uint32_t cp, int px) {
        return (static_cast<uint64_t>(font & 0xFF) << 56) |
               (static_cast<uint64_t>(px & 0xFFFF) << 32) | cp;
    }
    void Reset();
    // A place on the shelves for a width × height bitmap; false when the atlas has no room.
    bool Place(int width, int height, int& x, int& y);
    // Doubles the atlas (up to its largest) and packs the glyphs again in the order they came,
    // as an atlas of that size from the start would hold them.
    void Grow();
    void MarkDirty(int top, int bottom);

    int size_;
    int maxSize_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    // The keys in the order they were packed.
    std::vector<uint64_t> order_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;
    bool full_ = false;
    bool reset_ = true;
    std::uint64_t layoutVersion_ = 0;
};

}  // namespace kestra::engine::render
