// The base of every behaviour on a scene object, with the lifecycle the engine drives (Update
// Method).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/fields.h"

namespace kestra::engine {

class GameObject;
class Transform;
class Collider;
class Component;

// The empty list every component's field list starts from.
struct NoFields {
    template <class Visit, class... Self>
    static void VisitFields(Visit&&, Self&...) {}
};

// Old-to-new pointers of one Instantiate call; components that point inside their own
// template remap those pointers to the copy.
//
// A collecting map remaps nothing: it records every pointer a component shows it, null ones
// included, so a check can see which scene references a built scene left unset.
class ReferenceMap {
  public:
    // One pointer shown by a component, in the order its RemapReferences shows them.
    struct Seen {
        const Component* component;
        const char* componentType;
        // 0 for the first pointer the component shows, 1 for the next, ...
        int index;
        // Where the reference lives (inside the component or one of its lists) and what it
        // holds.
        const void* field;
        const void* pointer;
        // The reference's type, as the compiler names it (typeid).
        const char* referenceType;
        // The field's name in the component's list ("ListPosWait[1].posWait").
        std::string name;
    };

    static ReferenceMap Collecting() {
        ReferenceMap map;
        map.collecting_ = true;
        return map;
    }

    void Add(const void* from, void* to) { map_[from] = to; }
    // Replaces `ptr` with its copy when it points inside the instantiated template.
    template <class T>
    void operator()(T*& ptr) const {
        if (collecting_) {
            Record(&ptr, ptr, typeid(T*).name());
            return;
        }
        Remap(ptr);
    }
    template <class T>
    void Remap(T*& ptr) const {
        if (ptr == nullptr) return;
        auto it = map_.find(static_cast<const void*>(ptr));
        if (it != map_.end()) ptr = static_cast<T*>(it->second);
    }

    bool collecting() const { return collecting_; }
    // Collecting, from a field list: records `ptr` under its field's name.
    template <class T>
    void Named(const std::string& name, T*& ptr) const {
        Record(&ptr, ptr, typeid(T*).name(), name);
    }

    void* Lookup(const void* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }

    // Collecting: shows this map every reference `component` declares.
    void Collect(Component& component);
    const std::vector<Seen>& seen() const { return seen_; }

  private:
    void Record(const void* field, const void* ptr, const char* referenceType,
                std::string name = {}) const;

    std::unordered_map<const void*, void*> map_;
    bool collecting_ = false;
    // Only a collecting map writes these, from inside the const calls components make.
    mutable std::vector<Seen> seen_;
    Component* visiting_ = nullptr;
    mutable int nextIndex_ = 0;
};

enum ComponentCallback : uint32_t {
    kCallUpdate = 1u << 0,
    kCallLateUpdate = 1u << 1,
    kCallFixedUpdate = 1u << 2,
    kCallTriggerEnter = 1u << 3,
    kCallTriggerStay = 1u << 4,
    kCallTriggerExit = 1u << 5,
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

    // The ComponentCallback flags of the callbacks this component's type overrides.
    uint32_t callbacks() const { return callbacks_; }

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

    // Instantiate support: a copy of this component for a copied object, and the references
    // inside the template pointed at the copy; both come from the component's field list
    // (KESTRA_COMPONENT and KESTRA_FIELDS write them).
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void RemapReferences(const ReferenceMap& /*map*/) {}
    // After a copy's references point into the copy: for what a component derives from them.
    virtual void OnReferencesRemapped() {}
    virtual const char* TypeName() const = 0;
    // sizeof the concrete type, so a check can look through a component's own bytes.
    virtual std::size_t TypeSize() const = 0;
    // Every listed field with its value, for pictures of a scene and for checks.
    virtual void DescribeFields(FieldWriter& /*out*/) const {}

  protected:
    // Copies keep the designer's settings (enabled flag, listed fields) but none of the runtime
    // state.
    Component(const Component& other) : enabled_(other.enabled_), callbacks_(other.callbacks_) {}

    template <class T>
    static std::unique_ptr<Component> CloneAs(const T& from) {
        static_assert(std::is_same_v<decltype(std::declval<const T&>().KestraFieldsOwner()), T*>,
                      "a component lists its own scene fields with KESTRA_FIELDS");
        std::unique_ptr<T> copy(new T());
        Component& base = *copy;
        base.enabled_ = from.Component::enabled_;
        base.callbacks_ = from.Component::callbacks_;
        T::VisitFields(fields::Copy{}, *copy, from);
        return copy;
    }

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

inline void ReferenceMap::Collect(Component& component) {
    visiting_ = &component;
    nextIndex_ = 0;
    component.RemapReferences(*this);
    visiting_ = nullptr;
}

inline void ReferenceMap::Record(const void* field, const void* ptr, const char* referenceType,
                                 std::string name) const {
    seen_.push_back(Seen{visiting_, visiting_ != nullptr ? visiting_->TypeName() : "", nextIndex_++,
                         field, ptr, referenceType, std::move(name)});
}

// Which per-frame and trigger callbacks a component type overrides, so the loop and the
// physics step skip the others (a type that inherits an override counts as overriding).
template <class T>
constexpr uint32_t CallbacksOf() {
    uint32_t flags = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>)
        flags |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        flags |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        flags |= kCallFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter),
                                  decltype(&Component::OnTriggerEnter)>)
        flags |= kCallTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), decltype(&Component::OnTriggerStay)>)
        flags |= kCallTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), decltype(&Component::OnTriggerExit)>)
        flags |= kCallTriggerExit;
    return flags;
}

}  // namespace kestra::engine

// Put in the body of every concrete component class, with KESTRA_FIELDS after it: gives it a
// copy for Instantiate, made from its field list, and a name.
#define KESTRA_COMPONENT(Type)                                            \
  public:                                                                 \
    std::unique_ptr<::kestra::engine::Component> Clone() const override { \
        return ::kestra::engine::Component::CloneAs<Type>(*this);         \
    }                                                                     \
    const char* TypeName() const override {                               \
        return #Type;                                                     \
    }                                                                     \
    std::size_t TypeSize() const override {                               \
        return sizeof(Type);                                              \
    }                                                                     \
                                                                          \
  private:
