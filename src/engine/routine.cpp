/*
 * Builds routines as flat step lists and runs them with a program counter. The builder methods
 * append steps, and loops become jumps to step indices. Start runs a routine at once with the time
 * and frame of the latest Run, and each later Run resumes it at the step where it waits. The
 * handle from Start shares the cancelled flag that Advance tests before each step.
 */
#include "engine/routine.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/runtime.h"

namespace kestra::engine {

Routine& Routine::Do(std::function<void()> fn) {
    steps_.push_back({Kind::Do, std::move(fn), {}, {}, 0, 0});
    return *this;
}

Routine& Routine::Wait(double seconds) {
    steps_.push_back({Kind::WaitSeconds, {}, {}, {}, seconds, 0});
    return *this;
}

Routine& Routine::Wait(std::function<double()> seconds) {
    steps_.push_back({Kind::WaitSeconds, {}, {}, std::move(seconds), 0, 0});
    return *this;
}

Routine& Routine::WaitFrame() {
    steps_.push_back({Kind::WaitFrame, {}, {}, {}, 0, 0});
    return *this;
}

Routine& Routine::WaitUntil(std::function<bool()> condition) {
    steps_.push_back({Kind::WaitUntil, {}, std::move(condition), {}, 0, 0});
    return *this;
}

// With the head at index 3 and a body of two steps, the test is step 3, the body 4 and 5, the jump
// back to 3 is step 6, and a false condition goes to 7.
Routine& Routine::While(std::function<bool()> condition,
                        const std::function<void(Routine&)>& body) {
    const size_t head = steps_.size();
    steps_.push_back({Kind::JumpIfNot, {}, std::move(condition), {}, 0, 0});
    Routine inner;
    // The body function runs once, now, to record its steps; it is not called again on each pass
    // of the loop.
    body(inner);
    // Jumps inside the body are relative to the body; shift them to their place here.
    for (Step& s : inner.steps_) {
        // A Loop inside the body has target 0, which becomes the body's first step, so it repeats
        // the body without testing the condition again.
        if (s.kind == Kind::Jump || s.kind == Kind::JumpIfNot) s.target += head + 1;
        steps_.push_back(std::move(s));
    }
    steps_.push_back({Kind::Jump, {}, {}, {}, 0, head});
    steps_[head].target = steps_.size();
    return *this;
}

Routine& Routine::StopIf(std::function<bool()> condition) {
    steps_.push_back({Kind::StopIf, {}, std::move(condition), {}, 0, 0});
    return *this;
}

Routine& Routine::Loop() {
    // A frame wait first, so a loop with no wait of its own cannot spin within one frame.
    steps_.push_back({Kind::WaitFrame, {}, {}, {}, 0, 0});
    // Target 0 is the first step of this routine, so control does not fall through to steps added
    // after Loop.
    steps_.push_back({Kind::Jump, {}, {}, {}, 0, 0});
    return *this;
}

Disposable RoutineService::Start(GameObject* owner, Routine routine) {
    auto r = std::make_shared<Running>();
    if (owner != nullptr) {
        // The weak token does not keep the owner alive. An empty weak pointer also counts as
        // expired, hence the separate flag for routines without an owner.
        r->owner = owner->lifeToken();
        r->hasOwner = true;
    }
    r->steps = std::make_shared<std::vector<Routine::Step>>(std::move(routine.steps_));
    r->cancelled = std::make_shared<bool>(false);
    Disposable handle(r->cancelled);
    // Listed before it runs, so a routine that finishes at once is still counted until the next
    // Run removes it.
    running_.push_back(r);
    Advance(*r, now_, frame_);
    return handle;
}

void RoutineService::Advance(Running& r, double now, long frame) {
    auto& steps = *r.steps;
    // A guard against a routine that loops without ever waiting.
    int budget = 100000;
    // When the budget runs out the routine is not ended; it goes on from the same step in the next
    // Run.
    while (!r.finished && budget-- > 0) {
        // Tested before each step, so an action that cancels the routine stops the steps after it.
        if (*r.cancelled || (r.hasOwner && r.owner.expired())) {
            r.finished = true;
            return;
        }
        if (r.pc >= steps.size()) {
            r.finished = true;
            return;
        }
        Routine::Step& s = steps[r.pc];
        switch (s.kind) {
            case Routine::Kind::Do:
                ++r.pc;
                s.action();
                break;
            case Routine::Kind::WaitSeconds:
                // A negative time means the wait has not begun. The length is computed once, on
                // arrival, and this visit returns, so even Wait(0) lasts until a later Run.
                if (r.waitUntilTime < 0) {
                    const double secs = s.seconds ? s.seconds() : s.fixedSeconds;
                    r.waitUntilTime = now + secs;
                    return;
                }
                if (now + 1e-9 < r.waitUntilTime) return;
                // Reset so that the same step can wait afresh when a loop comes back to it.
                r.waitUntilTime = -1;
                ++r.pc;
                break;
            case Routine::Kind::WaitFrame:
                if (r.waitFrame < 0) {
                    r.waitFrame = frame + 1;
                    return;
                }
                if (frame < r.waitFrame) return;
                r.waitFrame = -1;
                ++r.pc;
                break;
            case Routine::Kind::WaitUntil:
                // Tested on arrival too, so a condition that already holds costs no frame.
                if (!s.condition()) return;
                ++r.pc;
                break;
            case Routine::Kind::JumpIfNot:
                r.pc = s.condition() ? r.pc + 1 : s.target;
                break;
            case Routine::Kind::Jump:
                r.pc = s.target;
                break;
            case Routine::Kind::StopIf:
                if (s.condition()) {
                    r.finished = true;
                    return;
                }
                ++r.pc;
                break;
        }
    }
}

void RoutineService::Run(double now, long frame) {
    now_ = now;
    frame_ = frame;
    // Routines started during this pass run up to their first wait in Start and wait for the
    // next frame, so only the ones present now are advanced.
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        // The copied pointer keeps the entry reachable when an action starts another routine and
        // the vector reallocates.
        std::shared_ptr<Running> r = running_[i];
        if (!r->finished) Advance(*r, now, frame);
    }
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](const std::shared_ptr<Running>& r) {
                                      // The shared flag is set for finished routines too, so the
                                      // handle's flag also reflects a normal end.
                                      if (r->finished) *r->cancelled = true;
                                      return r->finished;
                                  }),
                   running_.end());
}

Disposable StartRoutine(GameObject& owner, Routine routine) {
    return Runtime::Current().routines().Start(&owner, std::move(routine));
}

}  // namespace kestra::engine
