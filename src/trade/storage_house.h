// StorageHouse: the storage house on the farm; its zone opens the storage panel.
#pragma once

#include <any>

#include "core/event_dispatcher.h"
#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {
class Transform;
}

namespace kestra {

class StorageHouse : public engine::Component {
    KESTRA_COMPONENT(StorageHouse)
    KESTRA_FIELDS(posZoom, objCircle, originScale)
  public:
    // Camera target of the close-up; the house itself when left empty.
    engine::Transform* posZoom = nullptr;
    engine::Transform* objCircle = nullptr;
    engine::Vector3 originScale{1, 1, 1};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void OnLevelUp();

  private:
    Observer::Listening listening_;
};

}  // namespace kestra
