// BaseFarm: the one-second countdown and the position-keyed save every timed farm object shares.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/text_format.h"
#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra {

// Fields, plots, pens, trees and machines derive from this. Their saved state lives under keys
// made of a key name and the object's world x and z, read afresh at every call, so an object
// that moved saves under its new place.
class BaseFarm : public engine::Component {
    KESTRA_FIELDS(time, timeMax)
  public:
    // Seconds left on the running countdown (0 after completion). Speed-ups write it directly.
    float time = 0.0f;
    // Duration given to the last start.
    float timeMax = 0.0f;
    // The repeating one-second timer of the running countdown; disposing it cancels it.
    engine::Disposable CountDownTime;

    BaseFarm() = default;
    ~BaseFarm() override;

    // Counts `_timeMax` down by exactly one per second of game time, the first tick one second
    // from now. `_startCountdown` runs first (may be empty); `_actionReduce` runs after every
    // tick with `time` already lowered (may be empty); at time <= 0 the time is set to 0, the
    // timer disposed and `_complete` called. A countdown still running is cancelled first, so
    // an object never has two. The full time goes on the save at once (under SavedTimeKey), so
    // a game closed before the first tick finds the countdown where it started.
    void StartCountDownTime(float _timeMax, std::function<void()> _complete,
                            std::function<void()> _startCountdown = {},
                            std::function<void()> _actionReduce = {});
    bool CountdownRunning() const { return CountDownTime.IsActive(); }
    // Lowers the running countdown by `seconds` at once, as one long tick: the tick callback
    // runs once, and at or below 0 the countdown completes. Nothing when no countdown runs.
    void AdvanceCountdown(float seconds);
    // The gem and video shortcuts: the running countdown completes at the next tick. The gems
    // that go with it (`gemChange`: a price paid is negative, a video's gift positive) and the
    // shortened time reach the save in one transaction, so a process killed between them
    // neither takes the gems without the shortening nor shortens without the payment. A price
    // (a negative change) is taken only from a countdown with more than its last second to go.
    void FinishAtNextTick(double gemChange = 0.0);

    // Back from the background, the wall time the game did not run is taken off the countdown
    // as a restart takes it (fields, pens and machines; see ClockIn).
    void OnApplicationPause(bool paused) override;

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
    // Whole seconds since the exit time this object found on its first frame (0 when none was
    // saved): what a resumed countdown takes off its saved remaining time. Time that ran
    // backwards (the clock set back) counts as none, so it never lengthens a countdown.
    int OfflineSeconds() const;
    // The countdown a saved remaining time resumes with after `offline` seconds: never longer
    // than the product's full time `full` (when known), whatever the save holds.
    static float ResumedSeconds(float saved, int offline, float full);
    // One step on mission `id` (the mission panel counts it when it is the current one).
    static void PostMission(int id);

    // An action offered in state `from` acts only while the object is still in it: a second
    // press that comes before the panel caught up, or an offer left on the panel, finds the
    // state moved on and does nothing (one log line). Every action acts once per state.
    template <class S, size_t N>
    bool ActsFrom(S now, S from, const EnumName<S> (&names)[N], std::string_view action) const {
        if (now == from) return true;
        LogNotActed(action, EnumToName(names, now));
        return false;
    }

  protected:
    // Fields, pens and machines resume their countdowns from the exit time: they call this on
    // their first frame. From then until the object goes, the farm counts as running for the
    // exit time (UIController), a resume from the background reaches TakeTimeAway, and
    // OfflineSeconds counts from the exit time read now, whatever is written later.
    void ClockIn();
    // What a resume after `seconds` away does to this object: by default the running countdown
    // takes them off, as at a restart.
    virtual void TakeTimeAway(float seconds);
    // The position key name the remaining time of the running countdown is saved under.
    virtual const char* SavedTimeKey() const { return nullptr; }

  private:
    void Tick(float seconds);
    void LogNotActed(std::string_view action, std::string_view state) const;
    void SaveInt(std::string_view key, int value);
    void SaveFloat(std::string_view key, float value);
    void SaveString(std::string_view key, std::string_view value);
    void IgnoreSave(std::string_view key);

    std::function<void()> complete_;
    std::function<void()> reduce_;
    // Set by ClockIn.
    bool clockedIn_ = false;
    std::string exitTime_;
    // Wall and game time at the pause, while the app is in the background.
    bool paused_ = false;
    double pausedWall_ = 0.0;
    double pausedGame_ = 0.0;
};

}  // namespace kestra
