// CustomerManager: brings customers onto the farm and owns their waiting spots.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class GameObject;
class Transform;
}  // namespace kestra::engine

namespace kestra {

// One waiting spot and the customer holding it (none when free).
struct PosWait {
    engine::Transform* posWait = nullptr;
    engine::GameObject* customerWait = nullptr;

    KESTRA_RECORD_FIELDS(posWait, customerWait)
};

class CustomerManager : public engine::Component {
    KESTRA_COMPONENT(CustomerManager)
    KESTRA_FIELDS(prefCustomer, posSpawn, ListPosWait, customerControllers, MaxCustomer, tempX)
  public:
    static CustomerManager* instance;

    // Scene data.
    engine::GameObject* prefCustomer = nullptr;
    std::vector<engine::Transform*> posSpawn;
    std::vector<PosWait> ListPosWait;

    std::vector<engine::GameObject*> customerControllers;
    int MaxCustomer = 1;
    int tempX = 0;

    ~CustomerManager() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SpawnCustomer();
    void RemoveCustomer(engine::GameObject& customer);
    // Starts the waiting routine that spawns customers for as long as the manager lives.
    void DelaySpawnCustomer();

  private:
    engine::Transform* RandomSpawn() const;
    // Makes the tutorial customer (or none) mission 7's guide target.
    static void LeadTheGuideTo(engine::Transform* customer);
    engine::Disposable routine_;
};

}  // namespace kestra
