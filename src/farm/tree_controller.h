// TreeController: a fruit tree that ripens on a countdown and is harvested by tapping to shake it.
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
class Transform;
}  // namespace kestra::engine

namespace kestra {

class DataManager;
struct ItemProduct;

// Saved by name under "statusTree".
enum class StatusTree : int32_t { growing = 0, havest = 1 };

inline constexpr EnumName<StatusTree> kStatusTreeNames[] = {
    {StatusTree::growing, "growing"},
    {StatusTree::havest, "havest"},
};

std::string_view StatusTreeName(StatusTree s);

// Unlike fields and pens a tree does not grow while the game is closed: it resumes the time it
// saved. A harvest is not saved either: a tree left mid-harvest loads ripe with its fruit back.
class TreeController : public BaseFarm {
    KESTRA_COMPONENT(TreeController)
    KESTRA_FIELDS_AFTER(BaseFarm, statusTree, idProduct, objShake, objTimer, imgTimer, prefFruit,
                        CameraView, listFruitOnTree, fruitTemp, dataManager, isActionHarvest,
                        timeTap, timeTemp, idHarvest, gemReduce, playerOnField, isLeft, rd)
  public:
    StatusTree statusTree = StatusTree::growing;
    int idProduct = 0;
    // The part of the tree that turns when shaken.
    engine::Transform* objShake = nullptr;
    engine::GameObject* objTimer = nullptr;
    engine::Image* imgTimer = nullptr;
    // Template of the dropped fruit (a physics body with accelerationFruit).
    engine::GameObject* prefFruit = nullptr;
    // The close view, shown only while the tree is harvested.
    engine::GameObject* CameraView = nullptr;
    std::vector<engine::GameObject*> listFruitOnTree;
    // Fruit dropped during the current harvest.
    std::vector<engine::GameObject*> fruitTemp;
    DataManager* dataManager = nullptr;
    bool isActionHarvest = false;
    // Least game time between two dropped fruits.
    float timeTap = 0.5f;
    // Game time of the last accepted tap.
    double timeTemp = 0.0;
    // Index of the next fruit to drop.
    int idHarvest = 0;
    int gemReduce = 0;
    bool playerOnField = false;
    // Direction of the next shake.
    bool isLeft = false;
    // Angle of the last shake, degrees.
    float rd = 0.0f;

    TreeController() = default;

    void Start() override;
    void Update(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void LoadSaveGame();
    void GrowTree(float timeGrow);
    void ReduceTimeByGem();
    void ReduceTimeByAds();
    // Starts a harvest of a ripe tree; does nothing while growing or already harvesting.
    void ActionHarvest();

    // One tap on the screen during a harvest (what Update does when the pointer goes down).
    void Tap();

    const ItemProduct& Product() const;

  protected:
    const char* SavedTimeKey() const override;

  private:
    void Shake();
    void DropFruit();
    void EndHarvest();
    void GrowTick();
    void GrowComplete();
    void SetTimerFill();
    void ShowFruitOnTree(bool show);

    void PostClose() const;
    void PostHarvestOffer();
    void PostGemOffer();
    void PostAdsOffer();
};

}  // namespace kestra
