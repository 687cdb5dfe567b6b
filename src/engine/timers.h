// Repeating and one-shot timers in game time, tied to an owner object and cancelled with it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/disposable.h"

namespace kestra::engine {

class GameObject;

class TimerService {
  public:
    // Calls `fn` every `period` seconds of game time, the first time one period from now,
    // until disposed or the owner is destroyed. Hiding the owner does not stop it.
    Disposable Every(GameObject* owner, double period, std::function<void()> fn);
    // Calls `fn` once, `delay` seconds from now.
    Disposable After(GameObject* owner, double delay, std::function<void()> fn);

    // Fires every timer that is due at `now`, in the order the timers were made; a repeating
    // timer several periods late fires once per period missed.
    void Run(double now);
    size_t count() const { return timers_.size(); }

  private:
    struct Timer {
        std::weak_ptr<void> owner;
        bool hasOwner = false;
        double due = 0;
        double period = 0;  // 0: one-shot
        std::function<void()> fn;
        std::shared_ptr<bool> cancelled;
    };
    Disposable Add(GameObject* owner, double delay, double period, std::function<void()> fn);

    std::vector<Timer> timers_;
    std::vector<Timer> added_;
    double now_ = 0;
    bool running_ = false;
};

// Timer calls as components write them.
struct Timers {
    static Disposable Every(GameObject& owner, double period, std::function<void()> fn);
    static Disposable After(GameObject& owner, double delay, std::function<void()> fn);
};

}  // namespace kestra::engine
