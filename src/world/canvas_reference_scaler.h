// Fits the interface canvas to tall phone screens by stretching its reference height.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {
class CanvasScaler;
}

namespace kestra {

class CanvasReferenceScaler : public engine::Component {
    KESTRA_COMPONENT(CanvasReferenceScaler)
    KESTRA_FIELDS(cs)
  public:
    // The canvas scaler of this object, taken on the first frame.
    engine::CanvasScaler* cs = nullptr;

    engine::Vector2 GetScreenReferenceResolution() const;
    // The fitting for a screen of that size, from the scaler's settings as the scene gave them
    // (the first frame uses the real screen).
    void Fit(int screenWidth, int screenHeight);

    void Start() override;
    // A phone turned, a browser or window resized: the canvas is fitted again to the new shape.
    void LateUpdate(float dt) override;

  private:
    bool captured_ = false;
    engine::Vector2 configuredReference_{0, 0};
    float configuredMatch_ = 0.0f;
    int fittedWidth_ = 0, fittedHeight_ = 0;
};

}  // namespace kestra
