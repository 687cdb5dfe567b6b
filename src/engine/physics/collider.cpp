/*
 * Computes each collider's world volume on demand and ties its registration with the physics world
 * to being enabled. worldShape caches the result and asks the subclass's ComputeShape again only
 * when the transform version or the shape settings differ.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace kestra::engine {

const WorldShape& Collider::worldShape() const {
    const unsigned version = transform().version();
    const Params params = ShapeParams();
    if (!state_.shapeValid || state_.version != version || state_.params != params) {
        state_.shape = ComputeShape();
        state_.version = version;
        state_.params = params;
        state_.shapeValid = true;
        // The physics world compares this count with its own copies to learn that the volume
        // changed.
        ++state_.shapeRevision;
    }
    return state_.shape;
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so a body there wins over one on a parent.
    for (Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>()) return body;
    }
    return nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}

WorldShape BoxCollider::ComputeShape() const {
    const Transform& t = transform();
    const Vector3 scale = glm::abs(t.lossyScale());
    return WorldShape::Box(t.TransformPoint(center), size * scale * 0.5f,
                           glm::mat3_cast(t.rotation()));
}

WorldShape SphereCollider::ComputeShape() const {
    const Transform& t = transform();
    const Vector3 s = glm::abs(t.lossyScale());
    return WorldShape::Sphere(t.TransformPoint(center), radius * std::max({s.x, s.y, s.z}));
}

WorldShape CharacterController::ComputeShape() const {
    const Transform& t = transform();
    const Vector3 s = glm::abs(t.lossyScale());
    const float r = radius * std::max(s.x, s.z);
    // A capsule cannot be shorter than its two caps: radius 0.5 with height 0.8 gives h = 1 and a
    // straight part of 0, which is a sphere.
    const float h = std::max(height * s.y, 2 * r);
    return WorldShape::Capsule(t.TransformPoint(center), r, h * 0.5f - r);
}

}  // namespace kestra::engine
