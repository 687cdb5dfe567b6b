// A list of callbacks fired by an interface element (a button's click), scene-wired or added by
// code.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kestra::engine {

// Listeners wired by the scene data are persistent: code that clears its own listeners with
// RemoveAllListeners never takes away what the scene designer wired (a click sound, say).
// Persistent listeners run first, then the ones code added, each in the order added.
class UIEvent {
  public:
    using Listener = std::function<void()>;

    UIEvent() = default;
    // Copies (an instantiated template) keep only the scene-wired listeners: what code added
    // at run time belongs to the original.
    UIEvent(const UIEvent& other) : persistent_(other.persistent_) {}
    UIEvent& operator=(const UIEvent& other) {
        persistent_ = other.persistent_;
        runtime_.clear();
        return *this;
    }

    // For scene builders.
    void AddPersistentListener(Listener fn);
    // For code.
    void AddListener(Listener fn);
    // Removes the listeners code added; scene-wired ones stay.
    void RemoveAllListeners() { runtime_.clear(); }

    int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
    int listenerCount() const { return static_cast<int>(persistent_.size() + runtime_.size()); }
    // For pictures of a scene: how many listeners the scene wired.
    std::string Describe() const { return std::to_string(persistent_.size()) + " wired"; }

    // Calls every listener. Listeners may add or remove listeners of this same event: the call
    // runs the list as it was when Invoke began.
    void Invoke() const;

  private:
    std::vector<Listener> persistent_;
    std::vector<Listener> runtime_;
};

}  // namespace kestra::engine
