// CustomerController: one walking customer: its look, order, walk, patience and payment.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/event_dispatcher.h"
#include "core/text_format.h"
#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"
#include "trade/oder.h"

namespace kestra::engine {
class Animator;
class GameObject;
class MeshRenderer;
class NavMeshAgent;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class DataManager;

enum class StatusCustomer {
    DistributionOder = 0,
    Move = 1,
    WaitOder = 2,
    Pay = 3,
    GoHome = 4,
};

inline constexpr EnumName<StatusCustomer> kStatusCustomerNames[] = {
    {StatusCustomer::DistributionOder, "DistributionOder"},
    {StatusCustomer::Move, "Move"},
    {StatusCustomer::WaitOder, "WaitOder"},
    {StatusCustomer::Pay, "Pay"},
    {StatusCustomer::GoHome, "GoHome"},
};

class CustomerController : public engine::Component {
    KESTRA_COMPONENT(CustomerController)
    KESTRA_FIELDS(Mat_Random, meshChar, materials, partSlots, agent, anim, currentStatusCustomer,
                  oder, dataManager, productUnlocked, targetSpawn, targetWait, TimeWait, nameChar,
                  objNotiComplete, objListMaterial, completeOder, tempX, colorNotEnough,
                  colorEnough, timeTemp, timeDelay)
  public:
    // Looks to choose from for the body's second material slot (scene data). A material is a
    // colour: the body's parts are drawn in the colour of the slot they belong to.
    std::vector<engine::Color> Mat_Random;
    engine::MeshRenderer* meshChar = nullptr;
    // The body's materials by slot, and the slot of each of meshChar's parts (scene data).
    std::vector<engine::Color> materials;
    std::vector<int> partSlots;
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* anim = nullptr;
    StatusCustomer currentStatusCustomer = StatusCustomer::DistributionOder;
    Oder oder;
    DataManager* dataManager = nullptr;
    std::vector<const ItemProduct*> productUnlocked;
    engine::Transform* targetSpawn = nullptr;
    engine::Transform* targetWait = nullptr;
    float TimeWait = 180.0f;
    engine::Disposable disposable;
    std::string nameChar;
    engine::GameObject* objNotiComplete = nullptr;
    // The wish bubble: rows with an icon (child 0) and a "have/need" text (child 1).
    engine::GameObject* objListMaterial = nullptr;
    bool completeOder = false;
    float tempX = 30.0f;
    engine::Color colorNotEnough{0.85f, 0.2f, 0.15f, 1.0f};
    engine::Color colorEnough{0.25f, 0.55f, 0.2f, 1.0f};
    float timeTemp = 0.0f;
    float timeDelay = 3.0f;

    // Patience per product line, in seconds.
    static constexpr float kPatiencePerLine = 180.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;

    void InitCustomer(engine::Transform* targetSpawn, engine::Transform* targetWait, int temp);
    void ChangeStatusCustomer(StatusCustomer status);
    void DistributionOder();
    int idProductRandom(std::vector<const ItemProduct*>& items);
    void SellProduct();
    void Refuse();
    void ClosePopup();

    void OnChangeProduct();
    void ViewCameraFollowName(const std::string& name);

  private:
    // Fills the bubble rows; `hideUnused` hides rows beyond the lines. Sets completeOder.
    void FillBubble(bool hideUnused);
    void HideMarkers();
    void ApplyMaterials();
    void SpawnFx(int id);
    void OnPatienceOver();
    Observer::Listening listening_;
};

}  // namespace kestra
