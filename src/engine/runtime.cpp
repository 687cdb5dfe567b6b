/*
 * Holds the engine's current Runtime and runs its frame, its scenes and the life of their objects
 * and components. A component that goes live enters per-callback lists and a start queue, and Step
 * walks these in a fixed order, with the systems, timers and routines called in between. Destroy
 * only marks and queues; the memory goes at the end of Step, or at once when a scene is unloaded.
 * Scenes own their objects through unique_ptr, while the lists and queues hold raw pointers, so
 * each deletion has to clear those first.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "engine/routine.h"
#include "engine/timers.h"

namespace kestra::engine {
namespace {

// Not owned: the constructor sets it, so the Runtime made last is the current one.
Runtime* g_current = nullptr;

}  // namespace

Runtime::Runtime()
    : timers_(std::make_unique<TimerService>()), routines_(std::make_unique<RoutineService>()) {
    g_current = this;
}

Runtime::~Runtime() {
    // Unloading runs OnDisable/OnDestroy, so managers clear their published instances.
    while (!scenes_.empty())
        UnloadScene(*scenes_.back());
    // The cache is emptied before the systems go and again after, so nothing entered in it while
    // they are being destroyed stays behind.
    systemCache_.clear();
    systems_.clear();
    systemCache_.clear();
    // Destroying an older Runtime leaves a newer one current.
    if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::Current() {
    if (g_current == nullptr) {
        std::fprintf(stderr, "kestra: the engine was used before a Runtime was made\n");
        std::abort();
    }
    return *g_current;
}

bool Runtime::HasCurrent() {
    return g_current != nullptr;
}

// --- callback lists ----------------------------------------------------------------------

void Runtime::CallbackList::Add(Component& c, int which) {
    // The component remembers its index in the list, so Remove finds it without a search.
    c.slots_[which] = static_cast<int>(items.size());
    items.push_back(&c);
}

void Runtime::CallbackList::Remove(Component& c, int which) {
    const int slot = c.slots_[which];
    // A negative slot means the component is not in this list, which lets ComponentWentDead call
    // Remove on all three lists whatever callbacks the component has.
    if (slot < 0) return;
    // The entry is nulled, not erased, because Step may be walking this list by index and a shift
    // would make it skip the next component.
    items[static_cast<size_t>(slot)] = nullptr;
    c.slots_[which] = -1;
    dirty = true;
}

// Closes the gaps left by Remove, keeping the order: [A, null, C] becomes [A, C] and C's slot goes
// from 2 to 1. Step calls this after a walk, not during it, since it moves entries.
void Runtime::CallbackList::Compact(int which) {
    if (!dirty) return;
    size_t out = 0;
    for (Component* c : items) {
        if (c == nullptr) continue;
        c->slots_[which] = static_cast<int>(out);
        items[out++] = c;
    }
    items.resize(out);
    dirty = false;
}

// Flag, lists and start queue are settled before OnEnable, so a component that is switched off
// inside its own OnEnable is taken out again properly.
void Runtime::ComponentWentLive(Component& c) {
    c.live_ = true;
    if (c.callbacks_ & kCallUpdate) lists_[0].Add(c, 0);
    if (c.callbacks_ & kCallLateUpdate) lists_[1].Add(c, 1);
    if (c.callbacks_ & kCallFixedUpdate) lists_[2].Add(c, 2);
    // Going dead and live again before Start queues the component twice; RunPendingStarts skips
    // the second entry by its started_ flag.
    if (!c.started_) startQueue_.push_back(&c);
    c.OnEnable();
}

void Runtime::ComponentWentDead(Component& c) {
    c.live_ = false;
    for (int i = 0; i < 3; ++i)
        lists_[i].Remove(c, i);
    c.OnDisable();
}

// The size is read again on each round, so a component that goes live during another's Start is
// started in the same pass. One that is dead by its turn is dropped, and ComponentWentLive queues
// it again later.
void Runtime::RunPendingStarts() {
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c == nullptr || c->started_ || !c->live_) continue;
        // Set before the call, so a component that is switched off and on inside its Start is not
        // queued for a second one.
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
}

// --- frame -------------------------------------------------------------------------------

void Runtime::Step(float dt) {
    if (dt < 0) dt = 0;
    // Keeps the frame's length before the cap; time_, the fixed steps and the callbacks use the
    // capped one.
    unscaledDeltaTime_ = dt;
    if (dt > kMaxDeltaTime) dt = kMaxDeltaTime;
    inFrame_ = true;
    deltaTime_ = dt;
    time_ += dt;
    ++frameCount_;

    // Systems are walked by index with the size read each time, so one added during a callback
    // joins the pass without breaking the loop.
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->BeginFrame(dt);
    RunPendingStarts();

    fixedAccumulator_ += dt;
    // Runs as many whole fixed steps as fit and carries the rest over: with a step of 0.02 and
    // 0.05 accumulated, two run and 0.01 stays. The tiny tolerance counts a step that rounding
    // left just short. The cap on dt bounds how many steps one frame can run.
    while (fixedAccumulator_ + 1e-9 >= kFixedDeltaTime) {
        fixedAccumulator_ -= kFixedDeltaTime;
        fixedTime_ += kFixedDeltaTime;
        auto& fixed = lists_[2].items;
        // The count is taken before the walk, so components added by a callback wait for the next
        // walk. Null entries are ones removed meanwhile, and those not yet started are passed
        // over, so Start comes before any of these calls. The Update and LateUpdate walks follow
        // the same rules.
        for (size_t i = 0, n = fixed.size(); i < n; ++i) {
            if (Component* c = fixed[i]; c != nullptr && c->started_)
                c->FixedUpdate(kFixedDeltaTime);
        }
        lists_[2].Compact(2);
        for (size_t si = 0; si < systems_.size(); ++si)
            systems_[si]->FixedStep(kFixedDeltaTime);
    }
    // Starts what went live during the fixed steps, so it can take part in this frame's Update.
    RunPendingStarts();

    auto& update = lists_[0].items;
    for (size_t i = 0, n = update.size(); i < n; ++i) {
        if (Component* c = update[i]; c != nullptr && c->started_) c->Update(dt);
    }
    lists_[0].Compact(0);

    // Timers and routines run on the capped time_, after every Update and before any LateUpdate,
    // so LateUpdate sees what they changed.
    timers_->Run(time_);
    routines_->Run(time_, frameCount_);
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->AfterUpdate(dt);

    auto& late = lists_[1].items;
    for (size_t i = 0, n = late.size(); i < n; ++i) {
        if (Component* c = late[i]; c != nullptr && c->started_) c->LateUpdate(dt);
    }
    lists_[1].Compact(1);
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->AfterLateUpdate(dt);

    // Deletion waits until the frame's callbacks are over, so an object passed to Destroy stays
    // readable until here. The systems' EndFrame comes after it.
    ProcessDestroys();
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->EndFrame();
    inFrame_ = false;
}

template <class Fn>
void Runtime::ForEachLiveComponent(Fn&& fn) {
    // The live components are collected first because a callback may add objects and so upset the
    // nested loops. The flag is read again before each call to pass over those an earlier callback
    // switched off.
    std::vector<Component*> live;
    for (auto& scene : scenes_) {
        for (auto& obj : scene->objects_) {
            for (auto& c : obj->components_) {
                if (c->live_) live.push_back(c.get());
            }
        }
    }
    for (Component* c : live) {
        if (c->live_) fn(*c);
    }
}

// The callback goes out on every call, even when the value has not changed. Step does not read
// paused_, so setting it does not hold back a frame by itself.
void Runtime::SetPaused(bool paused) {
    paused_ = paused;
    ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Runtime::Quit() {
    // Only records the request and tells the components; nothing is torn down here.
    quitRequested_ = true;
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

// --- scenes ------------------------------------------------------------------------------

Scene& Runtime::CreateScene(std::string name, int buildIndex, bool live) {
    // Each scene has its own allocation, so the returned reference stays valid when scenes_ grows.
    scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    Scene& scene = *scenes_.back();
    scene.live_ = live;
    if (activeScene_ == nullptr) activeScene_ = &scene;
    return scene;
}

void Runtime::MakeLive(Scene& scene) {
    if (scene.live_) return;
    scene.live_ = true;
    // Walks a copy, since callbacks set off by activation may change roots_. The check below
    // passes over a root that has meanwhile moved to another scene or gained a parent.
    const std::vector<GameObject*> roots = scene.roots_;
    for (GameObject* root : roots) {
        if (root->scene() == &scene && root->transform().parent() == nullptr) root->RefreshActive();
    }
}

void Runtime::UnloadScene(Scene& scene) {
    // A copy again, because deleting a tree detaches its root from the scene. The objects go at
    // once, without waiting for the end of the frame.
    const std::vector<GameObject*> roots = scene.roots_;
    for (GameObject* root : roots)
        DeleteObjectTree(*root);
    // Objects destroyed earlier in the frame but not yet processed may have been inside.
    auto inScene = [&scene](GameObject* o) { return o->scene() == &scene; };
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), inScene),
                        destroyQueue_.end());
    if (persistent_ == &scene) persistent_ = nullptr;
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&scene](auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    // Keeps the scene alive until the function returns, by which time the active scene has been
    // chosen anew.
    std::unique_ptr<Scene> doomed = std::move(*it);
    scenes_.erase(it);
    if (activeScene_ == &scene) {
        activeScene_ = nullptr;
        // The first remaining scene that is not the persistent one takes over. With none left the
        // active scene stays null, and CreateObject makes one when needed.
        for (auto& s : scenes_) {
            if (s.get() != persistent_) {
                activeScene_ = s.get();
                break;
            }
        }
    }
}

Scene& Runtime::persistentScene() {
    // Made on first use, and again on the next use after it has been unloaded.
    if (persistent_ == nullptr) {
        Scene* previous = activeScene_;
        persistent_ = &CreateScene("DontDestroyOnLoad", -1, true);
        if (previous != nullptr) activeScene_ = previous;
    }
    return *persistent_;
}

Scene* Runtime::FindScene(std::string_view name) const {
    for (const auto& s : scenes_) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

// --- objects -----------------------------------------------------------------------------

GameObject& Runtime::CreateObject(std::string name, Transform* parent, Scene* scene) {
    // A parent decides the scene and overrides the argument, so a tree stays within one scene.
    // Without either, the active scene is used, or a new "Untitled" one.
    Scene* target = parent != nullptr ? parent->gameObject().scene() : scene;
    if (target == nullptr)
        target = activeScene_ != nullptr ? activeScene_ : &CreateScene("Untitled");
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject& obj = *owned;
    obj.scene_ = target;
    target->objects_.push_back(std::move(owned));
    if (parent != nullptr) {
        obj.transform_.parent_ = parent;
        parent->children_.push_back(&obj.transform_);
        parent->MarkHierarchyChanged();
    } else {
        target->roots_.push_back(&obj);
    }
    // Comes last, since activation may run callbacks that expect the object to have its scene and
    // its place in the hierarchy.
    obj.RefreshActive();
    return obj;
}

void Runtime::CloneTree(const GameObject& src, Transform* parent, bool isRoot, ReferenceMap& map,
                        std::vector<Component*>& clones) {
    GameObject& dst = CreateObject(isRoot ? src.name() + "(Clone)" : src.name(), parent);
    dst.SetTag(src.tag());
    dst.SetActive(src.activeSelf());
    Transform& t = dst.transform();
    t.SetLocalPosition(src.transform().localPosition());
    t.SetLocalRotation(src.transform().localRotation());
    t.SetLocalScale(src.transform().localScale());
    // Object, transform and components are all entered in the map, so a reference to any of them
    // can later be turned to its copy. Until Instantiate does so, the copies may still refer to
    // the original tree.
    map.Add(&src, &dst);
    map.Add(&src.transform(), &dst.transform());
    for (const auto& c : src.components()) {
        std::unique_ptr<Component> copy = c->Clone();
        map.Add(c.get(), copy.get());
        clones.push_back(copy.get());
        dst.AttachComponent(std::move(copy));
    }
    for (Transform* child : src.transform().children()) {
        CloneTree(child->gameObject(), &dst.transform(), false, map, clones);
    }
}

GameObject& Runtime::Instantiate(const GameObject& original, Transform* parent) {
    // The hold puts off activation until references are remapped, so no callback runs on a clone
    // that still points into the original.
    BeginHold();
    ReferenceMap map;
    std::vector<Component*> clones;
    CloneTree(original, parent, true, map, clones);
    GameObject& root = *static_cast<GameObject*>(map.Lookup(&original));
    for (Component* c : clones)
        c->RemapReferences(map);
    EndHold();
    return root;
}

// Holds nest, and only the outermost release activates: with two open, the first call takes hold_
// from 2 to 1 and returns. The list is swapped out first, so activation can fill a new one.
void Runtime::EndHold() {
    if (--hold_ > 0) return;
    hold_ = 0;
    std::vector<GameObject*> held;
    held.swap(heldObjects_);
    for (GameObject* obj : held) {
        if (!obj->destroyed_) obj->RefreshActive();
    }
}

// Marks the object now and leaves the deletion to ProcessDestroys; a second call does nothing.
// Outside a frame the object waits for the next Step.
void Runtime::Destroy(GameObject& obj) {
    if (obj.destroyed_) return;
    obj.destroyed_ = true;
    destroyQueue_.push_back(&obj);
}

void Runtime::Destroy(Component& component) {
    if (component.destroyed_) return;
    component.destroyed_ = true;
    // The component is no longer found from here on, though it goes away at the end of the frame.
    if (component.owner_ != nullptr) component.owner_->transform_.MarkHierarchyChanged();
    componentDestroyQueue_.push_back(&component);
}

void Runtime::DontDestroyOnLoad(GameObject& obj) {
    // A child is detached first, otherwise it would still hang from a parent in the scene it
    // leaves.
    if (obj.transform().parent() != nullptr) obj.transform().SetParent(nullptr, true);
    Scene& keep = persistentScene();
    if (obj.scene() != &keep) MoveToScene(obj, keep);
}

void Runtime::MoveToScene(GameObject& obj, Scene& scene) {
    Scene* old = obj.scene_;
    if (old == &scene) return;
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        for (Transform* c : o->transform_.children())
            stack.push_back(&c->gameObject());
    }
    if (old != nullptr) {
        old->roots_.erase(std::remove(old->roots_.begin(), old->roots_.end(), &obj),
                          old->roots_.end());
        std::unordered_set<GameObject*> moving(subtree.begin(), subtree.end());
        for (auto& owned : old->objects_) {
            // Ownership moves but the object's address does not, so pointers to it stay valid. The
            // emptied entries are erased just below.
            if (owned && moving.count(owned.get())) scene.objects_.push_back(std::move(owned));
        }
        old->objects_.erase(std::remove(old->objects_.begin(), old->objects_.end(), nullptr),
                            old->objects_.end());
    }
    // The whole subtree gets its new scene before RefreshActive, since the two scenes may differ
    // in being live.
    for (GameObject* o : subtree)
        o->scene_ = &scene;
    if (obj.transform_.parent() == nullptr) scene.roots_.push_back(&obj);
    obj.RefreshActive();
}

// The active scene is searched first, so it wins when several scenes hold an object of that name;
// the others follow in order of creation.
GameObject* Runtime::Find(std::string_view name) const {
    if (activeScene_ != nullptr) {
        if (GameObject* found = activeScene_->FindActive(name)) return found;
    }
    for (const auto& s : scenes_) {
        if (s.get() == activeScene_) continue;
        if (GameObject* found = s->FindActive(name)) return found;
    }
    return nullptr;
}

void Runtime::ProcessDestroys() {
    // Repeats until both queues are empty, because OnDestroy may destroy more. Each queue is
    // swapped out before its walk, so new entries go to the next round.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            GameObject& owner = c->gameObject();
            if (c->live_) ComponentWentDead(*c);
            if (c->awoken_) c->OnDestroy();
            for (Component*& q : startQueue_) {
                if (q == c) q = nullptr;
            }
            auto& list = owner.components_;
            list.erase(
                std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                list.end());
            owner.RefreshCallbacks();
            owner.transform_.MarkHierarchyChanged();
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        // An object whose ancestor is also queued goes away with the ancestor.
        std::unordered_set<GameObject*> queued(objs.begin(), objs.end());
        for (GameObject* o : objs) {
            // With a parent and its child both queued, only the parent is deleted here; handling
            // the child as well would touch freed memory.
            bool coveredByAncestor = false;
            for (Transform* p = o->transform_.parent(); p != nullptr; p = p->parent()) {
                if (queued.count(&p->gameObject())) {
                    coveredByAncestor = true;
                    break;
                }
            }
            if (!coveredByAncestor) DeleteObjectTree(*o);
        }
    }
}

// Works in passes over the whole tree: all OnDisable calls, then OnDestroy, then the clearing of
// raw pointers, and the freeing last. A callback can thus still reach the other objects of the
// tree.
void Runtime::DeleteObjectTree(GameObject& root) {
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        for (Transform* c : o->transform_.children())
            stack.push_back(&c->gameObject());
    }
    for (GameObject* o : subtree) {
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
        // Indexed with the size read each time, so a callback that adds a component does not break
        // the loop.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.live_) ComponentWentDead(c);
        }
    }
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.awoken_ && !c.destroyed_) {
                c.destroyed_ = true;
                c.OnDestroy();
            }
            c.destroyed_ = true;
        }
    }
    std::unordered_set<GameObject*> doomed(subtree.begin(), subtree.end());
    // Nulled in place, since a Start may have led here while RunPendingStarts is walking the queue
    // by index.
    for (Component*& q : startQueue_) {
        if (q != nullptr && doomed.count(&q->gameObject())) q = nullptr;
    }
    heldObjects_.erase(std::remove_if(heldObjects_.begin(), heldObjects_.end(),
                                      [&doomed](GameObject* o) { return doomed.count(o) > 0; }),
                       heldObjects_.end());
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [&doomed](GameObject* o) { return doomed.count(o) > 0; }),
                        destroyQueue_.end());
    componentDestroyQueue_.erase(
        std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(),
                       [&doomed](Component* c) { return doomed.count(&c->gameObject()) > 0; }),
        componentDestroyQueue_.end());
    // Systems are told while the objects still exist, so they can look an object up by its address
    // and drop it.
    for (auto& s : systems_) {
        for (GameObject* o : subtree)
            s->OnObjectDeleted(*o);
    }
    root.transform_.DetachFromParent();
    Scene* scene = root.scene_;
    if (scene == nullptr) return;
    auto& objects = scene->objects_;
    // The objects are freed here. Searching the root's scene is enough, as CreateObject and
    // MoveToScene keep a tree in one scene.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [&doomed](auto& p) { return doomed.count(p.get()) > 0; }),
                  objects.end());
}

// --- short forms ---------------------------------------------------------------------------

GameObject& CreateGameObject(std::string name, Transform* parent) {
    // Like the other short forms, this goes through Current(), which ends the process when there
    // is no Runtime.
    return Runtime::Current().CreateObject(std::move(name), parent);
}
GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return Runtime::Current().Instantiate(original, parent);
}
void Destroy(GameObject& obj) {
    Runtime::Current().Destroy(obj);
}
void DontDestroyOnLoad(GameObject& obj) {
    Runtime::Current().DontDestroyOnLoad(obj);
}
GameObject* FindObject(std::string_view name) {
    return Runtime::Current().Find(name);
}

}  // namespace kestra::engine
