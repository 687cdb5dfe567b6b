// Where each product icon goes in the icon atlas: square cells in rows, a power-of-two texture.
#pragma once

#include <string>

#include "engine/math.h"

namespace kestra::engine::render {

struct IconCell {
    // Texel rectangle, origin at the texture's first row (GL's bottom).
    int x = 0, y = 0, size = 0;
    // The same in texture coordinates 0..1.
    Vector2 uvMin{0, 0};
    Vector2 uvMax{0, 0};
};

class IconAtlasLayout {
  public:
    // Cells of `cellSize` texels for `count` icons in the smallest square power-of-two texture
    // that holds them, no larger than `maxSize`; when even that is too small the cells shrink
    // (by halves) until they fit.
    IconAtlasLayout(int count, int cellSize, int maxSize = 4096);

    int textureSize() const { return textureSize_; }
    int cellSize() const { return cellSize_; }
    int columns() const { return columns_; }
    int count() const { return count_; }
    // Cell of icon `index` (0-based, row by row).
    IconCell Cell(int index) const;

  private:
    int count_;
    int cellSize_;
    int textureSize_ = 1;
    int columns_ = 1;
};

// The sprite name that shows a look's icon: "icon/<name>".
inline std::string IconSpriteName(const std::string& look) {
    return "icon/" + look;
}

}  // namespace kestra::engine::render
