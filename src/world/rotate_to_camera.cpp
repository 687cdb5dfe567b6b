/*
 * Blends the object's rotation towards the main camera's every frame, moving faster the longer the
 * frame, and leaves it alone without a main camera.
 */
#include "world/rotate_to_camera.h"

#include "engine/camera/camera.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace kestra {

void RotateToCamera::Update(float dt) {
    const engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) return;
    // The clamp stops a slow frame from overshooting: dt 0.05 gives 0.5, while dt 0.2 gives 2.0,
    // cut to 1.
    const float t = engine::math::Clamp01(10.0f * dt);
    transform().SetRotation(
        engine::math::Nlerp(transform().rotation(), cam->transform().rotation(), t));
}

}  // namespace kestra
