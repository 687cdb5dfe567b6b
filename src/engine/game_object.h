// A scene object: name, tag, active flags, a transform and the components that give it behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"

namespace kestra::engine {

class Scene;

class GameObject {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    // Own flag, and whether this object and every ancestor are active (and it is in a live scene).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->callbacks_ = CallbacksOf<T>();
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyed_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first; hidden objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_) {
            if (T* t = GetComponent<T>()) return t;
        }
        for (Transform* child : transform_.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The ComponentCallback flags any of its components overrides, so a callback none of them
    // listens to skips the object.
    uint32_t callbacks() const { return callbacks_; }

    // Marked by Destroy; the object goes away at the end of the frame.
    bool destroyed() const { return destroyed_; }
    // Weak token that expires when the object is deleted: timers and tweens hold it.
    std::weak_ptr<void> lifeToken() const { return life_; }

  private:
    friend class Runtime;
    friend class Scene;
    friend class Transform;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy_) {
            for (T* t : GetComponents<T>())
                out.push_back(t);
        }
        for (Transform* child : transform_.children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    void AttachComponent(std::unique_ptr<Component> component);
    void RefreshCallbacks();
    // Recomputes activeInHierarchy for this subtree and runs the enable/disable callbacks.
    void RefreshActive();

    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    uint32_t callbacks_ = 0;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

// A callback that calls `fn` (with whatever arguments it gets) only while `owner` exists: for
// hosts, panels and other objects' timers that may call back after the owner is gone.
template <class F>
auto WhileAlive(const GameObject& owner, F fn) {
    return [life = owner.lifeToken(), fn = std::move(fn)](auto&&... args) {
        if (!life.expired()) fn(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace kestra::engine
