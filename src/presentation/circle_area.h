// A ring on the ground that lights up while the farmer stands in it.
#pragma once

#include "engine/component.h"

namespace kestra::engine {
class MeshRenderer;
}

namespace kestra {

class CircleArea : public engine::Component {
    KESTRA_COMPONENT(CircleArea)
    KESTRA_FIELDS(objCircle)
  public:
    static constexpr float kFadeTime = 0.5f;

    // Its own ring, looked up when created (on this object or a child).
    engine::MeshRenderer* objCircle = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    void FadeTo(float alpha);
};

}  // namespace kestra
