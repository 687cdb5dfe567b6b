/*
 * Flushes the object pool on start, then each frame matches the two camera objects to the decor
 * panel's `isOpening`; while no panel exists, the closed view is the active one.
 */
#include "decor/manager_decor_room.h"

#include "decor/ui_deco_controller.h"
#include "engine/game_object.h"
#include "presentation/scr_pool.h"

namespace kestra::Pelmore::DecoHouse {

void ManagerDecorRoom::Start() {
    SCR_Pool::Flush();
}

void ManagerDecorRoom::Update(float) {
    const bool open =
        UIDecoController::instance != nullptr && UIDecoController::instance->isOpening;
    if (camOpen != nullptr && camOpen->activeSelf() != open) camOpen->SetActive(open);
    if (camClose != nullptr && camClose->activeSelf() == open) camClose->SetActive(!open);
}

}  // namespace kestra::Pelmore::DecoHouse
