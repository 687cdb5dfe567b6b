// Animation parameters of an object (triggers, floats, bools, speed) that the renderer's
// procedural animation reads, with a record of what the game fired.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace kestra::engine {

enum class AnimatorEventKind { Trigger = 0, ResetTrigger = 1, Float = 2, Bool = 3, Speed = 4 };

const char* ToString(AnimatorEventKind kind);
std::optional<AnimatorEventKind> AnimatorEventKindFromString(std::string_view text);

// One thing the game told the animator, stamped with the frame it happened in.
struct AnimatorEvent {
    long frame = 0;
    AnimatorEventKind kind = AnimatorEventKind::Trigger;
    std::string name;  // empty for Speed
    float value = 0;   // 1 for triggers, the new value otherwise
};

class Animator : public Component {
    KESTRA_COMPONENT(Animator)
    KESTRA_FIELDS(speed_, floats_, bools_, state_)
  public:
    // Older entries are dropped beyond this, so a player setting "velocity" all session long
    // does not grow memory without end.
    static constexpr size_t kHistoryLimit = 512;

    Animator() = default;

    // A trigger starts the state of that name; it stays the current state until the next one.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Unset parameters read as 0 / false, as an animation controller without them would.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    float speed() const { return speed_; }
    void SetSpeed(float speed);

    // The last trigger fired ("" before any), and how long it has played, scaled by speed.
    const std::string& state() const { return state_; }
    float stateTime() const { return stateTime_; }
    // Total playback time, scaled by speed (idle bobbing and walk cycles run on it).
    float playbackTime() const { return playbackTime_; }
    // Times the trigger was fired since the component was made (not capped like the history).
    int TriggerCount(std::string_view name) const;

    const std::deque<AnimatorEvent>& history() const { return history_; }
    void ClearHistory() { history_.clear(); }

    void Update(float dt) override;

  private:
    void Record(AnimatorEventKind kind, std::string_view name, float value);

    float speed_ = 1.0f;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, int, std::less<>> triggerCounts_;
    std::string state_;
    float stateTime_ = 0;
    float playbackTime_ = 0;
    std::deque<AnimatorEvent> history_;
};

}  // namespace kestra::engine
