/*
 * Works out where each virtual camera would place the view and which of them is live. Enabling one
 * puts it in a shared list and stamps it with a rising number; Live ranks the list by priority,
 * then by that stamp. CameraBrain calls UpdateState each frame and reads the resulting pose.
 */
#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_brain.h"
#include "engine/game_object.h"

namespace kestra::engine {
namespace {

std::vector<VirtualCamera*>& Registry() {
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}

uint64_t g_activations = 0;

}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::all() {
    return Registry();
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : Registry()) {
        // Priorities 10, 20, 20 with stamps 3, 1, 2 pick the third.
        if (best == nullptr || v->priority > best->priority ||
            (v->priority == best->priority && v->activation_ > best->activation_))
            best = v;
    }
    return best;
}

void VirtualCamera::OnEnable() {
    if (!registered_) {
        Registry().push_back(this);
        registered_ = true;
    }
    activation_ = ++g_activations;
    // Forgets the old pose, so a camera shown again snaps to its target instead of gliding from a
    // stale place.
    hasState_ = false;
    // Called for its side effect: it creates the brain if the runtime has none yet.
    CameraBrain::Get();
}

void VirtualCamera::OnDisable() {
    Unregister();
}

VirtualCamera::~VirtualCamera() {
    Unregister();
}

void VirtualCamera::Unregister() {
    if (!registered_) return;
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
}

void VirtualCamera::UpdateState(float dt) {
    Transform& self = transform();
    const Vector3 wanted = follow != nullptr ? follow->position() + followOffset : self.position();
    if (hasState_ && damping > 0 && dt > 0) {
        // Closes the same share of the gap per unit of time at any frame rate; dt equal to damping
        // covers about 63%.
        const float k = 1.0f - std::exp(-dt / damping);
        statePosition_ = glm::mix(statePosition_, wanted, k);
    } else {
        statePosition_ = wanted;
    }
    stateRotation_ = self.rotation();
    if (lookAt != nullptr) {
        const Vector3 dir = lookAt->position() - statePosition_;
        // A target practically at the camera gives no direction, so the transform's rotation
        // stays.
        if (glm::dot(dir, dir) > 1e-10f) stateRotation_ = math::LookRotation(dir);
    }
    hasState_ = true;
    // Keep the rig's own object where it looks from, as a designer inspecting it expects.
    if (follow != nullptr || lookAt != nullptr)
        self.SetPositionAndRotation(statePosition_, stateRotation_);
}

}  // namespace kestra::engine
