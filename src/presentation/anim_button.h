// A button that squashes when tapped.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/pointer_handlers.h"

namespace kestra {

// Start reads the resting scale once. A tap shrinks the button to 0.8 of that scale, not of its
// scale at that moment, so repeated taps don't shrink it further.
class AnimButton : public engine::Component, public engine::IPointerClickHandler {
    KESTRA_COMPONENT(AnimButton)
    KESTRA_FIELDS(originScale)
  public:
    engine::Vector3 originScale{1, 1, 1};

    void Start() override;
    void OnPointerClick(const engine::PointerEventData& data) override;
};

}  // namespace kestra
