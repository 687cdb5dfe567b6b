// A notice badge that hops and shakes every few seconds.
#pragma once

#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"

namespace kestra {

class AnimNoti : public engine::Component {
    KESTRA_COMPONENT(AnimNoti)
    KESTRA_FIELDS(posOrigin, isSetPos)
  public:
    engine::Vector3 posOrigin{0, 0, 0};
    bool isSetPos = false;

    // Whether the hop timer runs (it stops while the badge is hidden).
    bool isHopping() const { return hopTimer_.IsActive(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void StartHop();
    void Hop();

    engine::Disposable hopTimer_;
    engine::Disposable delayTimer_;
};

}  // namespace kestra
