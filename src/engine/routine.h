// Routines: step lists that wait for seconds, a frame or a condition, and stop with their owner.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/disposable.h"

namespace kestra::engine {

class GameObject;

// A routine is written as the steps it does:
//   Routine().Do(show).Wait(2).Do(load).WaitUntil([&]{ return done; }).Do(close)
// Loops: While(cond, body) repeats body while cond holds; Loop() starts over for ever.
class Routine {
  public:
    Routine& Do(std::function<void()> fn);
    Routine& Wait(double seconds);
    // Waits a number of seconds computed when the step is reached.
    Routine& Wait(std::function<double()> seconds);
    Routine& WaitFrame();
    Routine& WaitUntil(std::function<bool()> condition);
    Routine& While(std::function<bool()> condition, const std::function<void(Routine&)>& body);
    // Ends the routine here when the condition holds.
    Routine& StopIf(std::function<bool()> condition);
    Routine& Loop();

  private:
    friend class RoutineService;
    enum class Kind { Do, WaitSeconds, WaitFrame, WaitUntil, JumpIfNot, Jump, StopIf };
    struct Step {
        Kind kind;
        std::function<void()> action;
        std::function<bool()> condition;
        std::function<double()> seconds;
        double fixedSeconds = 0;
        size_t target = 0;
    };
    std::vector<Step> steps_;
};

class RoutineService {
  public:
    // Runs the routine at once up to its first wait; it then continues in later frames.
    Disposable Start(GameObject* owner, Routine routine);
    // Advances every waiting routine whose wait is over, in start order.
    void Run(double now, long frame);
    size_t count() const { return running_.size(); }

  private:
    struct Running {
        std::weak_ptr<void> owner;
        bool hasOwner = false;
        std::shared_ptr<std::vector<Routine::Step>> steps;
        size_t pc = 0;
        double waitUntilTime = -1;
        long waitFrame = -1;
        std::shared_ptr<bool> cancelled;
        bool finished = false;
    };
    // Executes steps until one waits or the routine ends.
    void Advance(Running& r, double now, long frame);

    std::vector<std::shared_ptr<Running>> running_;
    double now_ = 0;
    long frame_ = 0;
};

// Starts a routine owned by `owner` (stopped when the owner is destroyed).
Disposable StartRoutine(GameObject& owner, Routine routine);

}  // namespace kestra::engine
