/*
 * Shows or hides the popup on its own object as OnShowUITree events ask, listening only while
 * enabled.
 */
#include "world/ui_tree.h"

#include "engine/game_object.h"
#include "ui/base_ui.h"

namespace kestra {

void UITree::Awake() {
    if (Popup == nullptr) Popup = GetComponent<BaseUI>();
}

void UITree::Start() {
    // A second chance for a popup that Awake did not find.
    if (Popup == nullptr) Popup = GetComponent<BaseUI>();
}

void UITree::OnEnable() {
    listening_.On<EventID::OnShowUITree>(this, &UITree::OnShowUITree);
}

void UITree::OnDisable() {
    listening_.RemoveAll();
}

void UITree::OnShowUITree(bool show) {
    if (Popup == nullptr) return;
    if (show) {
        Popup->ShowPopup(true);
    } else {
        Popup->HidePopup(true);
    }
}

}  // namespace kestra
