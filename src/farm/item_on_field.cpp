/*
 * Turns the farmer's or a staff member's presence in one plot into sowing, watering or harvesting.
 * What a touch does depends on the field's state and, for the farmer, on the tool he holds. The
 * plot updates its own flags first and then calls the field's check, which counts this plot along
 * with the others and may change the state of all of them through StatusItemOnField. Only onTree
 * is saved.
 */
#include "farm/item_on_field.h"

#include "core/data_tables.h"
#include "core/event_dispatcher.h"
#include "core/text_format.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "presentation/effect_manager.h"
#include "world/player_controller.h"

namespace kestra {

namespace {

constexpr const char* kPlayerTag = "MainPlayer";
constexpr const char* kStaffTag = "FarmStaff";
constexpr const char* kKeyStatusItem = "StatusItemOnField";
constexpr int kMissionSow = 0;
constexpr int kMissionHarvest = 1;

}  // namespace

void ItemOnField::LoadSaveGame() {
    // A missing save and an unreadable one end the same way: a tutorial plot holds a crop and any
    // other plot is empty.
    const std::string_view fallback = isTut ? "true" : "false";
    const std::string saved = GetValueStringFollowPosition(kKeyStatusItem, fallback);
    if (auto parsed = ParseBool(saved)) {
        onTree = *parsed;
    } else {
        engine::Debug::Log("ItemOnField: unreadable StatusItemOnField \"" + saved + "\" at " +
                           KeyFollowPosition(kKeyStatusItem) + ", read as " +
                           std::string(fallback));
        onTree = isTut;
    }
}

void ItemOnField::StatusItemOnField(StatusField s) {
    // Both models go off first, so at most one is visible whatever the previous state was.
    HideCrops();
    switch (s) {
        case StatusField::growing:
            ShowCrop(0);
            break;
        case StatusField::havest:
            if (onTree) ShowCrop(1);
            // Cleared at ripeness so that the next growth finds the plot dry; a leftover flag
            // would make CheckWaterAll count it as watered.
            isWater = false;
            break;
        case StatusField::free:
            onTree = false;
            SaveCropFlag();
            break;
    }
}

// Runs again on every physics step, so the flags isWater and onTree keep one visit from paying out
// or counting twice. The field's state is read anew for each job, because the sowing step may
// already have moved it on to growing.
void ItemOnField::OnTriggerStay(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag) || fieldController == nullptr) return;
    FieldController& field = *fieldController;
    const StatusPlayer farmer = FieldController::FarmerStatus();

    // Watering after the gems were paid.
    if (field.currentStatus == StatusField::growing && field.watering && !isWater &&
        farmer == StatusPlayer::tuoinuoc) {
        // Set before CheckWaterAll, which counts this plot too; otherwise the last plot watered
        // would never complete the set.
        isWater = true;
        HideCrops();
        ShowCrop(1);
        field.CheckWaterAll();
        SaveCropFlag();
    }
    // Sowing.
    if (field.currentStatus == StatusField::free && farmer == StatusPlayer::gieohat) {
        // Sound and mission step belong to the first step on an empty plot only. The lines below
        // repeat harmlessly while the farmer stands here.
        if (!onTree) {
            FieldController::PlayWorkSound();
            field.PostMission(kMissionSow);
        }
        onTree = true;
        ShowCrop(0);
        SaveCropFlag();
        field.CheckChangeStatusGrow();
    }
    // Harvesting: one unit per plot, whatever the product's quantity.
    if (field.currentStatus == StatusField::havest && farmer == StatusPlayer::thuhoach) {
        HideCrops();
        if (onTree) {
            // The crop taken from the plot and the unit stored reach the save together.
            engine::StoreBatch together(engine::Services::Store());
            if (UIController::instance != nullptr)
                UIController::instance->ChangeProduct(field.idProduct, 1);
            Observer::Post<EventID::OnChangeExp>(field.Product().exp);
            onTree = false;
            SaveCropFlag();
            if (EffectManager::instance != nullptr)
                EffectManager::instance->SpawnFxProduct(field.idProduct, transform());
            FieldController::PlayWorkSound();
            field.PostMission(kMissionHarvest);
        }
        // Outside the onTree check on purpose of state: staff empty plots without telling the
        // field, so a farmer touching an already empty plot can still be the one who frees it.
        field.CheckChangeStatusFree();
    }
}

void ItemOnField::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(kStaffTag) || fieldController == nullptr) return;
    FieldController& field = *fieldController;
    switch (field.currentStatus) {
        case StatusField::havest:
            // Staff clear the plot but bring nothing to the storage.
            HideCrops();
            if (onTree) {
                onTree = false;
                SaveCropFlag();
            }
            break;
        case StatusField::free:
            if (!onTree) FieldController::PlayWorkSound();
            onTree = true;
            ShowCrop(0);
            SaveCropFlag();
            // Staff sowing the last plot starts the growth just as the farmer would, but no
            // mission step is posted for it.
            field.CheckChangeStatusGrow();
            break;
        case StatusField::growing:
            break;
    }
}

void ItemOnField::ShowCrop(int index) {
    if (engine::GameObject* obj = objStatus[static_cast<size_t>(index)]) obj->SetActive(true);
}

void ItemOnField::HideCrops() {
    for (engine::GameObject* obj : objStatus) {
        if (obj != nullptr) obj->SetActive(false);
    }
}

void ItemOnField::SaveCropFlag() {
    // Saved as text because SaveFollowPosition writes nothing for a bool.
    SaveFollowPosition(kKeyStatusItem, BoolText(onTree));
}

}  // namespace kestra
