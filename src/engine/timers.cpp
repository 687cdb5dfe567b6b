/*
 * Keeps timers in the order they were made and fires the due ones when Run is given the current
 * game time. Add counts delays from the time of the latest Run, and timers made inside a callback
 * wait in added_ until the pass is over. Disposal, a finished one-shot and a lost owner all meet
 * in one shared flag, and flagged timers are erased after the pass.
 */
#include "engine/timers.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/runtime.h"

namespace kestra::engine {

Disposable TimerService::Add(GameObject* owner, double delay, double period,
                             std::function<void()> fn) {
    Timer t;
    if (owner != nullptr) {
        t.owner = owner->lifeToken();
        t.hasOwner = true;
    }
    t.due = now_ + delay;
    t.period = period;
    t.fn = std::move(fn);
    t.cancelled = std::make_shared<bool>(false);
    Disposable handle(t.cancelled);
    (running_ ? added_ : timers_).push_back(std::move(t));
    return handle;
}

Disposable TimerService::Every(GameObject* owner, double period, std::function<void()> fn) {
    if (period <= 0) period = 1e-3;  // a zero period would spin for ever within one frame
    return Add(owner, period, period, std::move(fn));
}

Disposable TimerService::After(GameObject* owner, double delay, std::function<void()> fn) {
    return Add(owner, delay < 0 ? 0 : delay, 0, std::move(fn));
}

void TimerService::Run(double now) {
    now_ = now;
    running_ = true;
    for (size_t i = 0; i < timers_.size(); ++i) {
        // Re-read by index each time: a callback may add timers (they go to added_).
        while (true) {
            Timer& t = timers_[i];
            if (*t.cancelled || (t.hasOwner && t.owner.expired())) {
                *t.cancelled = true;
                break;
            }
            // The small margin absorbs rounding: three steps of 0.1 add up to slightly more than
            // 0.3 and must still fire at 0.3.
            if (t.due > now + 1e-9) break;
            std::function<void()> fn = t.period > 0 ? t.fn : std::move(t.fn);
            if (t.period > 0) {
                // Steps from the due time, not from now, so late frames cause no drift: due 1.0
                // with period 0.5 at now 2.2 fires three times and is next due at 2.5.
                t.due += t.period;
            } else {
                *t.cancelled = true;
            }
            fn();
            // A repeating timer goes round again and rechecks its flag and owner, so a callback
            // that ends either one also stops the catch-up.
            if (timers_[i].period <= 0) break;
        }
    }
    running_ = false;
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return *t.cancelled; }),
        timers_.end());
    for (Timer& t : added_)
        timers_.push_back(std::move(t));
    added_.clear();
}

Disposable Timers::Every(GameObject& owner, double period, std::function<void()> fn) {
    return Runtime::Current().timers().Every(&owner, period, std::move(fn));
}

Disposable Timers::After(GameObject& owner, double delay, std::function<void()> fn) {
    return Runtime::Current().timers().After(&owner, delay, std::move(fn));
}

}  // namespace kestra::engine
