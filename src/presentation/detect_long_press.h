// Runs its press listeners the moment a finger goes down on its element.
#pragma once

#include "engine/component.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_event.h"

namespace kestra {

class DetectLongPress : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerExitHandler {
    KESTRA_COMPONENT(DetectLongPress)
    KESTRA_FIELDS(onPressedOverSeconds, seconds)
  public:
    engine::UIEvent onPressedOverSeconds;
    // Carried for the scene data; the press fires at once.
    float seconds = 0.0f;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnPointerExit(const engine::PointerEventData& data) override;
};

}  // namespace kestra
