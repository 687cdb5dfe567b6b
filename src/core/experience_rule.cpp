#include "core/experience_rule.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/data_manager.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "engine/debug_log.h"

namespace kestra {

namespace {

// The need of the row that serves `level`; nullopt-like -1 when there is no level table.
float NeedOf(int level) {
    if (DataManager::instance == nullptr) return -1.0f;
    const levelUp* row = DataManager::instance->LevelRow(level);
    return row == nullptr ? -1.0f : row->expNeed;
}

// A float as its shortest plain decimal: the float's own digits (at most 7), not the binary
// tail a double would show ("0.1", not "0.100000001490116").
std::string PlainNumber(float value) {
    const std::string digits = FloatKeyText(value);
    return DoubleText(std::strtod(digits.c_str(), nullptr));
}

}  // namespace

void ExperienceRule::OnEnable() {
    listening_.On<EventID::OnChangeExp>(this, &ExperienceRule::OnChangeExp);
}

void ExperienceRule::OnDisable() {
    listening_.RemoveAll();
}

void ExperienceRule::Start() {
    AddExp(0.0f);
}

void ExperienceRule::OnChangeExp(float gain) {
    AddExp(gain);
}

void ExperienceRule::AddExp(float gain) {
    if (!std::isfinite(gain)) {
        engine::Debug::LogError("OnChangeExp: a gain that is not a number is dropped");
        return;
    }
    float need = NeedOf(PlayerPrefSave::LevelCurrent());
    if (need < 0) {
        engine::Debug::LogError("OnChangeExp: no level table, the gain is dropped");
        return;
    }
    float exp = PlayerPrefSave::ExpCurrent() + gain;
    if (!(exp >= 0)) exp = 0;  // nothing takes experience away
    // Past the largest float the sum stays the largest rather than becoming infinity.
    if (exp > std::numeric_limits<float>::max()) exp = std::numeric_limits<float>::max();
    PlayerPrefSave::SetExpCurrent(exp);
    // The top level is the last one: the experience keeps growing but no level follows.
    const int current = PlayerPrefSave::LevelCurrent();
    if (exp >= need && current < std::numeric_limits<int>::max()) {
        PlayerPrefSave::SetExpCurrent(exp - need);
        const int level = current + 1;
        PlayerPrefSave::SetLevelCurrent(level);
        need = NeedOf(level);
        // The level-up screen, its rewards and the refreshing buildings run inside this call.
        Observer::Post<EventID::OnLevelUp>();
    }
    // Read back: an OnLevelUp listener may have moved the values.
    if (onProgress) onProgress(PlayerPrefSave::ExpCurrent(), need, PlayerPrefSave::LevelCurrent());
}

float ExpFillFraction(float expCurrent, float need) {
    if (!(need > 0)) return 1.0f;
    const float fraction = expCurrent / need;
    if (!(fraction > 0)) return 0.0f;
    return fraction > 1.0f ? 1.0f : fraction;
}

std::string ExpProgressText(float expCurrent, float need) {
    return PlainNumber(expCurrent) + "/" + PlainNumber(need);
}

std::string LevelText(int level) {
    return std::to_string(level);
}

}  // namespace kestra
