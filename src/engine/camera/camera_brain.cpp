#include "engine/camera/camera_brain.h"

#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/virtual_camera.h"
#include "engine/game_object.h"

namespace kestra::engine {

CameraBrain& CameraBrain::Get() {
    Runtime& rt = Runtime::Current();
    if (CameraBrain* b = rt.GetSystem<CameraBrain>()) return *b;
    return rt.AddSystem<CameraBrain>();
}

CameraBrain* CameraBrain::Find() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<CameraBrain>() : nullptr;
}

void CameraBrain::AfterLateUpdate(float dt) {
    // A copy (kept from frame to frame): nothing here should change the list, but a pose update
    // must not see it move.
    const std::vector<VirtualCamera*>& all = VirtualCamera::all();
    shown_.assign(all.begin(), all.end());
    for (VirtualCamera* v : shown_)
        v->UpdateState(dt);

    VirtualCamera* live = VirtualCamera::Live();
    Camera* cam = Camera::main();
    if (live == nullptr || cam == nullptr) {
        // Nothing to show: the camera stays where it is; the next live camera is taken at once.
        current_ = live;
        blending_ = false;
        return;
    }
    if (live != current_) {
        if (hasOutput_ && current_ != nullptr && blendTime > 0) {
            blendFrom_ = output_;
            blendElapsed_ = 0.0f;
            blending_ = true;
        } else {
            blending_ = false;
        }
        current_ = live;
    }

    Pose target{live->statePosition(), live->stateRotation(), live->fieldOfView};
    if (blending_) {
        blendElapsed_ += dt;
        const float t = math::Clamp01(blendElapsed_ / blendTime);
        const float e = t * t * (3.0f - 2.0f * t);
        target.position = glm::mix(blendFrom_.position, target.position, e);
        target.rotation = glm::slerp(blendFrom_.rotation, target.rotation, e);
        target.fieldOfView = math::Lerp(blendFrom_.fieldOfView, target.fieldOfView, e);
        if (t >= 1.0f) blending_ = false;
    }
    output_ = target;
    hasOutput_ = true;
    cam->transform().SetPositionAndRotation(output_.position, output_.rotation);
    cam->fieldOfView = output_.fieldOfView;
}

void CameraBrain::OnObjectDeleted(GameObject& obj) {
    // Drops the pointer before it dangles; the next live camera is then taken without a blend.
    if (current_ != nullptr && &current_->gameObject() == &obj) current_ = nullptr;
}

}  // namespace kestra::engine
