// The base of every behaviour on a scene object, with the lifecycle the engine drives (Update
// Method).
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>

namespace kestra::engine {

class GameObject;
class Transform;
class Collider;

// Old-to-new pointers of one Instantiate call; components that point inside their own
// template remap those pointers to the copy.
class ReferenceMap {
  public:
    void Add(const void* from, void* to) { map_[from] = to; }
    // Replaces `ptr` with its copy when it points inside the instantiated template.
    template <class T>
    void operator()(T*& ptr) const {
        if (ptr == nullptr) return;
        auto it = map_.find(static_cast<const void*>(ptr));
        if (it != map_.end()) ptr = static_cast<T*>(it->second);
    }

    void* Lookup(const void* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }

  private:
    std::unordered_map<const void*, void*> map_;
};

enum ComponentCallback : uint32_t {
    kCallUpdate = 1u << 0,
    kCallLateUpdate = 1u << 1,
    kCallFixedUpdate = 1u << 2,
};

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    // A disabled component gets no Update and has had OnDisable; its object may still be active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Marked by Destroy: no longer found by GetComponent, gone at the end of the frame.
    bool destroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const;

    // Lifecycle, driven by the engine. Hidden objects get none of these; timers keep running.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    virtual void LateUpdate(float /*dt*/) {}
    virtual void FixedUpdate(float /*dt*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Instantiate support: a copy of this component for a copied object (KESTRA_COMPONENT
    // writes it), and the chance to point references inside the template at the copy.
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void RemapReferences(const ReferenceMap& /*map*/) {}
    virtual const char* TypeName() const = 0;

  protected:
    // Copies keep the designer's settings (enabled flag) but none of the runtime state.
    Component(const Component& other) : enabled_(other.enabled_), callbacks_(other.callbacks_) {}

  private:
    friend class GameObject;
    friend class Runtime;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable has not
    bool destroyed_ = false;
    uint32_t callbacks_ = 0;
    int slots_[3] = {-1, -1, -1};  // places in the runtime's update, late and fixed lists
};

// Which per-frame callbacks a component type overrides, so the loop skips the others.
template <class T>
constexpr uint32_t CallbacksOf() {
    uint32_t flags = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>)
        flags |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        flags |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        flags |= kCallFixedUpdate;
    return flags;
}

}  // namespace kestra::engine

// Put in the body of every concrete component class: gives it a copy for Instantiate and a name.
#define KESTRA_COMPONENT(Type)                                                \
  public:                                                                     \
    std::unique_ptr<::kestra::engine::Component> Clone() const override {     \
        return std::unique_ptr<::kestra::engine::Component>(new Type(*this)); \
    }                                                                         \
    const char* TypeName() const override {                                   \
        return #Type;                                                         \
    }                                                                         \
                                                                              \
  private:
