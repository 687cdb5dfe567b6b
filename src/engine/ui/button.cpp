/*
 * Passes a pointer click on to the onClick listeners, asking IsInteractable at the moment of the
 * click, not at the press.
 */
#include "engine/ui/button.h"

#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"

namespace kestra::engine {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

void Button::OnPointerClick(const PointerEventData& /*data*/) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace kestra::engine
