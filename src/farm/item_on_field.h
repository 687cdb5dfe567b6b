// ItemOnField: one plot of a crop field, sown, watered and harvested as the farmer walks over it.
#pragma once

#include <array>

#include "farm/base_farm.h"
#include "farm/field_controller.h"

namespace kestra::engine {
class Collider;
class GameObject;
}  // namespace kestra::engine

namespace kestra {

// A plot keeps only its crop flag in the save (under its own position); the field decides when
// plots may be worked and what a worked plot means for the whole field.
class ItemOnField : public BaseFarm {
    KESTRA_COMPONENT(ItemOnField)
    KESTRA_FIELDS_AFTER(BaseFarm, objStatus, fieldController, onTree, isWater, isTut)
  public:
    // [0] the young crop, [1] the grown crop.
    std::array<engine::GameObject*, 2> objStatus{};
    // Set by the field on its first frame.
    FieldController* fieldController = nullptr;
    // Holds a crop (sown and not yet harvested).
    bool onTree = false;
    // Watered during the current growth; memory only.
    bool isWater = false;
    // With no save a tutorial plot holds a crop.
    bool isTut = false;

    ItemOnField() = default;

    // Shows the crop model of the field's new state; a field set free empties its plots.
    void StatusItemOnField(StatusField s);
    void LoadSaveGame();

    // The farmer working the plot: checked on every physics step he stands in it.
    void OnTriggerStay(engine::Collider& other) override;
    // Farm staff work a plot once as they step in.
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void ShowCrop(int index);
    void HideCrops();
    void SaveCropFlag();
};

}  // namespace kestra
