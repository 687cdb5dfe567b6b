#include "farm/base_farm.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/currency_manager.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/local_clock.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/timers.h"

namespace kestra {

namespace {

// Beyond the int range Offline counts in; keeps the conversion to float defined.
constexpr double kMostSecondsAway = 2147483647.0;

}  // namespace

BaseFarm::~BaseFarm() {
    // A component removed on its own leaves its object (and the timer's owner) alive: the tick
    // must not reach a deleted component.
    CountDownTime.Dispose();
    if (clockedIn_) UIController::FarmObjectGone();
}

void BaseFarm::StartCountDownTime(float _timeMax, std::function<void()> _complete,
                                  std::function<void()> _startCountdown,
                                  std::function<void()> _actionReduce) {
    CountDownTime.Dispose();
    if (_startCountdown) _startCountdown();
    time = _timeMax;
    timeMax = _timeMax;
    complete_ = std::move(_complete);
    reduce_ = std::move(_actionReduce);
    if (const char* key = SavedTimeKey()) SaveFollowPosition(key, time);
    CountDownTime = engine::Timers::Every(gameObject(), 1.0, [this] { Tick(1.0f); });
}

void BaseFarm::AdvanceCountdown(float seconds) {
    if (CountdownRunning()) Tick(seconds);
}

void BaseFarm::FinishAtNextTick(double gemChange) {
    // A price buys one shortening: pressed again before the tick, or with nothing running, the
    // offer takes nothing.
    if (gemChange < 0.0 && (!CountdownRunning() || time <= 1.0f)) {
        LogNotActed("the gem speed-up", CountdownRunning() ? "finishing" : "idle");
        return;
    }
    engine::StoreBatch together(engine::Services::Store());
    if (gemChange != 0.0 && UIController::instance != nullptr)
        UIController::instance->ChangeGem(gemChange);
    time = 1.0f;
    if (const char* key = SavedTimeKey(); key != nullptr && CountdownRunning())
        SaveFollowPosition(key, time);
}

void BaseFarm::Tick(float seconds) {
    time -= seconds;
    if (reduce_) reduce_();
    if (time > 0.0f) return;
    time = 0.0f;
    CountDownTime.Dispose();
    // The completion may start the next countdown, which replaces the callback being run.
    std::function<void()> complete = std::move(complete_);
    complete_ = nullptr;
    if (complete) complete();
}

void BaseFarm::ClockIn() {
    if (clockedIn_) return;
    clockedIn_ = true;
    exitTime_ = UIController::FarmObjectStarted();
}

void BaseFarm::OnApplicationPause(bool paused) {
    if (!clockedIn_) return;
    const double wall = engine::Services::Clock().NowLocalSeconds();
    const double game = engine::Time::time();
    if (paused) {
        // A second pause without a resume keeps the first: the time away starts there.
        if (paused_) return;
        paused_ = true;
        // With the clock set back, the time away starts at the time already counted.
        pausedWall_ = std::max(wall, UIController::CountedUpTo());
        pausedGame_ = game;
        return;
    }
    if (!paused_) return;
    paused_ = false;
    // A phone stops the game in the background, a desktop window that lost focus keeps it
    // running: only the wall time the game did not run is away. A clock set back meanwhile
    // gives no time at all.
    const double away = std::nearbyint((wall - pausedWall_) - (game - pausedGame_));
    if (away < 1.0) return;
    TakeTimeAway(static_cast<float>(std::min(away, kMostSecondsAway)));
}

void BaseFarm::TakeTimeAway(float seconds) {
    AdvanceCountdown(seconds);
}

void BaseFarm::LogNotActed(std::string_view action, std::string_view state) const {
    engine::Debug::Log(std::string(action) + " at " + gameObject().name() +
                       " does nothing in state " + std::string(state));
}

std::string BaseFarm::KeyFollowPosition(std::string_view key) const {
    const engine::Vector3 p = transform().position();
    return PositionKey(key, p.x, p.z);
}

void BaseFarm::SaveInt(std::string_view key, int value) {
    engine::Services::Store().SetInt(KeyFollowPosition(key), value);
}

void BaseFarm::SaveFloat(std::string_view key, float value) {
    engine::Services::Store().SetFloat(KeyFollowPosition(key), value);
}

void BaseFarm::SaveString(std::string_view key, std::string_view value) {
    engine::Services::Store().SetString(KeyFollowPosition(key), value);
}

void BaseFarm::IgnoreSave(std::string_view key) {
    engine::Debug::Log("SaveFollowPosition: value of unsupported kind not saved for " +
                       KeyFollowPosition(key));
}

int BaseFarm::GetValueIntFollowPosition(std::string_view key, int defaultValue) const {
    return engine::Services::Store().GetInt(KeyFollowPosition(key), defaultValue);
}

float BaseFarm::GetValueFloatFollowPosition(std::string_view key, float defaultValue) const {
    return engine::Services::Store().GetFloat(KeyFollowPosition(key), defaultValue);
}

std::string BaseFarm::GetValueStringFollowPosition(std::string_view key,
                                                   std::string_view defaultValue) const {
    return engine::Services::Store().GetString(KeyFollowPosition(key), defaultValue);
}

int BaseFarm::GemPrice(float secondsLeft) {
    // A countdown that is not a number, or beyond the int range, prices at the bounds instead of
    // overflowing the conversion.
    if (!(secondsLeft < 60000.0f)) return std::isnan(secondsLeft) ? 1 : 1000;
    // Whole minutes are rounded down: 150 seconds cost 2 gems, while 40 seconds give 0 and are
    // raised to 1.
    const int s = static_cast<int>(std::trunc(secondsLeft));
    return std::clamp(s / 60, 1, 1000);
}

int BaseFarm::OfflineSeconds() const {
    const int seconds =
        CurrencyManager::Offline(clockedIn_ ? exitTime_ : PlayerPrefSave::TimeExit());
    return std::max(seconds, 0);
}

float BaseFarm::ResumedSeconds(float saved, int offline, float full) {
    const float left = saved - static_cast<float>(offline);
    return full > 0.0f && left > full ? full : left;
}

void BaseFarm::PostMission(int id) {
    Observer::Post<EventID::OnUpdateMission>(MessageMission{id, 1});
}

}  // namespace kestra
