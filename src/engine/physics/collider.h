// Collision volumes as components: the Collider base with its trigger flag, and the box and
// sphere shapes that designers put on scene objects.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/physics/world_shape.h"

namespace kestra::engine {

class Rigidbody;
class PhysicsWorld;

// A collider takes part in physics while it is live (enabled on an active object). A trigger
// only reports overlaps; a solid (non-trigger) collider also blocks character movers and bodies.
class Collider : public Component {
    KESTRA_FIELDS(isTrigger)
  public:
    bool isTrigger = false;

    // The volume in world space now, taken from the object's world pose and lossy scale.
    const WorldShape& worldShape() const;
    const Bounds& bounds() const { return worldShape().bounds; }
    // The body this collider moves with: a Rigidbody on its object or the nearest ancestor.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const { return gameObject().tag(); }
    bool CompareTag(std::string_view t) const { return gameObject().CompareTag(t); }
    // Exact overlap of the two volumes as they are now (touching counts).
    bool Overlaps(const Collider& other) const { return worldShape().Overlaps(other.worldShape()); }
    // Whether the collider is registered with the physics world (live and stepping).
    bool registered() const { return state_.serial != 0; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider() = default;

    // The volume from the current transform and settings.
    virtual WorldShape ComputeShape() const = 0;
    // The settings the volume depends on, compared to know when the cached volume is stale.
    using Params = std::array<float, 7>;
    virtual Params ShapeParams() const = 0;

  private:
    friend class PhysicsWorld;

    // Runtime bookkeeping of the physics world; a copy made by Instantiate starts fresh.
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
        // Fields read every step come first; the volume itself is read far less.
        uint64_t serial = 0;  // registration number, 0 while not registered
        int slot = -1;        // place in the world's collider list
        int contacts = 0;     // recorded trigger contacts this collider is part of
        // Keys the cached volume was computed for.
        unsigned version = 0;
        bool shapeValid = false;
        // Pair search: what the last search saw, so an unchanged collider keeps its pairs.
        bool paired = false;
        bool pairTrigger = false;
        unsigned shapeRevision = 0;  // bumped each time the volume is computed again
        unsigned pairRevision = 0;
        uint64_t changedPass = 0;  // the step that found it changed
        // Broad phase: the world's hash item and the volume revision it holds.
        int hashItem = -1;
        unsigned hashRevision = 0;
        Params params{};
        // Cached body this collider belongs to (its own, or a Rigidbody/CharacterController
        // up the hierarchy); colliders of one body never report each other.
        uint64_t ownerEpoch = 0;
        unsigned ownerVersion = 0;
        const GameObject* bodyOwner = nullptr;
        Rigidbody* rigidbody = nullptr;
        WorldShape shape;
    };
    mutable State state_;
};

// A box of `size` around `center`, both in the object's local space. The box turns with the
// object (an oriented box), so a zone rotated on the farm keeps its true footprint.
class BoxCollider : public Collider {
    KESTRA_COMPONENT(BoxCollider)
    KESTRA_FIELDS_AFTER(Collider, center, size)
  public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

  protected:
    WorldShape ComputeShape() const override;
    Params ShapeParams() const override {
        return {center.x, center.y, center.z, size.x, size.y, size.z, 0};
    }
};

// A sphere of `radius` around `center` (local space); the radius scales with the largest axis.
class SphereCollider : public Collider {
    KESTRA_COMPONENT(SphereCollider)
    KESTRA_FIELDS_AFTER(Collider, center, radius)
  public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;

  protected:
    WorldShape ComputeShape() const override;
    Params ShapeParams() const override { return {center.x, center.y, center.z, radius, 0, 0, 0}; }
};

}  // namespace kestra::engine
