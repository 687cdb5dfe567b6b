/*
 * Carries out a character's move: sweeps the collider's world bounds through the physics world,
 * shifts the transform by what the sweep allowed, and stores the contact flags and velocity until
 * the next Move.
 */
#include "engine/physics/character_controller.h"

#include "engine/physics/physics_world.h"
#include "engine/runtime.h"

namespace kestra::engine {

CollisionFlags CharacterController::Move(const Vector3& delta) {
    PhysicsWorld& world = PhysicsWorld::Get();
    const GameObject* self = world.BodyOwner(*this);
    const PhysicsWorld::MoveResult r = world.SweepBox(
        worldShape().bounds, delta, self != nullptr ? self : &gameObject(), stepOffset);
    if (r.moved != Vector3(0)) transform().SetPosition(transform().position() + r.moved);
    grounded_ = r.grounded;
    flags_ = r.flags;
    const float dt = Time::deltaTime();
    // A frame time of zero gives zero velocity instead of a division by zero.
    velocity_ = dt > 0 ? r.moved / dt : Vector3(0);
    return flags_;
}

}  // namespace kestra::engine
