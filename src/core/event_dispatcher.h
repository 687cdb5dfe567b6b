// The event bus (Observer): components announce what happened and listeners hear it at once.
#pragma once

#include <any>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/event_id.h"
#include "engine/component.h"

namespace kestra::Observer {

// A registration: the handler to call plus who registered it. Two callbacks made separately
// from the same object and the same handler compare equal, so a listener can take back
// exactly what it registered without keeping the callback it made.
class Callback {
  public:
    using Fn = std::function<void(const std::any&)>;

    Callback() = default;

    // A member handler reading the untyped payload (tests of the bus itself); game code uses
    // the typed form below.
    template <class T, class C>
    static Callback Of(T* listener, void (C::*handler)(const std::any&)) {
        static_assert(std::is_base_of_v<C, T>, "the handler must belong to the listener");
        C* self = listener;
        return Callback(self, handler, [self, handler](const std::any& p) { (self->*handler)(p); });
    }
    template <class T, class C>
    static Callback Of(T* listener, void (C::*handler)(const std::any&) const) {
        static_assert(std::is_base_of_v<C, T>, "the handler must belong to the listener");
        C* self = listener;
        return Callback(self, handler, [self, handler](const std::any& p) { (self->*handler)(p); });
    }
    // A member handler of an event without payload: Callback::Of(this, &UIMain::OnChangeGold).
    template <class T, class C>
    static Callback Of(T* listener, void (C::*handler)()) {
        static_assert(std::is_base_of_v<C, T>, "the handler must belong to the listener");
        C* self = listener;
        return Callback(self, handler, [self, handler](const std::any&) { (self->*handler)(); });
    }

    // A member handler of event `id`, given the payload as the event declares it; posts that
    // carry something else are not heard: Callback::Of<EventID::OnChangeExp>(this, &X::OnExp).
    template <EventID id, class T, class C, class A>
    static Callback Of(T* listener, void (C::*handler)(A)) {
        static_assert(std::is_base_of_v<C, T>, "the handler must belong to the listener");
        using Payload = EventPayloadOf<id>;
        static_assert(!std::is_void_v<Payload>, "this event carries nothing: take no argument");
        static_assert(std::is_same_v<std::remove_cvref_t<A>, Payload>,
                      "the handler must take the payload its event declares");
        C* self = listener;
        return Callback(self, handler, [self, handler](const std::any& p) {
            if (const Payload* payload = std::any_cast<Payload>(&p)) (self->*handler)(*payload);
        });
    }
    // A member handler of event `id` that needs nothing of what it carries.
    template <EventID id, class T, class C>
    static Callback Of(T* listener, void (C::*handler)()) {
        return Of(listener, handler);
    }

    // Any function, identified by its owner and a key the owner chooses (one per handler).
    static Callback Keyed(const void* owner, int key, Fn fn) {
        return Callback(owner, key, std::move(fn));
    }

    void operator()(const std::any& payload) const {
        if (fn_) fn_(payload);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }

    bool operator==(const Callback& other) const {
        if (object_ != other.object_) return false;
        if ((kind_ == nullptr) != (other.kind_ == nullptr)) return false;
        if (kind_ != nullptr && *kind_ != *other.kind_) return false;
        return std::memcmp(method_, other.method_, sizeof(method_)) == 0;
    }
    bool operator!=(const Callback& other) const { return !(*this == other); }

    const void* listener() const { return object_; }

  private:
    template <class M>
    Callback(const void* object, M method, Fn fn)
        : object_(object), kind_(&typeid(M)), fn_(std::move(fn)) {
        static_assert(sizeof(M) <= sizeof(method_), "handler identity does not fit");
        std::memcpy(method_, &method, sizeof(M));
    }

    const void* object_ = nullptr;
    const std::type_info* kind_ =
        nullptr;  // the handler's type, so equal bytes of other kinds differ
    alignas(std::max_align_t) unsigned char method_[32] = {};
    Fn fn_;
};

// One live instance; made on demand by Instance(), so posting and registering never fail.
// A post calls a snapshot of the event's registrations in order, on the poster's stack: what
// a handler registers or removes counts from the next post on.
class EventDispatcher : public engine::Component {
    KESTRA_COMPONENT(EventDispatcher)
    KESTRA_FIELDS()
  public:
    static constexpr const char* kObjectName = "Singleton - EventDispatcher";

    EventDispatcher() = default;
    ~EventDispatcher() override;

    // The live dispatcher; creates "Singleton - EventDispatcher" in the active scene when none.
    static EventDispatcher& Instance();
    static bool HasInstance();

    void RegisterListener(EventID eventID, Callback callback);
    void PostEvent(EventID eventID, const std::any& param = {});
    // Takes out the most recent registration equal to callback; the list stays, maybe empty.
    void RemoveListener(EventID eventID, const Callback& callback);
    void ClearAllListener();

    // What the map holds now (an empty list is kept until the next post of its event).
    bool HasList(EventID eventID) const { return _listeners.count(eventID) != 0; }
    size_t ListenerCount(EventID eventID) const;

    void Awake() override;
    void OnDestroy() override;

  private:
    static EventDispatcher* s_instance;
    std::map<EventID, std::vector<Callback>> _listeners;
};

// The registrations a component makes while shown, so hiding takes back exactly those:
//   void OnEnable() override  { listening_.On<EventID::OnChangeGold>(this, &X::H); }
//   void OnDisable() override { listening_.RemoveAll(); }
// A copy (Instantiate) starts with nothing registered.
class Listening {
  public:
    Listening() = default;
    Listening(const Listening&) {}
    Listening& operator=(const Listening&) { return *this; }
    ~Listening() = default;

    void On(EventID eventID, Callback callback);
    // A member handler of event `id`, checked against the payload the event declares.
    template <EventID id, class T, class Handler>
    void On(T* listener, Handler handler) {
        On(id, Callback::Of<id>(listener, handler));
    }
    // Removes each registration, the latest first. A dispatcher that is gone took its
    // registrations with it, so none is made just to remove from it.
    void RemoveAll();
    bool empty() const { return items_.empty(); }

  private:
    std::vector<std::pair<EventID, Callback>> items_;
};

}  // namespace kestra::Observer

namespace kestra::Observer::EventDispatcherExtension {

// Shorthands callable from any component (`*this` or `this`); the component itself is not used.
// Listeners remove through EventDispatcher::Instance().RemoveListener (or Listening).
inline void RegisterListener(const engine::Component* /*component*/, EventID eventID,
                             Callback callback) {
    EventDispatcher::Instance().RegisterListener(eventID, std::move(callback));
}
inline void RegisterListener(const engine::Component& component, EventID eventID,
                             Callback callback) {
    RegisterListener(&component, eventID, std::move(callback));
}
inline void PostEvent(const engine::Component* /*component*/, EventID eventID,
                      const std::any& param) {
    EventDispatcher::Instance().PostEvent(eventID, param);
}
inline void PostEvent(const engine::Component& component, EventID eventID, const std::any& param) {
    PostEvent(&component, eventID, param);
}
// Posts with no payload (an empty std::any).
inline void PostEvent(const engine::Component* /*component*/, EventID eventID) {
    EventDispatcher::Instance().PostEvent(eventID);
}
inline void PostEvent(const engine::Component& component, EventID eventID) {
    PostEvent(&component, eventID);
}

}  // namespace kestra::Observer::EventDispatcherExtension

namespace kestra::Observer {

// Posts event `id` with the payload it declares (checked by the compiler).
template <EventID id>
void Post(EventPayloadOf<id> payload) {
    static_assert(!std::is_void_v<EventPayloadOf<id>>, "this event carries nothing");
    EventDispatcher::Instance().PostEvent(id, std::any(std::move(payload)));
}
template <EventID id>
void Post() {
    static_assert(std::is_void_v<EventPayloadOf<id>>, "this event needs its payload");
    EventDispatcher::Instance().PostEvent(id);
}

}  // namespace kestra::Observer

namespace kestra {
namespace EventDispatcherExtension = Observer::EventDispatcherExtension;
}  // namespace kestra
