// A picture on the canvas: a sprite by name, tinted, optionally filled part way (bars, timers).
#pragma once

#include <string>
#include <unordered_map>

#include "engine/ui/graphic.h"

namespace kestra::engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
const char* ImageTypeName(ImageType type);
bool TryParseImageType(const char* name, ImageType& out);

// How a Filled image shows its fillAmount.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
const char* FillMethodName(FillMethod method);
bool TryParseFillMethod(const char* name, FillMethod& out);

// The pixel size of each sprite, filled by the renderer when it builds its atlases. A sprite
// it does not know is 100×100.
class SpriteSizeTable {
  public:
    static constexpr float kDefaultSize = 100.0f;
    static void Set(const std::string& sprite, const Vector2& size);
    static Vector2 Get(const std::string& sprite);
    static void Clear();

  private:
    static std::unordered_map<std::string, Vector2>& Table();
};

class Image : public Graphic {
    KESTRA_COMPONENT(Image)
    KESTRA_FIELDS_AFTER(Graphic, sprite, type, fillMethod, fillOrigin, fillClockwise,
                        preserveAspect, fillAmount_)
  public:
    // Sprite name as the renderer's atlases know it; empty draws a plain coloured rectangle.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Where the fill starts: for Horizontal 0 left, 1 right; for radial fills the edge index
    // (0 bottom, 1 left, 2 top, 3 right).
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Keep the sprite's proportions inside the rectangle.
    bool preserveAspect = false;

    // 0..1; values outside (and a ratio of 0/0) are clamped, so a bar never overflows.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    // Sizes the rectangle to the sprite's pixel size (the anchors close on anchorMin). Does
    // nothing without a sprite.
    void SetNativeSize();

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace kestra::engine
