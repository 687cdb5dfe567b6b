// Tweens of interface elements: fades, colours, fills and anchored positions.
#pragma once

#include "engine/math.h"
#include "engine/tween/tween.h"

namespace kestra::engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Each tween belongs to the element's object and dies with it.
Tween DOFade(CanvasGroup& group, float to, float duration);
// Fades the colour's alpha of a text or an image.
Tween DOFade(Graphic& graphic, float to, float duration);
Tween DOColor(Graphic& graphic, const Color& to, float duration);
Tween DOFillAmount(Image& image, float to, float duration);
Tween DOAnchorPos(RectTransform& rect, const Vector2& to, float duration);
Tween DOAnchorPosY(RectTransform& rect, float to, float duration);

}  // namespace kestra::engine
