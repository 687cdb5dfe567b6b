// A decor piece that drops into place with a puff.
#pragma once

#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"

namespace kestra {

class AnimAppearDeco : public engine::Component {
    KESTRA_COMPONENT(AnimAppearDeco)
    KESTRA_FIELDS(posOrigin)
  public:
    engine::Vector3 posOrigin{0, 0, 0};

    // The landing puff: effect 0 at the point given by posOrigin's values.
    void showFX();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Disposable fxTimer_;
};

}  // namespace kestra
