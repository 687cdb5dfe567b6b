/*
 * Fades a ring in when a collider tagged MainPlayer enters the trigger and out when it leaves;
 * other colliders are ignored.
 */
#include "presentation/circle_area.h"

#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"

namespace kestra {

void CircleArea::Awake() {
    if (objCircle == nullptr)
        objCircle = gameObject().GetComponentInChildren<engine::MeshRenderer>(true);
}

void CircleArea::OnEnable() {
    // Each enabling starts clear, so a ring disabled while lit doesn't come back lit.
    if (objCircle != nullptr) objCircle->tint = engine::Color::Clear();
}

void CircleArea::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("MainPlayer")) FadeTo(1.0f);
}

void CircleArea::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag("MainPlayer")) FadeTo(0.0f);
}

void CircleArea::FadeTo(float alpha) {
    if (objCircle == nullptr) return;
    engine::MeshRenderer* ring = objCircle;
    // The tint is read through the getter, so a fade sets out from the ring's present colour.
    engine::DOColor(
        &ring->gameObject(), [ring] { return ring->tint; },
        [ring](const engine::Color& c) { ring->tint = c; }, engine::Color(1, 1, 1, alpha),
        kFadeTime);
}

}  // namespace kestra
