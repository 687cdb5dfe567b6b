// MainHouse: the farm's main house, whose ground circle marks the way to the decor room.
#pragma once

#include <any>

#include "core/event_dispatcher.h"
#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"

namespace kestra::engine {
class GameObject;
class Collider;
}  // namespace kestra::engine

namespace kestra {

class MainHouse : public engine::Component {
    KESTRA_COMPONENT(MainHouse)
    KESTRA_FIELDS(objCircle, originScale)
  public:
    // The mission that sends the player to the house, and how the circle answers the farmer.
    static constexpr int kMissionDecor = 8;
    static constexpr float kGrowScale = 1.2f;
    static constexpr float kGrowSeconds = 0.2f;
    static constexpr double kGrowDelay = 1.0;

    // Scene data.
    engine::GameObject* objCircle = nullptr;
    // The circle's scale on the first frame.
    engine::Vector3 originScale{1, 1, 1};

    MainHouse() = default;

    void Start() override;
    void Update(float dt) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // ViewCameraFollowName: the payload is the name of the object the camera should show.
    void OnViewCameraFollowName(const std::string& name);

  private:
    void GrowCircle();

    Observer::Listening listening_;
    engine::Disposable growDelay_;
};

}  // namespace kestra
