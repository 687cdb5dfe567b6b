/*
 * Fills the machine panel when an OnShowUIMachine message arrives and requests a camera view of
 * that machine tied to the popup. The component hears messages only between OnEnable and
 * OnDisable. Each message that names a machine rebinds the rows to it, and Close ends the camera
 * view without touching the popup.
 */
#include "farm/ui_machine.h"

#include "core/messages.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "farm/item_ui_machine.h"
#include "farm/machine_controller.h"
#include "presentation/localization_manager.h"
#include "ui/base_ui.h"
#include "world/camera_overview.h"

namespace kestra {

void UIMachine::Awake() {
    popup = GetComponent<BaseUI>();
}

void UIMachine::OnEnable() {
    listening_.On<EventID::OnShowUIMachine>(this, &UIMachine::OnShowUIMachine);
}

void UIMachine::OnDisable() {
    listening_.RemoveAll();
}

void UIMachine::OnShowUIMachine(const MessageUIMachine& msg) {
    if (msg.machine == nullptr) return;
    MachineController* machine = msg.machine;
    if (popup != nullptr) popup->ShowPopup(true);
    if (txtTitle != nullptr) txtTitle->text = LocalizationManager::Phrase("machine_title");
    for (size_t i = 0; i < ListProduce.size(); ++i) {
        ItemUIMachine* row = ListProduce[i];
        if (row == nullptr) continue;
        // Rows beyond the slot count are hidden: with 4 rows and 2 slots, rows 0 and 1 are filled
        // while 2 and 3 are switched off.
        if (static_cast<int>(i) < machine->SlotCount()) {
            row->gameObject().SetActive(true);
            row->SetInfo(&machine->listProduce[i], static_cast<int>(i), machine);
        } else {
            row->gameObject().SetActive(false);
        }
    }
    if (popup != nullptr) CameraOverview::ViewTargetWhileShown(*popup, machine->transform());
}

void UIMachine::Close() {
    if (CameraOverview::instance != nullptr) CameraOverview::instance->HideTarget();
}

}  // namespace kestra
