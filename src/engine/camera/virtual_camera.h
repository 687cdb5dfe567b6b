// A camera placement the main camera can take: follow and look-at targets, lens, priority.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {

class Transform;

// The live virtual camera is the shown one with the highest priority; among equals the one
// shown most recently. Hiding the live one hands the view back to the next in line, which is
// how the game switches views: it shows and hides virtual cameras, CameraBrain does the rest.
class VirtualCamera : public Component {
    KESTRA_COMPONENT(VirtualCamera)
    KESTRA_FIELDS(priority, follow, lookAt, followOffset, fieldOfView, damping)
  public:
    int priority = 10;
    // The camera sits at follow's position + followOffset (in world axes); without follow it
    // stays where its own transform is.
    Transform* follow = nullptr;
    // The camera turns to look at this; without it, it keeps its own transform's rotation.
    Transform* lookAt = nullptr;
    Vector3 followOffset{0, 12, -10};
    // Lens, vertical degrees.
    float fieldOfView = 60.0f;
    // Time constant in seconds of the chase after a moving target; 0 stays right on it.
    float damping = 0.0f;

    bool IsLive() const { return Live() == this; }
    static VirtualCamera* Live();
    // The shown virtual cameras, in the order they were shown.
    static const std::vector<VirtualCamera*>& all();

    // Where this camera puts the view now (after the brain's last update).
    Vector3 statePosition() const { return statePosition_; }
    Quaternion stateRotation() const { return stateRotation_; }
    // Moves the pose towards its targets by `dt` of damping (snaps the first time).
    void UpdateState(float dt);

    void OnEnable() override;
    void OnDisable() override;
    ~VirtualCamera() override;

  private:
    void Unregister();
    uint64_t activation_ = 0;
    bool registered_ = false;
    bool hasState_ = false;
    Vector3 statePosition_{0, 0, 0};
    Quaternion stateRotation_{1, 0, 0, 0};
};

}  // namespace kestra::engine
