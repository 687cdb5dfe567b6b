// Where each product icon goes in the icon atlas: square cells in rows of a texture just large
// enough for them, and how many texels a cell needs for the picture it is shown in.
#pragma once

#include <string>

#include "engine/math.h"

namespace kestra::engine::render {

struct IconCell {
    // Texel rectangle, origin at the texture's first row (GL's bottom).
    int x = 0, y = 0, size = 0;
    // The same in texture coordinates 0..1; they do not depend on the texels per cell.
    Vector2 uvMin{0, 0};
    Vector2 uvMax{0, 0};
};

class IconAtlasLayout {
  public:
    IconAtlasLayout() : IconAtlasLayout(0) {}
    // `count` icons in as square a block of cells as holds them: ceil(sqrt(count)) columns and
    // as many rows as they fill.
    explicit IconAtlasLayout(int count);

    int count() const { return count_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int textureWidth(int texels) const { return columns_ * texels; }
    int textureHeight(int texels) const { return rows_ * texels; }
    // Cell of icon `index` (0-based, row by row) with `texels` texels across each cell.
    IconCell Cell(int index, int texels) const;

  private:
    int count_ = 0;
    int columns_ = 1;
    int rows_ = 1;
};

// Texels across one cell for icons of `cellSize` canvas units on a canvas drawn at
// `pixelsPerUnit` screen pixels per unit: the smallest power of two that covers them on screen,
// at least 16 and never above `cellSize`, halved until the texture fits `maxTexture` on both
// sides.
int IconCellTexels(int cellSize, float pixelsPerUnit, int maxTexture,
                   const IconAtlasLayout& layout);

// The sprite name that shows a look's icon: "icon/<name>".
inline std::string IconSpriteName(const std::string& look) {
    return "icon/" + look;
}

}  // namespace kestra::engine::render
