// The floating on-screen joystick: placed under the finger on press, gives the steering direction.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {
class Canvas;
class RectTransform;
}  // namespace kestra::engine

namespace kestra {

// Works in the canvas's own units, so the reach (base width × range) means the same on every
// screen size. It runs in LateUpdate: the farmer reads the direction of the previous frame.
class Joystick : public engine::Component {
    KESTRA_COMPONENT(Joystick)
    KESTRA_FIELDS(center, knob, range, fixedJoystick, direction, start)
  public:
    // Scene data. Keep them off this component's own object: hiding them must not stop it.
    engine::RectTransform* center = nullptr;
    engine::RectTransform* knob = nullptr;
    float range = 0.5f;
    bool fixedJoystick = false;
    // The share of the reach around the base's middle where the handle steers nowhere.
    static constexpr float kDeadZone = 0.1f;

    // Unit vector in screen x/y, or zero.
    engine::Vector2 direction{0, 0};
    // Where the current press began (canvas point relative to the canvas centre).
    engine::Vector2 start{0, 0};

    void ShowHide(bool state);

    void Start() override;
    void LateUpdate(float dt) override;

  private:
    engine::Canvas* FindCanvas() const;
    engine::Vector2 PositionOf(const engine::Canvas& canvas, engine::RectTransform& rt) const;
    void PlaceAt(const engine::Canvas& canvas, engine::RectTransform& rt,
                 const engine::Vector2& point) const;
};

}  // namespace kestra
