// Puts the main camera where the live virtual camera says, blending when the live one changes.
#pragma once

#include "engine/math.h"
#include "engine/runtime.h"

namespace kestra::engine {

class VirtualCamera;

// After LateUpdate (targets have moved for the frame) every shown virtual camera updates its
// pose; the main camera takes the live one's position, rotation and field of view. When the
// live camera changes the view blends from where it was over blendTime (ease in-out); the first
// live camera is taken at once.
class CameraBrain : public System {
  public:
    static CameraBrain& Get();
    static CameraBrain* Find();

    float blendTime = 0.6f;

    bool isBlending() const { return blending_; }
    VirtualCamera* liveCamera() const { return current_; }

    void AfterLateUpdate(float dt) override;
    void OnObjectDeleted(GameObject& obj) override;

  private:
    struct Pose {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        float fieldOfView = 60.0f;
    };
    VirtualCamera* current_ = nullptr;
    bool hasOutput_ = false;
    Pose output_;
    Pose blendFrom_;
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    std::vector<VirtualCamera*> shown_;
};

}  // namespace kestra::engine
