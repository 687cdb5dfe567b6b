/*
 * Packs glyph bitmaps into one square texture, left to right on shelves stacked from row 0 on, and
 * remembers each by font, code point and size. Get fills the pixels and widens the dirty row
 * range; the uploader reads that range and then calls ClearDirty. When no shelf fits, the atlas is
 * marked full and BeginFrame empties it, so pointers from Get must not be kept across BeginFrame.
 */
#include "engine/render/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace kestra::engine::render {
namespace {
// Blank texels between glyphs so linear filtering never bleeds a neighbour in.
constexpr int kPadding = 2;
}  // namespace

GlyphAtlas::GlyphAtlas(int size) : size_(size) {
    Reset();
}

void GlyphAtlas::Reset() {
    pixels_.assign(static_cast<size_t>(size_) * size_, 0);
    glyphs_.clear();
    shelfX_ = kPadding;
    shelfY_ = kPadding;
    shelfHeight_ = 0;
    full_ = false;
    reset_ = true;
    dirtyTop_ = 0;
    // All rows count as dirty, so the blanked pixels are uploaded too.
    dirtyBottom_ = size_;
}

void GlyphAtlas::BeginFrame() {
    if (full_) Reset();
}

void GlyphAtlas::ClearDirty() {
    dirtyTop_ = dirtyBottom_ = 0;
    reset_ = false;
}

const AtlasGlyph* GlyphAtlas::Get(const FontSet& fonts, int font, uint32_t codepoint,
                                  int pixelSize) {
    const uint64_t key = Key(font, codepoint, pixelSize);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    // Glyphs already packed are still served while the atlas is full; new ones are refused until
    // the reset.
    if (full_) return nullptr;
    GlyphBitmap bmp = fonts.Rasterize(font, codepoint, static_cast<float>(pixelSize));
    AtlasGlyph g;
    g.width = bmp.width;
    g.height = bmp.height;
    g.xoff = bmp.xoff;
    g.yoff = bmp.yoff;
    // Blank glyphs such as the space take no room but are cached, so they aren't rasterized again.
    if (bmp.width > 0) {
        if (bmp.width + 2 * kPadding > size_ || bmp.height + 2 * kPadding > size_) {
            // Larger than the whole atlas: drawn as nothing rather than filling it up.
            g.width = g.height = 0;
            return &glyphs_.emplace(key, g).first->second;
        }
        // The row is used up: the next shelf starts below the tallest glyph of this one.
        if (shelfX_ + bmp.width + kPadding > size_) {
            shelfY_ += shelfHeight_ + kPadding;
            shelfX_ = kPadding;
            shelfHeight_ = 0;
        }
        if (shelfY_ + bmp.height + kPadding > size_) {
            full_ = true;
            return nullptr;
        }
        g.x = shelfX_;
        g.y = shelfY_;
        for (int row = 0; row < bmp.height; ++row) {
            std::memcpy(&pixels_[static_cast<size_t>(g.y + row) * size_ + g.x],
                        &bmp.pixels[static_cast<size_t>(row) * bmp.width],
                        static_cast<size_t>(bmp.width));
        }
        shelfX_ += bmp.width + kPadding;
        shelfHeight_ = std::max(shelfHeight_, bmp.height);
        // An empty range is replaced, not merged, or its 0 would pull the top up to row 0.
        if (dirtyTop_ >= dirtyBottom_) {
            dirtyTop_ = g.y;
            dirtyBottom_ = g.y + g.height;
        } else {
            dirtyTop_ = std::min(dirtyTop_, g.y);
            dirtyBottom_ = std::max(dirtyBottom_, g.y + g.height);
        }
    }
    // References to unordered_map elements survive rehashing, so later insertions leave this
    // pointer valid.
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace kestra::engine::render
