/*
 * Keeps an ordered list of callbacks for each event and runs them synchronously when that event is
 * posted. The live dispatcher is reached through s_instance, which Instance fills on demand, Awake
 * claims for a dispatcher that arrives another way, and OnDestroy or the destructor clears.
 * Listening keeps its own copy of each registration, so RemoveAll can find the equal entry here by
 * comparison.
 */
#include "core/event_dispatcher.h"

#include "engine/game_object.h"
#include "engine/runtime.h"

namespace kestra::Observer {

EventDispatcher* EventDispatcher::s_instance = nullptr;

EventDispatcher::~EventDispatcher() {
    // A dispatcher made in a scene that never went live is deleted without OnDestroy.
    if (s_instance == this) s_instance = nullptr;
}

EventDispatcher& EventDispatcher::Instance() {
    if (s_instance == nullptr) {
        engine::Runtime& rt = engine::Runtime::Current();
        engine::GameObject& obj = rt.CreateObject(kObjectName, nullptr, rt.activeScene());
        // Published before Awake: under a builder's hold Awake comes later, and the caller
        // needs the dispatcher now.
        s_instance = &obj.AddComponent<EventDispatcher>();
    }
    return *s_instance;
}

bool EventDispatcher::HasInstance() {
    return s_instance != nullptr;
}

void EventDispatcher::Awake() {
    // A dispatcher made by Instance is already in s_instance and passes this test; a second one
    // destroys its whole game object and leaves the first in place.
    if (s_instance != nullptr && s_instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    s_instance = this;
}

void EventDispatcher::OnDestroy() {
    // A rejected duplicate must not clear the pointer to the live dispatcher.
    if (s_instance != this) return;
    ClearAllListener();
    s_instance = nullptr;
}

void EventDispatcher::RegisterListener(EventID eventID, Callback callback) {
    _listeners[eventID].push_back(std::move(callback));
}

void EventDispatcher::PostEvent(EventID eventID, const std::any& param) {
    auto it = _listeners.find(eventID);
    if (it == _listeners.end()) return;
    if (it->second.empty()) {
        _listeners.erase(it);
        return;
    }
    // Handlers may post, register and remove; none of that touches this delivery.
    const std::vector<Callback> snapshot = it->second;
    // If the first handler removes the second, the second still runs in this post, so its listener
    // object must stay alive until the loop ends.
    for (const Callback& callback : snapshot)
        callback(param);
}

void EventDispatcher::RemoveListener(EventID eventID, const Callback& callback) {
    auto it = _listeners.find(eventID);
    if (it == _listeners.end()) return;
    std::vector<Callback>& list = it->second;
    // The test reads i before decrementing it, so three entries are visited as 2, 1, 0 and an
    // empty list is skipped without the unsigned index wrapping into the body.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == callback) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void EventDispatcher::ClearAllListener() {
    _listeners.clear();
}

size_t EventDispatcher::ListenerCount(EventID eventID) const {
    auto it = _listeners.find(eventID);
    return it == _listeners.end() ? 0 : it->second.size();
}

void Listening::On(EventID eventID, Callback callback) {
    // Passes a copy, because the next line moves callback into items_; swapping the two would
    // register an emptied handler.
    EventDispatcher::Instance().RegisterListener(eventID, callback);
    items_.emplace_back(eventID, std::move(callback));
}

void Listening::RemoveAll() {
    if (EventDispatcher::HasInstance()) {
        EventDispatcher& bus = EventDispatcher::Instance();
        for (size_t i = items_.size(); i-- > 0;)
            bus.RemoveListener(items_[i].first, items_[i].second);
    }
    items_.clear();
}

}  // namespace kestra::Observer
