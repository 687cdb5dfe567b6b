// The character mover: an upright capsule moved by Move, sliding along solid colliders and
// standing on the ground; its volume also takes part in trigger overlaps.
#pragma once

#include "engine/physics/collider.h"

namespace kestra::engine {

// What a Move touched on its way.
struct CollisionFlags {
    bool sides = false;
    bool above = false;
    bool below = false;
};

// The capsule is `height` tall and `radius` wide around `center` (local space; the default puts
// the feet at the object's origin). It always stands upright, whatever the object's rotation.
// Movement sweeps the capsule's box against the axis-aligned bounds of solid colliders one axis
// at a time (x, z, then y), so a diagonal push into a wall keeps the part along the wall; a box
// turned on the farm blocks by its bounds. The ground plane of the physics world holds it up
// where no solid collider is below. Triggers never block it.
class CharacterController : public Collider {
    KESTRA_COMPONENT(CharacterController)
    KESTRA_FIELDS_AFTER(Collider, height, radius, center, stepOffset)
  public:
    CharacterController() = default;

    float height = 2.0f;
    float radius = 0.5f;
    Vector3 center{0, 1, 0};
    // Ledges up to this height above the feet are stepped onto while walking on the ground.
    float stepOffset = 0.3f;

    // Moves by `delta` at once (the game calls it from Update) and returns what was touched.
    CollisionFlags Move(const Vector3& delta);
    // True after a Move that ended resting on the ground or on a solid collider.
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // The movement of the last Move divided by that frame's time.
    Vector3 velocity() const { return velocity_; }

  protected:
    WorldShape ComputeShape() const override;
    Params ShapeParams() const override {
        return {center.x, center.y, center.z, height, radius, 0, 0};
    }

  private:
    bool grounded_ = false;
    CollisionFlags flags_;
    Vector3 velocity_{0, 0, 0};
};

}  // namespace kestra::engine
