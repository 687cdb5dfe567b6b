// An interface icon that flies in a straight line to a HUD element and bumps it on arrival.
#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/tween/ease.h"

namespace kestra::engine {
class Transform;
}

namespace kestra {

class ItemFlyOnUI : public engine::Component {
    KESTRA_COMPONENT(ItemFlyOnUI)
    KESTRA_FIELDS(animationCurve)
  public:
    static constexpr float kFlyTime = 0.6f;

    // Scene data; carried for the designers, the path stays a straight line.
    engine::Ease animationCurve = engine::Ease::Linear;

    // Flies to where `targetFly` is now; a target that moves later is not followed.
    void Fly(engine::Transform& targetFly);
    bool isFlying() const { return flying_; }

    void Update(float dt) override;
    void OnDisable() override;

  private:
    engine::Vector3 start_{0, 0, 0};
    engine::Vector3 end_{0, 0, 0};
    float elapsed_ = 0;
    bool flying_ = false;
    engine::Transform* target_ = nullptr;
    std::weak_ptr<void> targetLife_;
};

}  // namespace kestra
