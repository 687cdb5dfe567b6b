/*
 * Packs glyph bitmaps into one square picture, one byte per texel, on shelves filled left to right
 * and then downwards. Get answers from the map, or rasterizes the glyph and enlarges the picture
 * until it fits. Once the largest size has no room, new glyphs get null until BeginFrame empties
 * the atlas. Changed rows are gathered as a dirty range until ClearDirty.
 */
#include "engine/render/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace kestra::engine::render {
namespace {
// Blank texels between glyphs so linear filtering never bleeds a neighbour in.
constexpr int kPadding = 2;
}  // namespace

GlyphAtlas::GlyphAtlas(int startSize, int maxSize)
    : size_(std::max(1, std::min(startSize, maxSize))), maxSize_(std::max(1, maxSize)) {
    Reset();
}

// Empties the map, so pointers Get returned earlier are dead after this. The whole picture counts
// as dirty.
void GlyphAtlas::Reset() {
    pixels_.assign(static_cast<size_t>(size_) * size_, 0);
    glyphs_.clear();
    order_.clear();
    shelfX_ = kPadding;
    shelfY_ = kPadding;
    shelfHeight_ = 0;
    full_ = false;
    reset_ = true;
    dirtyTop_ = 0;
    dirtyBottom_ = size_;
    ++layoutVersion_;
}

void GlyphAtlas::BeginFrame() {
    if (full_) Reset();
}

void GlyphAtlas::ClearDirty() {
    dirtyTop_ = dirtyBottom_ = 0;
    reset_ = false;
}

// Rows are half-open and merge into one span: 10 to 30 and 50 to 60 become 10 to 60. Equal ends
// mean nothing is dirty.
void GlyphAtlas::MarkDirty(int top, int bottom) {
    if (dirtyTop_ >= dirtyBottom_) {
        dirtyTop_ = top;
        dirtyBottom_ = bottom;
    } else {
        dirtyTop_ = std::min(dirtyTop_, top);
        dirtyBottom_ = std::max(dirtyBottom_, bottom);
    }
}

// At size 64, 20 × 20 glyphs land at x 2 and 24; a third would need 46 + 20 + 2 = 68, so it opens
// a shelf at y 24.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    if (shelfX_ + width + kPadding > size_) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = kPadding;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding > size_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

// Places the glyphs afresh in the order they were added, so their coordinates change; the new
// layout version tells positions read before from those after.
void GlyphAtlas::Grow() {
    const int oldSize = size_;
    std::vector<uint8_t> old = std::move(pixels_);
    size_ = std::min(maxSize_, size_ * 2);
    pixels_.assign(static_cast<size_t>(size_) * size_, 0);
    shelfX_ = kPadding;
    shelfY_ = kPadding;
    shelfHeight_ = 0;
    std::vector<uint64_t> kept;
    kept.reserve(order_.size());
    for (const uint64_t key : order_) {
        AtlasGlyph& g = glyphs_.at(key);
        int x = 0, y = 0;
        if (g.width > 0 && !Place(g.width, g.height, x, y)) {
            // Shelves twice as wide and high hold what the smaller atlas held; should one
            // not, the glyph is rasterized again when next asked for.
            glyphs_.erase(key);
            continue;
        }
        // Only keys still in the map are kept, because at() above throws on a missing one at the
        // next growth.
        kept.push_back(key);
        if (g.width <= 0) continue;
        // g still holds the old position here, so the rows are copied before x and y are
        // overwritten.
        for (int row = 0; row < g.height; ++row) {
            std::memcpy(&pixels_[static_cast<size_t>(y + row) * size_ + x],
                        &old[static_cast<size_t>(g.y + row) * oldSize + g.x],
                        static_cast<size_t>(g.width));
        }
        g.x = x;
        g.y = y;
    }
    order_ = std::move(kept);
    reset_ = true;
    dirtyTop_ = 0;
    dirtyBottom_ = size_;
    ++layoutVersion_;
}

const AtlasGlyph* GlyphAtlas::Get(const FontSet& fonts, int font, uint32_t codepoint,
                                  int pixelSize) {
    const uint64_t key = Key(font, codepoint, pixelSize);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    if (full_) return nullptr;
    GlyphBitmap bmp = fonts.Rasterize(font, codepoint, static_cast<float>(pixelSize));
    AtlasGlyph g;
    g.width = bmp.width;
    g.height = bmp.height;
    g.xoff = bmp.xoff;
    g.yoff = bmp.yoff;
    if (bmp.width > 0) {
        if (bmp.width + 2 * kPadding > maxSize_ || bmp.height + 2 * kPadding > maxSize_) {
            // Larger than the whole atlas: drawn as nothing rather than filling it up.
            g.width = g.height = 0;
            order_.push_back(key);
            return &glyphs_.emplace(key, g).first->second;
        }
        while (!Place(bmp.width, bmp.height, g.x, g.y)) {
            if (size_ >= maxSize_) {
                // Glyphs already placed stay usable; emptying waits for BeginFrame so that
                // positions handed out this frame keep their pixels.
                full_ = true;
                return nullptr;
            }
            Grow();
        }
        for (int row = 0; row < bmp.height; ++row) {
            std::memcpy(&pixels_[static_cast<size_t>(g.y + row) * size_ + g.x],
                        &bmp.pixels[static_cast<size_t>(row) * bmp.width],
                        static_cast<size_t>(bmp.width));
        }
        MarkDirty(g.y, g.y + g.height);
    }
    // Blank glyphs, such as a space, are stored too, which saves rasterizing them at each request.
    order_.push_back(key);
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace kestra::engine::render
