// An icon that pulses every few seconds.
#pragma once

#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"

namespace kestra {

class AnimScaleLoop : public engine::Component {
    KESTRA_COMPONENT(AnimScaleLoop)
    KESTRA_FIELDS(originScale)
  public:
    // Replaced in Awake by the scale the object has then; a pulse peaks at 1.2 times this.
    engine::Vector3 originScale{1, 1, 1};

    // Tells whether the repeating timer is set, not whether a pulse is moving at this moment.
    bool isPulsing() const { return timer_.IsActive(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Disposable timer_;
};

}  // namespace kestra
