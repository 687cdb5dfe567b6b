// Gives a button its own click sound, played when the press is released.
#pragma once

#include "engine/component.h"
#include "engine/ui/pointer_handlers.h"
#include "presentation/sound_id.h"

namespace kestra {

// Only the release is heard here: taking the click as well would keep it from a button that
// sits on a parent element.
class SoundClick : public engine::Component, public engine::IPointerUpHandler {
    KESTRA_COMPONENT(SoundClick)
    KESTRA_FIELDS(idSound)
  public:
    SoundId idSound = SoundId::Tap;

    void OnPointerUp(const engine::PointerEventData& data) override;
};

}  // namespace kestra
