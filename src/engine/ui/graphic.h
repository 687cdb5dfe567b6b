// The base of everything drawn on a canvas: colour, and whether the pointer can hit it.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
    KESTRA_FIELDS(color, raycastTarget)
  public:
    Color color = Color::White();
    // Whether the pointer can land on this element (labels on buttons usually say no).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The root canvas it draws on, or null when it is not under one.
    Canvas* canvas() const;
    // The colour as drawn: the canvas groups' alpha folded in.
    Color EffectiveColor() const;

  protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

}  // namespace kestra::engine
