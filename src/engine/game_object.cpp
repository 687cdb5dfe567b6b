/*
 * Decides when an object and its components are live and tells the Runtime about each change.
 * SetActive leads to RefreshActive, which carries the new state down the subtree, while
 * AttachComponent and SetEnabled handle a single component. Callbacks run in the middle of this
 * work and may change the same flags, so those are read again afterwards.
 */
#include "engine/game_object.h"

#include "engine/debug_log.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace kestra::engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    component->owner_ = this;
    callbacks_ |= component->callbacks_;
    Component& c = *component;
    components_.push_back(std::move(component));
    transform_.MarkHierarchyChanged();
    if (!activeInHierarchy_) return;
    Runtime& rt = Runtime::Current();
    // Set before the call, so a RefreshActive nested inside Awake cannot run it twice.
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && activeInHierarchy_ && !c.destroyed_) rt.ComponentWentLive(c);
}

// AttachComponent only adds bits; dropping one takes this rebuild from the components still held.
void GameObject::RefreshCallbacks() {
    callbacks_ = 0;
    for (const auto& c : components_)
        callbacks_ |= c->callbacks_;
}

void GameObject::RefreshActive() {
    Runtime& rt = Runtime::Current();
    // A root takes its scene's live state as its parent's, so one without a scene stays inactive.
    const bool parentActive = transform_.parent() == nullptr
                                  ? (scene_ != nullptr && scene_->isLive())
                                  : transform_.parent()->gameObject().activeInHierarchy_;
    // Only activation waits; hiding goes through even during a hold.
    if (rt.hold_ > 0 && !activeInHierarchy_ && activeSelf_ && parentActive) {
        // A builder is still filling in fields: come alive when the hold closes.
        rt.heldObjects_.push_back(this);
        return;
    }
    const bool now = activeSelf_ && parentActive && !destroyed_;
    // No change here means none below: a child already hidden by its own flag ends the walk when
    // its parent hides.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        // Parent first, each component Awake then OnEnable, as a scene designer expects.
        for (size_t i = 0; i < components_.size(); ++i) {
            // The component lives on the heap, so this reference survives a callback that grows
            // components_.
            Component& c = *components_[i];
            if (c.destroyed_) continue;
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            if (!activeInHierarchy_) return;  // a callback hid the object again
            if (c.enabled_ && !c.live_) rt.ComponentWentLive(c);
            if (!activeInHierarchy_) return;
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.live_) rt.ComponentWentDead(c);
        }
    }
    // Children are visited on a copy: callbacks may reparent or create children.
    const std::vector<Transform*> children = transform_.children();
    for (Transform* child : children) {
        if (child->parent() == &transform_) child->gameObject().RefreshActive();
    }
}

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored even when nothing can run yet; RefreshActive reads it once the object
    // becomes active.
    if (owner_ == nullptr || !owner_->activeInHierarchy() || destroyed_) return;
    Runtime& rt = Runtime::Current();
    if (enabled) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        if (!live_ && enabled_) rt.ComponentWentLive(*this);
    } else if (live_) {
        rt.ComponentWentDead(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ != nullptr && owner_->activeInHierarchy() && !destroyed_;
}

}  // namespace kestra::engine
