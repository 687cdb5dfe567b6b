// BaseFarm: the one-second countdown and the position-keyed save every timed farm object shares.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra {

// Fields, plots, pens, trees and machines derive from this. Their saved state lives under keys
// made of a key name and the object's world x and z, read afresh at every call, so an object
// that moved saves under its new place.
class BaseFarm : public engine::Component {
  public:
    // Seconds left on the running countdown (0 after completion). Speed-ups write it directly.
    float time = 0.0f;
    // Duration given to the last start.
    float timeMax = 0.0f;
    // The repeating one-second timer of the running countdown; disposing it cancels it.
    engine::Disposable CountDownTime;

    BaseFarm() = default;
    BaseFarm(const BaseFarm& other) = default;
    ~BaseFarm() override;

    // Counts `_timeMax` down by exactly one per second of game time, the first tick one second
    // from now. `_startCountdown` runs first (may be empty); `_actionReduce` runs after every
    // tick with `time` already lowered (may be empty); at time <= 0 the time is set to 0, the
    // timer disposed and `_complete` called. A countdown still running is cancelled first, so
    // an object never has two.
    void StartCountDownTime(float _timeMax, std::function<void()> _complete,
                            std::function<void()> _startCountdown = {},
                            std::function<void()> _actionReduce = {});
    bool CountdownRunning() const { return CountDownTime.IsActive(); }

    // --- position-keyed save ---------------------------------------------------------------
    // key + x + z of the world position now.
    std::string KeyFollowPosition(std::string_view key) const;

    // Stores an int as an int, a float as a float and a text as a text; any other kind of
    // value (a double, a bool) writes nothing: callers pass states as names and flags as
    // "True"/"False".
    template <class T>
    void SaveFollowPosition(std::string_view key, const T& value) {
        using V = std::decay_t<T>;
        if constexpr (std::is_same_v<V, int>) {
            SaveInt(key, value);
        } else if constexpr (std::is_same_v<V, float>) {
            SaveFloat(key, value);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            SaveString(key, std::string_view(value));
        } else {
            IgnoreSave(key);
        }
    }
    int GetValueIntFollowPosition(std::string_view key, int defaultValue) const;
    float GetValueFloatFollowPosition(std::string_view key, float defaultValue) const;
    std::string GetValueStringFollowPosition(std::string_view key,
                                             std::string_view defaultValue) const;

    // --- rules every timed object follows ----------------------------------------------------
    // Gems to finish at once: one per whole minute left, at least 1, at most 1000.
    static int GemPrice(float secondsLeft);
    // Whole seconds since the saved exit time (0 when none was saved, negative when the clock
    // went back): what a resumed countdown takes off its saved remaining time.
    static int OfflineSeconds();
    // One step on mission `id` (the mission panel counts it when it is the current one).
    static void PostMission(int id);

  private:
    void SaveInt(std::string_view key, int value);
    void SaveFloat(std::string_view key, float value);
    void SaveString(std::string_view key, std::string_view value);
    void IgnoreSave(std::string_view key);
};

}  // namespace kestra
