// The treasure chest on the farm: bobs while idle, opens its lid and offers gems when reached.
#pragma once

#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"

namespace kestra::engine {
class Transform;
}

namespace kestra {

class ChestOnMap : public engine::Component {
    KESTRA_COMPONENT(ChestOnMap)
    KESTRA_FIELDS(chestLid, chest, originPos, originScale, originAngle)
  public:
    // Scene data.
    engine::Transform* chestLid = nullptr;
    engine::Transform* chest = nullptr;
    // The chest's local pose, captured on the first frame.
    engine::Vector3 originPos{0, 0, 0};
    engine::Vector3 originScale{1, 1, 1};
    engine::Vector3 originAngle{0, 0, 0};

    void Start() override;
    void Update(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    void StartIdle();
    void IdleAnimation();
    engine::Transform& Body();

    engine::Disposable idleTimer_;
};

}  // namespace kestra
