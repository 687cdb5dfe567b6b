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
    explicit GlyphAtlas(int size = 2048);

    // The glyph at that whole pixel size, rasterized and packed on first use. Null when the
    // atlas is full (it is then cleared by BeginFrame, and the glyph comes next frame).
    const AtlasGlyph* Get(const FontSet& fonts, int font, uint32_t codepoint, int pixelSize);

    // Starts a frame: an atlas that filled up last frame starts over empty.
    void BeginFrame();

    int size() const { return size_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Rows changed since the last upload, [dirtyTop, dirtyBottom); empty when top >= bottom.
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void ClearDirty();
    // Set when the atlas started over: everything must be uploaded again.
    bool wasReset() const { return reset_; }
    size_t glyphCount() const { return glyphs_.size(); }
    bool full() const { return full_; }

  private:
    static uint64_t Key(int font, uint32_t cp, int px) {
        return (static_cast<uint64_t>(font & 0xFF) << 56) |
               (static_cast<uint64_t>(px & 0xFFFF) << 32) | cp;
    }
    void Reset();

    int size_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;
    bool full_ = false;
    bool reset_ = true;
};

}  // namespace kestra::engine::render
