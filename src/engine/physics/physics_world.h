// The physics world: live colliders and bodies, the fixed step that moves bodies and sends
// trigger enter/stay/exit, sweeps for the character mover, and overlap queries.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/spatial_hash.h"
#include "engine/runtime.h"

namespace kestra::engine {

// Trigger rules, as the game relies on them:
// - A pair of overlapping colliders reports when at least one of them is a trigger. Colliders
//   of one body (a Rigidbody or CharacterController and the colliders under it) never report
//   each other, nor do two colliders on the same object.
// - Every fixed step, after bodies move: OnTriggerEnter for new pairs, OnTriggerStay for pairs
//   still overlapping, OnTriggerExit for pairs that parted. Pairs go in the colliders'
//   registration order (a collider registers each time it goes live); within a pair the
//   trigger's object hears first (the earlier registered one when both are triggers), then the
//   other object. Every enabled component on the object gets the call.
// - A collider that is switched off, hidden or destroyed while in contact sends OnTriggerExit
//   at once, from its OnDisable, to both objects: the object going away hears its exit while it
//   still exists, so an exit never reaches a deleted object.
// Callbacks may switch colliders, hide, destroy or create objects: the step works on a snapshot
// and drops calls for pairs that ended meanwhile.
// Bodies: each fixed step a non-kinematic Rigidbody gains gravity and its forces, then moves by
// its velocity, swept like the character mover against solid colliders and the ground plane
// (a blocked axis loses its velocity). A body with no solid collider of its own moves freely.
// A CharacterController moves only through its Move, but its volume takes part in triggers.
class PhysicsWorld : public System {
  public:
    // The world of the current Runtime, added on first use.
    static PhysicsWorld& Get();
    // The world of the current Runtime if it has one; never creates it.
    static PhysicsWorld* Find();

    Vector3 gravity{0, -9.81f, 0};
    // The farm's ground: an endless walkable plane that movers and bodies rest on.
    bool groundPlane = true;
    float groundHeight = 0.0f;

    // Broad-phase cell edge in world units; a few units suits farm objects.
    void SetCellSize(float size) { hash_.SetCellSize(size); }

    void FixedStep(float dt) override;
    void OnObjectDeleted(GameObject& obj) override;

    // --- queries ----------------------------------------------------------------------------
    // Whether the body's volume overlaps the trigger volume right now (touching counts).
    static bool IsInside(const Collider& volume, const Collider& body);
    // Whether the last fixed step recorded the two as overlapping (their callbacks ran).
    bool IsTouching(const Collider& a, const Collider& b) const;
    std::vector<Collider*> OverlapPoint(const Vector3& point, bool includeTriggers = true) const;
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                      bool includeTriggers = true) const;
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                         bool includeTriggers = true) const;
    // Live colliders in registration order.
    std::vector<Collider*> colliders() const;
    int colliderCount() const { return liveColliders_; }
    // The object whose body the collider belongs to (null for a collider of no body).
    const GameObject* BodyOwner(const Collider& c) const;

    // --- movement ---------------------------------------------------------------------------
    struct MoveResult {
        Vector3 moved{0, 0, 0};
        CollisionFlags flags;
        bool grounded = false;
    };
    // Moves `box` by `delta` one axis at a time (x, z, then y) against solid colliders and the
    // ground, ignoring colliders of `self`'s body. With `stepOffset` > 0 and the box resting on
    // something at the start, ledges up to that height are climbed.
    MoveResult SweepBox(const Bounds& box, const Vector3& delta, const GameObject* self,
                        float stepOffset) const;

    // --- registration (called by the components) --------------------------------------------
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

  private:
    struct Contact {
        uint64_t a = 0;  // registration numbers, a < b
        uint64_t b = 0;
        Collider* ca = nullptr;
        Collider* cb = nullptr;
        // Their broad-phase items, fixed while both stay registered.
        int32_t itemA = -1;
        int32_t itemB = -1;
        bool dead = false;     // ended by an exit already sent
        bool exiting = false;  // parted this step; its exit is still to be sent
        // Which sides have heard the enter: an exit only goes to a side that heard it.
        bool heardA = false;
        bool heardB = false;
        bool operator<(const Contact& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    enum class Phase { Enter = 0, Stay = 1, Exit = 2 };
    // The two objects of a trigger call being sent, and whether each was deleted meanwhile.
    struct Delivery {
        const GameObject* objects[2];
        bool gone[2];
    };
    struct Event {
        size_t contact;
        Phase phase;
    };

    void CompactLists();
    // Brings the broad phase up to date with the volumes of `list` and notes which of them
    // changed since the last pair search; `owners` also refreshes the sweeps' body filter and
    // gathers the colliders that belong to a body.
    void SyncHash(const std::vector<Collider*>& list, bool owners);
    void MoveBodies(float dt);
    void FindContacts();
    void Dispatch();
    void Send(Contact& contact, Phase phase, bool fromUnregister);
    void CollectSolids(const Bounds& region, const GameObject* self,
                       std::vector<Bounds>& out) const;
    const std::vector<Collider*>& BodySolids(Rigidbody& body);
    static bool SameBody(const PhysicsWorld& w, const Collider& a, const Collider& b);

    std::vector<Collider*> colliders_;  // registration order, null where one left
    std::vector<Rigidbody*> bodies_;
    int liveColliders_ = 0;
    bool collidersDirty_ = false;
    bool bodiesDirty_ = false;
    uint64_t nextSerial_ = 1;
    // Bumped when bodies (and movers) come and go, so cached body membership is refreshed.
    uint64_t bodyEpoch_ = 1;
    // Bumped when colliders come and go, so each body gathers its solid colliders again.
    uint64_t colliderEpoch_ = 1;
    bool stepping_ = false;
    // Every live collider, kept between steps: only colliders whose volume changed are filed
    // again. Item handles map back to colliders through hashColliders_.
    SpatialHash hash_;
    std::vector<Collider*> hashColliders_;
    // Per hash item, for the sweeps without a visit to the collider: its trigger flag and body.
    std::vector<uint8_t> hashTrigger_;
    std::vector<const GameObject*> hashOwner_;
    std::vector<uint64_t> hashChanged_;  // the step that found the item's collider changed
    // The bodies' sweeps may use the hash while it holds the volumes of the step's start.
    bool solidHashValid_ = false;
    // Set when the step's bodies went through the hash; then only colliders that belong to a
    // body (carried_, gathered by that pass) can have moved since.
    bool bodiesSynced_ = false;
    std::vector<Collider*> carried_;
    // Pair search: colliders that changed since the last search, and the step count.
    std::vector<Collider*> changed_;
    uint64_t pass_ = 0;
    bool allChanged_ = false;
    uint64_t pairBodyEpoch_ = 0;  // body membership the kept pairs were filtered with
    std::vector<Rigidbody*> moving_;
    std::vector<Contact> contacts_;  // sorted, from the last step
    std::vector<Contact> fresh_;     // pairs with a changed collider, this step
    std::vector<Contact> merged_;
    std::vector<Event> events_;
    std::vector<Delivery*> deliveries_;  // calls being sent, innermost last
    mutable std::vector<Bounds> scratch_;
};

}  // namespace kestra::engine
