/*
 * Turns force requests into a pending acceleration or an immediate velocity change, and ties the
 * body's place in the physics world to its being enabled.
 */
#include "engine/physics/rigidbody.h"

#include "engine/game_object.h"
#include "engine/physics/physics_world.h"

namespace kestra::engine {

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // A mass of zero or less counts as 1, avoiding division by zero; a force of 10 on mass 2 adds
    // 5.
    const float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force:
            pendingAcceleration_ += force / m;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    transform().SetPosition(p);
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Register(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}

}  // namespace kestra::engine
