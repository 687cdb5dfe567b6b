/*
 * Picks the texture and cell size for a square grid of icons, then computes each icon's cell from
 * its index.
 */
#include "engine/render/icon_atlas_layout.h"

#include <algorithm>

namespace kestra::engine::render {

IconAtlasLayout::IconAtlasLayout(int count, int cellSize, int maxSize)
    : count_(std::max(count, 0)), cellSize_(std::max(cellSize, 1)) {
    maxSize = std::max(maxSize, 1);
    // Ten cells of 128 need a 512 texture (4 by 4). With a maximum of 256 the cells halve to 64
    // and 256 holds them.
    for (;;) {
        int size = 1;
        while (size < cellSize_)
            size *= 2;
        for (;;) {
            const int cols = size / cellSize_;
            if (cols > 0 && cols * cols >= count_) break;
            size *= 2;
        }
        if (size <= maxSize || cellSize_ == 1) {
            textureSize_ = std::min(size, std::max(maxSize, cellSize_));
            columns_ = std::max(1, textureSize_ / cellSize_);
            return;
        }
        cellSize_ = std::max(1, cellSize_ / 2);
    }
}

IconCell IconAtlasLayout::Cell(int index) const {
    IconCell c;
    // An index out of range gets a cell of size 0 with zero coordinates.
    if (index < 0 || index >= count_) return c;
    c.size = cellSize_;
    c.x = (index % columns_) * cellSize_;
    c.y = (index / columns_) * cellSize_;
    const float t = static_cast<float>(textureSize_);
    c.uvMin = Vector2(static_cast<float>(c.x) / t, static_cast<float>(c.y) / t);
    c.uvMax = Vector2(static_cast<float>(c.x + c.size) / t, static_cast<float>(c.y + c.size) / t);
    return c;
}

}  // namespace kestra::engine::render
