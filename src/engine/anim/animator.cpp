/*
 * Keeps the animation parameters the game sets and advances two clocks scaled by speed; it draws
 * nothing itself. The setters store their value and pass it to Record, which stamps it with the
 * frame number and keeps a limited history. Floats, bools and speed are recorded only when they
 * change, triggers every time.
 */
#include "engine/anim/animator.h"

#include <iterator>

#include "engine/runtime.h"

namespace kestra::engine {
namespace {

// Must stay in the order of the enum's values: one conversion indexes this table by kind, the
// other casts the index back.
constexpr const char* kKindNames[] = {"Trigger", "ResetTrigger", "Float", "Bool", "Speed"};

long CurrentFrame() {
    // Without a running runtime, events are stamped with frame 0.
    return Runtime::HasCurrent() ? Runtime::Current().frameCount() : 0;
}

}  // namespace

const char* ToString(AnimatorEventKind kind) {
    const int i = static_cast<int>(kind);
    if (i < 0 || i >= static_cast<int>(std::size(kKindNames))) return "Trigger";
    return kKindNames[i];
}

std::optional<AnimatorEventKind> AnimatorEventKindFromString(std::string_view text) {
    for (int i = 0; i < static_cast<int>(std::size(kKindNames)); ++i) {
        if (text == kKindNames[i]) return static_cast<AnimatorEventKind>(i);
    }
    return std::nullopt;
}

void Animator::SetTrigger(std::string_view name) {
    state_ = std::string(name);
    // Firing the current state's trigger again also restarts its time.
    stateTime_ = 0;
    auto it = triggerCounts_.find(name);
    if (it == triggerCounts_.end()) {
        triggerCounts_.emplace(std::string(name), 1);
    } else {
        ++it->second;
    }
    Record(AnimatorEventKind::Trigger, name, 1);
}

void Animator::ResetTrigger(std::string_view name) {
    // Only recorded: the current state, its time and the trigger count stay as they are.
    Record(AnimatorEventKind::ResetTrigger, name, 0);
}

void Animator::SetFloat(std::string_view name, float value) {
    auto it = floats_.find(name);
    if (it == floats_.end()) {
        // A first write is recorded even if it is 0, the value an unset parameter reads as.
        floats_.emplace(std::string(name), value);
    } else {
        // The same value every frame is no news; only changes go into the record.
        if (it->second == value) return;
        it->second = value;
    }
    Record(AnimatorEventKind::Float, name, value);
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end()) {
        bools_.emplace(std::string(name), value);
    } else {
        if (it->second == value) return;
        it->second = value;
    }
    Record(AnimatorEventKind::Bool, name, value ? 1.0f : 0.0f);
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::SetSpeed(float speed) {
    if (speed == speed_) return;
    speed_ = speed;
    Record(AnimatorEventKind::Speed, "", speed);
}

int Animator::TriggerCount(std::string_view name) const {
    auto it = triggerCounts_.find(name);
    return it == triggerCounts_.end() ? 0 : it->second;
}

void Animator::Update(float dt) {
    stateTime_ += dt * speed_;
    // Unlike stateTime_, this is not reset by a trigger, so cycles running on it do not jump.
    playbackTime_ += dt * speed_;
}

void Animator::Record(AnimatorEventKind kind, std::string_view name, float value) {
    // Dropping the oldest before adding keeps the size at kHistoryLimit or below.
    if (history_.size() >= kHistoryLimit) history_.pop_front();
    history_.push_back(AnimatorEvent{CurrentFrame(), kind, std::string(name), value});
}

}  // namespace kestra::engine
