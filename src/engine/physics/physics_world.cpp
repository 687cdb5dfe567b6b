/*
 * Runs the physics step, the swept movement of boxes and the overlap queries over the registered
 * colliders. A step moves the dynamic bodies, searches partners for the colliders that changed,
 * merges the pairs found with the last step's contacts and finally sends enter, stay and exit
 * callbacks. Unregister leaves null entries that the next step compacts, so slots hold still in
 * between. Epoch counters, raised as colliders and bodies come and go, tell the caches of body
 * owners and body solids when to refresh.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kestra::engine {
namespace {

constexpr float kSkin = 1e-4f;     // boxes closer than this on an axis count as touching
constexpr float kRestGap = 5e-3f;  // feet this close above a surface rest on it

// Strict overlap on the two axes other than `axis`, so boxes that only touch do not block.
bool OverlapsAcross(const Bounds& a, const Bounds& b, int axis) {
    for (int o = 0; o < 3; ++o) {
        if (o == axis) continue;
        // The boxes must sink into each other by more than kSkin on both cross axes. Feet 0.00005
        // below a floor's top therefore do not make that floor a wall when walking sideways.
        if (a.min[o] >= b.max[o] - kSkin || a.max[o] <= b.min[o] + kSkin) return false;
    }
    return true;
}

// How far `box` may go along `axis` towards `d` before it meets one of `solids`. Solids the
// box already sinks into do not hold it, so a mover can always walk out of one.
float Limit(const Bounds& box, int axis, float d, const std::vector<Bounds>& solids) {
    float allowed = d;
    for (const Bounds& s : solids) {
        if (!OverlapsAcross(box, s, axis)) continue;
        if (d > 0) {
            // Only a solid that lies wholly ahead, give or take kSkin, limits the move. With the
            // box ending at 1.0 and a solid starting at 1.3, a push of 0.5 is cut to 0.3. A solid
            // starting at 0.99995 gives 0, as the inner max never lets the limit turn into a push
            // backwards.
            if (s.min[axis] >= box.max[axis] - kSkin)
                allowed = std::min(allowed, std::max(0.0f, s.min[axis] - box.max[axis]));
        } else if (s.max[axis] <= box.min[axis] + kSkin) {
            allowed = std::max(allowed, std::min(0.0f, s.max[axis] - box.min[axis]));
        }
    }
    return allowed;
}

void Shift(Bounds& b, const Vector3& v) {
    b.min += v;
    b.max += v;
}

Vector3 Axis(int axis, float v) {
    Vector3 out(0);
    out[axis] = v;
    return out;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    Runtime& rt = Runtime::Current();
    if (PhysicsWorld* world = rt.GetSystem<PhysicsWorld>()) return *world;
    return rt.AddSystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    // Only looks, where Get would add a world, so code that is shutting down can ask even with no
    // current runtime.
    if (!Runtime::HasCurrent()) return nullptr;
    return Runtime::Current().GetSystem<PhysicsWorld>();
}

// --- registration --------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    // Serial 0 means not registered, so registering twice does nothing. A collider that comes back
    // gets a new serial, and contacts naming the old one no longer match it.
    if (c.state_.serial != 0) return;
    c.state_.serial = nextSerial_++;
    c.state_.slot = static_cast<int>(colliders_.size());
    c.state_.contacts = 0;
    c.state_.shapeValid = false;
    // An unpaired collider counts as changed, so the next step searches partners for it even if it
    // has not moved.
    c.state_.paired = false;
    c.state_.ownerEpoch = 0;
    colliders_.push_back(&c);
    ++liveColliders_;
    ++colliderEpoch_;
    // A character mover owns colliders as a body does (see BodyOwner), so its coming or going can
    // change who belongs to whom.
    if (dynamic_cast<CharacterController*>(&c) != nullptr) ++bodyEpoch_;
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.state_.serial == 0) return;
    // Kept aside because the contacts still name this serial after the collider's own is zeroed.
    const uint64_t serial = c.state_.serial;
    c.state_.serial = 0;
    if (c.state_.slot >= 0 && static_cast<size_t>(c.state_.slot) < colliders_.size())
        colliders_[static_cast<size_t>(c.state_.slot)] = nullptr;
    c.state_.slot = -1;
    if (c.state_.hashItem >= 0) {
        hash_.Remove(c.state_.hashItem);
        hashColliders_[static_cast<size_t>(c.state_.hashItem)] = nullptr;
        c.state_.hashItem = -1;
    }
    // The entry is only nulled here. Closing the gap at once would shift the slots of the
    // colliders behind it, and callbacks can get here in the middle of a step.
    collidersDirty_ = true;
    --liveColliders_;
    ++colliderEpoch_;
    if (dynamic_cast<CharacterController*>(&c) != nullptr) ++bodyEpoch_;
    if (c.state_.contacts <= 0) return;
    // Exits go out now, while both objects still exist; pairs in the step's order.
    std::vector<size_t> mine;
    for (size_t i = 0; i < contacts_.size(); ++i) {
        const Contact& k = contacts_[i];
        if (!k.dead && (k.a == serial || k.b == serial)) mine.push_back(i);
    }
    for (size_t i : mine) {
        Contact& k = contacts_[i];
        // An exit callback earlier in this loop may have unregistered the other collider, which
        // has then sent this exit already.
        if (k.dead) continue;
        // Marked dead and taken off the counts before sending, so an Unregister made from the
        // callback cannot send the same exit again.
        k.dead = true;
        --k.ca->state_.contacts;
        --k.cb->state_.contacts;
        Send(k, Phase::Exit, true);
    }
    c.state_.contacts = 0;
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.slot_ >= 0) return;
    body.slot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&body);
    ++bodyEpoch_;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (body.slot_ < 0) return;
    if (static_cast<size_t>(body.slot_) < bodies_.size())
        bodies_[static_cast<size_t>(body.slot_)] = nullptr;
    body.slot_ = -1;
    bodiesDirty_ = true;
    ++bodyEpoch_;
}

// Closes the gaps while keeping registration order: in {A, null, C} the slot of C goes from 2 to
// 1. The slots must be rewritten along with the list, or a later Unregister would null another
// collider's entry.
void PhysicsWorld::CompactLists() {
    if (collidersDirty_) {
        size_t out = 0;
        for (Collider* c : colliders_) {
            if (c == nullptr) continue;
            c->state_.slot = static_cast<int>(out);
            colliders_[out++] = c;
        }
        colliders_.resize(out);
        collidersDirty_ = false;
    }
    if (bodiesDirty_) {
        size_t out = 0;
        for (Rigidbody* b : bodies_) {
            if (b == nullptr) continue;
            b->slot_ = static_cast<int>(out);
            bodies_[out++] = b;
        }
        bodies_.resize(out);
        bodiesDirty_ = false;
    }
}

// --- bodies --------------------------------------------------------------------------------

const GameObject* PhysicsWorld::BodyOwner(const Collider& c) const {
    Collider::State& s = c.state_;
    const unsigned version = c.transform().version();
    // A collider on the body's own object keeps it however the object moves; the body going
    // away changes the epoch.
    if (s.ownerEpoch == bodyEpoch_ &&
        (s.ownerVersion == version || (s.bodyOwner != nullptr && s.bodyOwner == &c.gameObject())))
        return s.bodyOwner;
    s.bodyOwner = nullptr;
    s.rigidbody = nullptr;
    // The nearest owner wins, starting with the collider's own object; where one object has both
    // kinds, the Rigidbody is taken. Under a character mover the owner is set but the rigidbody
    // stays null.
    for (Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
        GameObject& obj = t->gameObject();
        if (Rigidbody* body = obj.GetComponent<Rigidbody>()) {
            s.bodyOwner = &obj;
            s.rigidbody = body;
            break;
        }
        if (obj.GetComponent<CharacterController>() != nullptr) {
            s.bodyOwner = &obj;
            break;
        }
    }
    // Stored for a null owner too, so scenery without a body also answers from the cache until it
    // moves or the epoch changes.
    s.ownerEpoch = bodyEpoch_;
    s.ownerVersion = version;
    return s.bodyOwner;
}

bool PhysicsWorld::SameBody(const PhysicsWorld& w, const Collider& a, const Collider& b) {
    // Two null owners are not one body. Without that test, no trigger that belongs to no body
    // could report scenery that belongs to none either.
    const GameObject* oa = w.BodyOwner(a);
    return oa != nullptr && oa == w.BodyOwner(b);
}

const std::vector<Collider*>& PhysicsWorld::BodySolids(Rigidbody& body) {
    if (body.solidsEpoch_ == colliderEpoch_) return body.solids_;
    body.solids_.clear();
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>()) {
        if (!c->registered() || c->isTrigger) continue;
        if (dynamic_cast<CharacterController*>(c) != nullptr) continue;
        // The colliders of a Rigidbody further down the hierarchy are children as well, but they
        // move with that inner body and stay out of this sweep.
        if (BodyOwner(*c) == &body.gameObject()) body.solids_.push_back(c);
    }
    body.solidsEpoch_ = colliderEpoch_;
    return body.solids_;
}

void PhysicsWorld::MoveBodies(float dt) {
    bool anyDynamic = false;
    for (Rigidbody* b : bodies_) {
        if (b != nullptr && !b->isKinematic) anyDynamic = true;
    }
    // With nothing to move, the sync is left to FindContacts. Pending acceleration is still
    // dropped, or it would pile up and be released at once when a body turns dynamic.
    if (!anyDynamic) {
        for (Rigidbody* b : bodies_) {
            if (b != nullptr) b->pendingAcceleration_ = Vector3(0);
        }
        return;
    }
    // The colliders as they stand at the start of the step, for the sweeps below.
    SyncHash(colliders_, true);
    // CollectSolids may use the hash only while this is set, that is during the loop below. Game
    // code moves objects between steps, and the hash does not follow until the next sync.
    solidHashValid_ = true;
    bodiesSynced_ = true;

    std::vector<Rigidbody*>& bodies = moving_;
    bodies.assign(bodies_.begin(), bodies_.end());
    for (Rigidbody* body : bodies) {
        if (body == nullptr || body->slot_ < 0) continue;
        // Pending acceleration counts for one step and is cleared for kinematic bodies too.
        Vector3 accel = body->pendingAcceleration_;
        body->pendingAcceleration_ = Vector3(0);
        if (body->isKinematic) continue;
        if (body->useGravity) accel += gravity;
        body->velocity += accel * dt;
        // This form of drag slows a body but cannot turn it round: a drag of 10 over 0.2 seconds
        // leaves a third of the velocity, where 1 - drag * dt would give -1.
        if (body->drag > 0) body->velocity *= 1.0f / (1.0f + body->drag * dt);
        const Vector3 delta = body->velocity * dt;
        if (delta == Vector3(0)) continue;
        Transform& t = body->transform();
        const std::vector<Collider*>& solids = BodySolids(*body);
        // Without solid colliders there is no box to sweep, so the body passes through everything,
        // the ground plane included.
        if (solids.empty()) {
            t.SetPosition(t.position() + delta);
            continue;
        }
        // The body is swept as one box around all its solids, so the gaps between them block as
        // well.
        Bounds box = solids.front()->bounds();
        for (size_t i = 1; i < solids.size(); ++i)
            box.Encapsulate(solids[i]->bounds());
        const MoveResult r = SweepBox(box, delta, &body->gameObject(), 0.0f);
        t.SetPosition(t.position() + r.moved);
        for (int axis = 0; axis < 3; ++axis) {
            // An axis that was cut short loses its velocity, so a body lying on the ground does
            // not gather falling speed step after step. The other axes keep theirs and the body
            // slides on.
            if (std::fabs(r.moved[axis]) + 1e-6f < std::fabs(delta[axis])) body->velocity[axis] = 0;
        }
    }
    solidHashValid_ = false;
}

// --- movement ------------------------------------------------------------------------------

void PhysicsWorld::CollectSolids(const Bounds& region, const GameObject* self,
                                 std::vector<Bounds>& out) const {
    out.clear();
    auto consider = [&](const Collider* c) {
        if (c == nullptr || c->isTrigger || !c->registered()) return;
        if (self != nullptr && BodyOwner(*c) == self) return;
        const Bounds& b = c->bounds();
        if (b.Intersects(region)) out.push_back(b);
    };
    // During MoveBodies the hash narrows the search, and colliders of bodies are measured again
    // because earlier bodies in the loop may have moved. At other times the whole list is scanned
    // with bounds as they stand.
    if (solidHashValid_) {
        hash_.Query(region, [&](int item) {
            const size_t i = static_cast<size_t>(item);
            if (hashTrigger_[i]) return;
            const GameObject* owner = hashOwner_[i];
            if (self != nullptr && owner == self) return;
            // A collider of no body cannot have moved since the hash took its volume.
            if (owner == nullptr)
                out.push_back(hash_.bounds(item));
            else
                consider(hashColliders_[i]);
        });
    } else {
        for (const Collider* c : colliders_)
            consider(c);
    }
}

PhysicsWorld::MoveResult PhysicsWorld::SweepBox(const Bounds& box, const Vector3& delta,
                                                const GameObject* self, float stepOffset) const {
    MoveResult r;
    // Each axis shifts this copy before the next is tested, so z starts from where x ended and y
    // from where both ended. The move is read off at the end as the difference from the untouched
    // box.
    Bounds b = box;
    Bounds region = box;
    Bounds moved = box;
    Shift(moved, delta);
    region.Encapsulate(moved);
    region.max.y += std::max(0.0f, stepOffset);
    // One query serves the whole sweep, so the region spans start, end and the height of a step.
    // The margin of 0.01 is wider than kSkin and kRestGap, which keeps a floor that is merely
    // touched in the list.
    region.min -= Vector3(0.01f);
    region.max += Vector3(0.01f);
    // The buffer is shared between calls, so nothing below may start another sweep while the list
    // is in use.
    std::vector<Bounds>& solids = scratch_;
    CollectSolids(region, self, solids);

    auto resting = [&](const Bounds& bb) {
        if (groundPlane && std::fabs(bb.min.y - groundHeight) <= kRestGap) return true;
        for (const Bounds& s : solids) {
            if (OverlapsAcross(bb, s, 1) && std::fabs(s.max.y - bb.min.y) <= kRestGap) return true;
        }
        return false;
    };
    // Taken once from the starting box: a mover in the air cannot climb, while one that stepped up
    // along x may still step up along z.
    const bool startResting = stepOffset > 0 && resting(b);

    for (int axis : {0, 2}) {
        const float d = delta[axis];
        if (d == 0) continue;
        const float allowed = Limit(b, axis, d, solids);
        if (std::fabs(allowed) + 1e-7f >= std::fabs(d)) {
            Shift(b, Axis(axis, d));
            continue;
        }
        // Blocked: a low ledge ahead is climbed when the mover stands on something.
        bool stepped = false;
        if (startResting) {
            // The lift reaches the highest top in the way, measured from the feet: with feet at 0,
            // ledges of 0.1 and 0.25 ahead give 0.25.
            float lift = 0;
            Bounds ahead = b;
            Shift(ahead, Axis(axis, d));
            for (const Bounds& s : solids) {
                if (OverlapsAcross(ahead, s, 1) && ahead.min.y < s.max.y && ahead.max.y > s.min.y)
                    lift = std::max(lift, s.max.y - b.min.y);
            }
            // A climb needs a lift within stepOffset, free headroom above the mover and a clear
            // way at the raised height. With an offset of 0.3, a ledge of 0.25 is climbed and one
            // of 0.4 stops the mover like a wall.
            if (lift > 0 && lift <= stepOffset + kSkin &&
                Limit(b, 1, lift, solids) + 1e-7f >= lift) {
                Bounds up = b;
                Shift(up, Vector3(0, lift, 0));
                if (std::fabs(Limit(up, axis, d, solids)) + 1e-7f >= std::fabs(d)) {
                    Shift(up, Axis(axis, d));
                    b = up;
                    stepped = true;
                }
            }
        }
        if (!stepped) {
            r.flags.sides = true;
            Shift(b, Axis(axis, allowed));
        }
    }

    float dy = delta.y;
    float allowedY = dy != 0 ? Limit(b, 1, dy, solids) : 0.0f;
    // The ground plane has the last word, even when dy is 0: a box that starts 0.2 below it is
    // lifted by 0.2.
    if (groundPlane && b.min.y + allowedY < groundHeight) allowedY = groundHeight - b.min.y;
    if (dy < 0 && allowedY > dy + 1e-7f) r.flags.below = true;
    if (dy > 0 && allowedY < dy - 1e-7f) r.flags.above = true;
    Shift(b, Vector3(0, allowedY, 0));

    r.moved = b.min - box.min;
    // Demanding dy <= 0 keeps a jump from counting as grounded in its first frame, when the feet
    // may still be within kRestGap of the floor.
    r.grounded = r.flags.below || (dy <= 0 && resting(b));
    return r;
}

// --- the step ------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    // A callback that calls FixedStep would replace contacts_ while Dispatch is reading it, so the
    // nested call does nothing.
    if (stepping_) return;
    stepping_ = true;
    CompactLists();
    ++pass_;
    // Any body or mover that came or went since the last step makes every collider search again.
    allChanged_ = pairBodyEpoch_ != bodyEpoch_;
    pairBodyEpoch_ = bodyEpoch_;
    changed_.clear();
    bodiesSynced_ = false;
    // Bodies move first so that contacts see where they ended up. Dispatch comes last because its
    // callbacks may move, add or remove colliders; the next step picks those changes up.
    MoveBodies(dt);
    FindContacts();
    Dispatch();
    stepping_ = false;
}

void PhysicsWorld::SyncHash(const std::vector<Collider*>& list, bool owners) {
    // Refilled only when owners are looked up. FindContacts passes carried_ itself as the list,
    // and with owners set this would empty it before the loop.
    if (owners) carried_.clear();
    for (Collider* c : list) {
        if (c == nullptr) continue;
        // Asking for the bounds refreshes a stale volume, so it has to come before shapeRevision
        // is compared.
        const Bounds& b = c->bounds();
        Collider::State& s = c->state_;
        if (s.hashItem < 0) {
            s.hashItem = hash_.Add(b);
            const size_t item = static_cast<size_t>(s.hashItem);
            // These arrays run parallel to the hash's items, so a query can judge a hit by its
            // item number without touching the collider.
            if (hashColliders_.size() <= item) {
                hashColliders_.resize(item + 1, nullptr);
                hashTrigger_.resize(item + 1, 0);
                hashOwner_.resize(item + 1, nullptr);
                hashChanged_.resize(item + 1, 0);
            }
            hashColliders_[item] = c;
        } else if (s.hashRevision != s.shapeRevision) {
            hash_.Update(s.hashItem, b);
        }
        s.hashRevision = s.shapeRevision;
        const size_t item = static_cast<size_t>(s.hashItem);
        hashTrigger_[item] = c->isTrigger ? 1 : 0;
        if (owners) {
            const GameObject* owner = BodyOwner(*c);
            hashOwner_[item] = owner;
            if (owner != nullptr) carried_.push_back(c);
        }
        // Two unchanged colliders overlap now exactly when they did at the last search, so
        // only changed ones look for partners. A change of body membership anywhere can join
        // or part any pair: then every collider searches again.
        if (s.changedPass != pass_ &&
            (allChanged_ || !s.paired || s.pairRevision != s.shapeRevision ||
             s.pairTrigger != c->isTrigger)) {
            // Stamping with the step's number lists a collider once even when it is synced before
            // and after the bodies move, and old marks need no clearing.
            s.changedPass = pass_;
            hashChanged_[item] = pass_;
            changed_.push_back(c);
        }
        s.paired = true;
        s.pairRevision = s.shapeRevision;
        s.pairTrigger = c->isTrigger;
    }
}

void PhysicsWorld::FindContacts() {
    // After the bodies' sweeps only colliders of a body can have moved.
    if (bodiesSynced_)
        SyncHash(carried_, false);
    else
        SyncHash(colliders_, false);
    fresh_.clear();
    for (Collider* a : changed_) {
        const int32_t itemA = a->state_.hashItem;
        hash_.Query(a->state_.shape.bounds, [&](int item) {
            const size_t i = static_cast<size_t>(item);
            if (item == itemA) return;
            // A pair of two changed colliders is taken from the search of the lower item.
            if (hashChanged_[i] == pass_ && item < itemA) return;
            // Contacts exist for triggers only; two solids meet in SweepBox instead.
            if (!a->isTrigger && !hashTrigger_[i]) return;
            Collider* b = hashColliders_[i];
            if (&a->gameObject() == &b->gameObject()) return;
            // Volumes were refreshed just above and nothing moved since.
            if (!a->state_.shape.Overlaps(b->state_.shape)) return;
            if (SameBody(*this, *a, *b)) return;
            Contact k;
            k.a = a->state_.serial;
            k.b = b->state_.serial;
            k.ca = a;
            k.cb = b;
            k.itemA = itemA;
            k.itemB = item;
            // The lower serial goes first, with collider and hash item swapped along. A pair then
            // looks the same whichever side found it and can be matched with last step's record.
            if (k.a > k.b) {
                std::swap(k.a, k.b);
                std::swap(k.ca, k.cb);
                std::swap(k.itemA, k.itemB);
            }
            fresh_.push_back(k);
        });
    }
    // The merge walks both lists side by side, so they need the same order. Its result is sorted
    // in turn, which the binary search in IsTouching relies on.
    std::sort(fresh_.begin(), fresh_.end());

    // Merge with last step's contacts in one pass: a pair of two unchanged colliders stays; a
    // pair with a changed collider stays when the search found it again and exits when not;
    // a found pair that was not there enters. (A fresh pair always has a changed collider, so
    // it never repeats a pair that stays unsearched.) Each live contact counts once on both
    // its colliders; an exit takes the count off when it is sent.
    auto kept = [this](const Contact& k) {
        return hashChanged_[static_cast<size_t>(k.itemA)] != pass_ &&
               hashChanged_[static_cast<size_t>(k.itemB)] != pass_;
    };
    std::vector<Contact>& merged = merged_;
    merged.clear();
    events_.clear();
    size_t i = 0;
    size_t j = 0;
    // Say the last step had pairs 1-4 and 2-3 and the search found 2-3 and 2-5: 1-4 exits if 1 or
    // 4 changed and stays otherwise, 2-3 stays, and 2-5 enters.
    while (i < contacts_.size() || j < fresh_.size()) {
        // An Unregister since the last step has already sent this pair's exit, so the record is
        // dropped without an event.
        if (i < contacts_.size() && contacts_[i].dead) {
            ++i;
            continue;
        }
        if (j >= fresh_.size() || (i < contacts_.size() && contacts_[i] < fresh_[j])) {
            Contact k = contacts_[i++];
            if (kept(k)) {
                // Events hold an index, not a pointer, because merged may still grow and move its
                // storage.
                events_.push_back({merged.size(), Phase::Stay});
            } else {
                // IsTouching says no from here on, though the record stays until Dispatch has sent
                // the exit.
                k.exiting = true;
                events_.push_back({merged.size(), Phase::Exit});
            }
            merged.push_back(k);
        } else if (i >= contacts_.size() || fresh_[j] < contacts_[i]) {
            Contact& k = fresh_[j++];
            ++k.ca->state_.contacts;
            ++k.cb->state_.contacts;
            events_.push_back({merged.size(), Phase::Enter});
            merged.push_back(k);
        } else {
            events_.push_back({merged.size(), Phase::Stay});
            Contact k = fresh_[j++];
            // The found pair is a new record, so it takes over who heard the enter. Without this
            // its exit would reach nobody.
            k.heardA = contacts_[i].heardA;
            k.heardB = contacts_[i].heardB;
            merged.push_back(k);
            ++i;
        }
    }
    // The event indices now refer to contacts_, and the old list's storage serves as the next
    // step's buffer.
    contacts_.swap(merged);
}

void PhysicsWorld::Dispatch() {
    for (const Event& e : events_) {
        Contact& k = contacts_[e.contact];
        // A callback for an earlier event may have unregistered one of the two colliders, which
        // ended this pair and sent its exit.
        if (k.dead) continue;
        if (e.phase == Phase::Exit) {
            k.dead = true;
            --k.ca->state_.contacts;
            --k.cb->state_.contacts;
        }
        Send(k, e.phase, false);
    }
    // Dead pairs leave only after the loop, because erasing earlier would shift the contacts that
    // the remaining events index.
    contacts_.erase(
        std::remove_if(contacts_.begin(), contacts_.end(), [](const Contact& k) { return k.dead; }),
        contacts_.end());
    events_.clear();
}

void PhysicsWorld::Send(Contact& k, Phase phase, bool fromUnregister) {
    Collider* first = k.ca;
    Collider* second = k.cb;
    // The trigger's object is told first. Two triggers keep the order of their serials.
    if (!first->isTrigger && second->isTrigger) std::swap(first, second);
    GameObject& o1 = first->gameObject();
    GameObject& o2 = second->gameObject();
    const uint32_t flag = phase == Phase::Enter  ? kCallTriggerEnter
                          : phase == Phase::Stay ? kCallTriggerStay
                                                 : kCallTriggerExit;
    // The swap above may have turned the sides round, so the flags are matched to the colliders
    // again.
    const bool firstIsA = first == k.ca;
    bool& heard1 = firstIsA ? k.heardA : k.heardB;
    bool& heard2 = firstIsA ? k.heardB : k.heardA;
    // Most still pairs have no listener on either side: they cost two flag tests. A side
    // hears its enter even when nothing on it listens, so a listener added later hears the
    // exit.
    if (!(o1.callbacks() & flag) && !(o2.callbacks() & flag)) {
        if (phase == Phase::Enter) heard1 = heard2 = true;
        return;
    }
    // A callback may unload a scene: OnObjectDeleted marks either object deleted meanwhile.
    Delivery delivery{{&o1, &o2}, {false, false}};
    // The guard takes the record off on every way out. It lives on this stack frame, and
    // OnObjectDeleted would otherwise write to it after the return.
    struct Sending {
        std::vector<Delivery*>& list;
        ~Sending() { list.pop_back(); }
    } sending{deliveries_};
    deliveries_.push_back(&delivery);
    // A callback may disable a collider and enable it again. The serial then differs, which shows
    // that this pair is over although the collider is registered.
    const uint64_t s1 = first->state_.serial;
    const uint64_t s2 = second->state_.serial;
    // An enter or stay is dropped once a callback ended the pair (its exit went out already).
    auto valid = [&]() {
        if (delivery.gone[0] || delivery.gone[1]) return false;
        // An exit needs only that both objects still exist; its pair is already dead by now.
        if (phase == Phase::Exit) return true;
        return !k.dead && first->state_.serial == s1 && second->state_.serial == s2;
    };
    auto call = [phase](Component* c, Collider& other) {
        switch (phase) {
            case Phase::Enter:
                c->OnTriggerEnter(other);
                break;
            case Phase::Stay:
                c->OnTriggerStay(other);
                break;
            case Phase::Exit:
                c->OnTriggerExit(other);
                break;
        }
    };
    auto deliver = [&](GameObject& obj, Collider& other) {
        if (!(obj.callbacks() & flag)) return;
        if (!fromUnregister) {
            // Components added by a callback wait for the next step; none are removed before
            // the end of the frame, and a deleted object fails valid() first.
            if (!valid()) return;
            const size_t n = obj.components().size();
            for (size_t i = 0; i < n && i < obj.components().size(); ++i) {
                Component* c = obj.components()[i].get();
                if (!(c->callbacks() & flag) || !c->isActiveAndEnabled()) continue;
                call(c, other);
                if (!valid()) return;
            }
            return;
        }
        // The side that is going away still hears its exit, though its object may be hidden.
        const std::vector<Component*> targets = obj.GetComponents<Component>();
        for (Component* c : targets) {
            if (!valid()) return;
            if ((c->callbacks() & flag) && c->enabled()) call(c, other);
        }
    };
    // Each side is marked just before its own delivery. If the first side's enter callback ends
    // the pair, the exit sent from inside it reaches the first side only, and the second hears
    // neither enter nor exit.
    if (phase == Phase::Enter) heard1 = true;
    if (phase != Phase::Exit || heard1) deliver(o1, *second);
    if (!valid()) return;
    if (phase == Phase::Enter) heard2 = true;
    if (phase != Phase::Exit || heard2) deliver(o2, *first);
}

void PhysicsWorld::OnObjectDeleted(GameObject& obj) {
    // Several deliveries can be under way at once, since a callback that unregisters a collider
    // sends exits of its own. Each must learn that its object is gone.
    for (Delivery* d : deliveries_) {
        for (int i = 0; i < 2; ++i)
            if (d->objects[i] == &obj) d->gone[i] = true;
    }
}

// --- queries -------------------------------------------------------------------------------

bool PhysicsWorld::IsInside(const Collider& volume, const Collider& body) {
    // This is overlap, not containment: a body that merely touches the volume counts as inside.
    return volume.Overlaps(body);
}

bool PhysicsWorld::IsTouching(const Collider& a, const Collider& b) const {
    // The answer comes from the contacts of the last step, not from the volumes as they stand. Two
    // solids therefore give false even when they overlap.
    if (!a.registered() || !b.registered()) return false;
    Contact key;
    key.a = std::min(a.state_.serial, b.state_.serial);
    key.b = std::max(a.state_.serial, b.state_.serial);
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key);
    return it != contacts_.end() && it->a == key.a && it->b == key.b && !it->dead && !it->exiting;
}

std::vector<Collider*> PhysicsWorld::colliders() const {
    std::vector<Collider*> out;
    out.reserve(static_cast<size_t>(liveColliders_));
    // Colliders that left since the last step are still null entries here.
    for (Collider* c : colliders_) {
        if (c != nullptr) out.push_back(c);
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapPoint(const Vector3& point,
                                                  bool includeTriggers) const {
    std::vector<Collider*> out;
    for (Collider* c : colliders_) {
        if (c == nullptr || (c->isTrigger && !includeTriggers)) continue;
        // Each volume is taken from the current pose, so objects moved since the last step are
        // found where they are now. The cost grows with the number of registered colliders.
        if (c->worldShape().ContainsPoint(point)) out.push_back(c);
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                bool includeTriggers) const {
    // The identity rotation keeps the query box along the world axes. Colliders are tested by
    // their own shape, so a turned box is not hit by the empty corners of its bounds.
    const WorldShape query = WorldShape::Box(center, halfExtents, glm::mat3(1.0f));
    std::vector<Collider*> out;
    for (Collider* c : colliders_) {
        if (c == nullptr || (c->isTrigger && !includeTriggers)) continue;
        if (c->worldShape().Overlaps(query)) out.push_back(c);
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   bool includeTriggers) const {
    const WorldShape query = WorldShape::Sphere(center, radius);
    std::vector<Collider*> out;
    for (Collider* c : colliders_) {
        // Character movers are solid colliders too unless flagged as triggers, so a search around
        // a character can return its own capsule.
        if (c == nullptr || (c->isTrigger && !includeTriggers)) continue;
        if (c->worldShape().Overlaps(query)) out.push_back(c);
    }
    return out;
}

}  // namespace kestra::engine
