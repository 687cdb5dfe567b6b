// OderHouse: the order house on the farm; its zone opens the board, its markers show the orders.
#pragma once

#include <any>
#include <vector>

#include "core/event_dispatcher.h"
#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {
class GameObject;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class UIOder;

class OderHouse : public engine::Component {
    KESTRA_COMPONENT(OderHouse)
    KESTRA_FIELDS(posZoom, ItemOder, UIOder, objCircle, originScale)
  public:
    // Camera target of the close-up; the house itself when left empty.
    engine::Transform* posZoom = nullptr;
    // One marker per order above the house; child 0 of a marker is its "ready" mark.
    std::vector<engine::GameObject*> ItemOder;
    ::kestra::UIOder* UIOder = nullptr;
    engine::Transform* objCircle = nullptr;
    engine::Vector3 originScale{1, 1, 1};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void OnChangeProduct();
    void OnLevelUp();
    void ViewCameraFollowName(const std::string& name);

  private:
    Observer::Listening listening_;
};

}  // namespace kestra
