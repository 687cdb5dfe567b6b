// FieldController: a crop field whose plots are sown, grown, sped up and harvested together.
#pragma once

#include <any>
#include <functional>
#include <string_view>
#include <vector>

#include "core/text_format.h"
#include "farm/base_farm.h"

namespace kestra::engine {
class Collider;
class GameObject;
class Image;
}  // namespace kestra::engine

namespace kestra {

class DataManager;
class ItemOnField;
class PlayerController;
struct ItemProduct;
enum class StatusPlayer;

// Saved by name under "statusField".
enum class StatusField : int32_t { free = 0, growing = 1, havest = 2 };

inline constexpr EnumName<StatusField> kStatusFieldNames[] = {
    {StatusField::free, "free"},
    {StatusField::growing, "growing"},
    {StatusField::havest, "havest"},
};

std::string_view StatusFieldName(StatusField s);

// The field's trigger volume is the farmer's zone: entering it fills the action panel with
// what the field offers now. The plots do the per-plot work and report back here.
class FieldController : public BaseFarm {
    KESTRA_COMPONENT(FieldController)
    KESTRA_FIELDS_AFTER(BaseFarm, ListItemOnField, currentStatus, playerOnField, isAuto, imgTime,
                        objTimer, objStaff, watering, idProduct, dataManager, isTut, gemReduce)
  public:
    // Scene data: the plots.
    std::vector<ItemOnField*> ListItemOnField;
    // The scene data gives the state of a field with no save.
    StatusField currentStatus = StatusField::free;
    bool playerOnField = false;
    // No behaviour depends on it.
    bool isAuto = false;
    engine::Image* imgTime = nullptr;
    engine::GameObject* objTimer = nullptr;
    // No behaviour depends on it.
    engine::GameObject* objStaff = nullptr;
    // Gems were paid: the farmer may water plots.
    bool watering = false;
    int idProduct = 0;
    // Taken on the first frame.
    DataManager* dataManager = nullptr;
    // With no save a tutorial field starts ripe.
    bool isTut = false;
    // Gem price of the current offer.
    int gemReduce = 0;

    FieldController() = default;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void ChangeItemOnField(StatusField s);
    void UseGemWater();
    void UseAdsHarvest();
    void CheckChangeStatusGrow();
    void CheckChangeStatusFree();
    void CheckWaterAll();
    void LoadSaveGame();
    void ActionFarmerAuto() { isAuto = true; }
    void TurnOffAutoFarmer() { isAuto = false; }

    // --- used by the plots ---------------------------------------------------------------------
    // The farmer's work status now (none without a farmer).
    static StatusPlayer FarmerStatus();
    // The crop's record; a neutral record when the data has no such product.
    const ItemProduct& Product() const;
    // The farmer's tool, posted on the bus.
    void PostAnimPlayer(StatusPlayer s) const;
    static void PlayWorkSound();

  protected:
    const char* SavedTimeKey() const override;

  private:
    // Offers on the action panel.
    void PostClose() const;
    void PostSeedOffer();
    void PostGemOffer();
    void PostAdsOffer();
    void PostHarvestOffer();

    void GrowTick();
    void GrowComplete();
    void ResumeTick();
    void ResumeComplete();
    void TweenTimerFill();
    void SaveStatus();
    // The remaining time as the save keeps it: while the watering is paid for, the save already
    // holds the growth as finished at the next tick, as it is once every plot is watered.
    void SaveTimeLeft();
    // A growth whose watering was paid for.
    bool paidWater_ = false;
    static PlayerController* Farmer();
};

}  // namespace kestra
