/*
 * Lays out a number of icons as a near-square grid, gives the texel and texture rectangle of a
 * cell, and chooses how many texels a cell gets for the screen and the texture limit.
 */
#include "engine/render/icon_atlas_layout.h"

#include <algorithm>
#include <cmath>

namespace kestra::engine::render {

IconAtlasLayout::IconAtlasLayout(int count) : count_(std::max(count, 0)) {
    // Ten icons give ceil(3.16) = 4 columns and (10 + 3) / 4 = 3 rows. Zero icons still give one
    // of each, which keeps the row division defined.
    columns_ = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count_)))));
    rows_ = std::max(1, (count_ + columns_ - 1) / columns_);
}

IconCell IconAtlasLayout::Cell(int index, int texels) const {
    IconCell c;
    if (index < 0 || index >= count_ || texels <= 0) return c;
    c.size = texels;
    c.x = (index % columns_) * texels;
    c.y = (index / columns_) * texels;
    const float w = static_cast<float>(textureWidth(texels));
    const float h = static_cast<float>(textureHeight(texels));
    c.uvMin = Vector2(static_cast<float>(c.x) / w, static_cast<float>(c.y) / h);
    c.uvMax = Vector2(static_cast<float>(c.x + texels) / w, static_cast<float>(c.y + texels) / h);
    return c;
}

int IconCellTexels(int cellSize, float pixelsPerUnit, int maxTexture,
                   const IconAtlasLayout& layout) {
    constexpr int kFewest = 16;
    cellSize = std::max(cellSize, 1);
    const float onScreen = static_cast<float>(cellSize) * std::max(pixelsPerUnit, 0.0f);
    int texels = 1;
    while (static_cast<float>(texels) < onScreen && texels < cellSize)
        texels *= 2;
    // This clamp can leave a size that is no power of two: a cellSize of 100 shown at 90 pixels
    // runs up to 128 and comes back to 100.
    texels = std::min(std::max(texels, kFewest), cellSize);
    const int widest = std::max(layout.columns(), layout.rows());
    while (texels > 1 && texels * widest > maxTexture)
        texels /= 2;
    return texels;
}

}  // namespace kestra::engine::render
