// AnimalController: an animal pen that turns feed into its animals' product on a countdown.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "core/data_tables.h"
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
struct MessageUIAction;

// The pen's state; saved by name.
enum class StatusAnimal : int {
    hungry = 0,
    grow = 1,
    harvest = 2,
};

inline constexpr EnumName<StatusAnimal> kStatusAnimalNames[] = {
    {StatusAnimal::hungry, "hungry"},
    {StatusAnimal::grow, "grow"},
    {StatusAnimal::harvest, "harvest"},
};

// The farmer feeds the hungry animals, may shorten the wait with gems or an advertisement, and
// collects what they give. The state is saved under "statusAnimal"+position, the time left
// under "TimeCooldown"+position; the wait goes on while the game is closed.
class AnimalController : public BaseFarm {
    KESTRA_COMPONENT(AnimalController)
    KESTRA_FIELDS_AFTER(BaseFarm, nameTarget, idFood, foodNeed, idProduct, Quantity, status,
                        iconHarvest, objTimer, imgTime, posProduct, listAnimal, dataManager,
                        collider)
  public:
    std::string nameTarget;
    int idFood = 0;
    int foodNeed = 3;
    int idProduct = 1;
    int Quantity = 0;  // units per collection, from the product on the first frame
    StatusAnimal status = StatusAnimal::hungry;
    SpriteRef iconHarvest;
    engine::GameObject* objTimer = nullptr;
    engine::Image* imgTime = nullptr;
    engine::Transform* posProduct = nullptr;
    std::vector<engine::GameObject*> listAnimal;
    bool playerOnField = false;
    DataManager* dataManager = nullptr;
    std::vector<engine::GameObject*> listProductHarvest;
    int gemReduce = 0;
    engine::Collider* collider = nullptr;

    AnimalController() = default;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void ChangeStatusAnimal(StatusAnimal s);
    void SpawnProductObject();
    void FeedAnimal();
    void HarvestAnimal();
    void ReduceTimeAnimalByGem();
    void ReduceTimeByAds();
    void LoadSaveGame();
    // Opens the zone once the saved state is in place.
    void Delay();

  protected:
    const char* SavedTimeKey() const override;

  private:
    const ItemProduct* Product(int id) const;
    float TimeProduce() const;
    void PlayProductSound() const;
    void PostAction(const MessageUIAction& m);
    void PostClose();
    void PostFeedOffer();
    void PostCollectOffer();
    void PostSpeedUpOffers();
    void FeedTick();
    void OnGrown(bool withSound);

    engine::Disposable delayTimer_;
    engine::Disposable feedOfferTimer_;
    engine::Disposable collectRoutine_;
};

}  // namespace kestra
