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
  public:
    // The canvas scaler of this object, taken on the first frame.
    engine::CanvasScaler* cs = nullptr;

    engine::Vector2 GetScreenReferenceResolution() const;
    // The fitting for a screen of that size (the first frame uses the real screen).
    void Fit(int screenWidth, int screenHeight);

    void Start() override;

    void RemapReferences(const engine::ReferenceMap& map) override { map(cs); }
};

}  // namespace kestra
