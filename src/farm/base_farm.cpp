/*
 * Counts a wait down on a repeating one-second timer and stores values under keys built from the
 * object's world x and z. The remaining seconds live in `time`, which other code may lower between
 * ticks, so a speed-up ends through the same completion callback as a full wait. Saves and loads
 * share one key builder, so a value is found again only while the object stands where it was
 * saved. Callers subtract the offline seconds themselves before they start a resumed countdown.
 */
#include "farm/base_farm.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/currency_manager.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/timers.h"

namespace kestra {

BaseFarm::~BaseFarm() {
    // A component removed on its own leaves its object (and the timer's owner) alive: the tick
    // must not reach a deleted component.
    CountDownTime.Dispose();
}

void BaseFarm::StartCountDownTime(float _timeMax, std::function<void()> _complete,
                                  std::function<void()> _startCountdown,
                                  std::function<void()> _actionReduce) {
    CountDownTime.Dispose();
    if (_startCountdown) _startCountdown();
    time = _timeMax;
    timeMax = _timeMax;
    CountDownTime = engine::Timers::Every(
        gameObject(), 1.0,
        [this, complete = std::move(_complete), reduce = std::move(_actionReduce)] {
            // Setting `time` to 1 from outside makes this tick reach 0 and complete. A fractional
            // start takes one more tick: 2.5 goes to 1.5, 0.5, then -0.5, which the reduce
            // callback sees before it is set to 0.
            time -= 1.0f;
            if (reduce) reduce();
            if (time <= 0.0f) {
                time = 0.0f;
                // Disposing comes before the completion callback, so a countdown started by that
                // callback survives; the other order would cancel it.
                CountDownTime.Dispose();
                if (complete) complete();
            }
        });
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

int BaseFarm::OfflineSeconds() {
    return CurrencyManager::Offline(PlayerPrefSave::TimeExit());
}

void BaseFarm::PostMission(int id) {
    Observer::EventDispatcher::Instance().PostEvent(EventID::OnUpdateMission,
                                                    MessageMission{id, 1});
}

}  // namespace kestra
