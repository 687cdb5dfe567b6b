/*
 * Eases the object's rotation towards the main camera's, then rests until the camera's rotation or
 * the transform's version changes.
 */
#include "world/rotate_to_camera.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/game_object.h"

namespace kestra {

void RotateToCamera::Update(float dt) {
    const engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) return;
    const engine::Quaternion camera = cam->transform().rotation();
    if (settled_ && camera == settledCamera_ && transform().version() == settledVersion_) return;
    const engine::Quaternion now = transform().rotation();
    // Close enough to be the camera's: take it exactly, and rest from then on.
    if (std::fabs(glm::dot(now, camera)) > 1.0f - 1e-7f) {
        if (now != camera) transform().SetRotation(camera);
        settled_ = true;
        settledCamera_ = camera;
        // Read after the rotation is set, so that this component's own write does not count as a
        // move and wake it again.
        settledVersion_ = transform().version();
        return;
    }
    settled_ = false;
    // Clamped so that a frame longer than a tenth of a second lands on the camera's rotation
    // instead of passing it.
    const float t = engine::math::Clamp01(10.0f * dt);
    transform().SetRotation(engine::math::Nlerp(now, camera, t));
}

}  // namespace kestra
