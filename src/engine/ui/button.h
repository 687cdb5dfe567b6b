// A pressable interface element: runs its click listeners when clicked while interactable.
#pragma once

#include "engine/component.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_event.h"

namespace kestra::engine {

class Button : public Component, public IPointerClickHandler {
    KESTRA_COMPONENT(Button)
    KESTRA_FIELDS(interactable, onClick)
  public:
    bool interactable = true;
    UIEvent onClick;

    // Interactable itself, under interactable canvas groups, and shown.
    bool IsInteractable() const;

    void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace kestra::engine
