// A physics body: moves its object by its velocity each fixed step, with gravity, and rests on
// the ground and on solid colliders.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {

class Collider;

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 3 };

class Rigidbody : public Component {
    KESTRA_COMPONENT(Rigidbody)
    KESTRA_FIELDS(velocity, useGravity, isKinematic, mass, drag)
  public:
    Rigidbody() = default;

    // World units per second; game code sets it freely (dropped fruit adds to its y).
    Vector3 velocity{0, 0, 0};
    bool useGravity = true;
    // Kinematic bodies are moved by their transform only; velocity and gravity do not act.
    bool isKinematic = false;
    float mass = 1.0f;
    // Linear damping per second, 0 keeps the velocity.
    float drag = 0.0f;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // Moves the body's object to a world position at once.
    void MovePosition(const Vector3& position);
    Vector3 position() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    // Force accumulated since the last fixed step (Force and Acceleration modes).
    Vector3 pendingAcceleration_{0, 0, 0};
    int slot_ = -1;
    // The solid colliders that move with this body, gathered again when colliders come and go.
    std::vector<Collider*> solids_;
    uint64_t solidsEpoch_ = 0;
};

}  // namespace kestra::engine
