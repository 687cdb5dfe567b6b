#include "core/ui_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/event_dispatcher.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/local_clock.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/timers.h"

namespace kestra {

UIController* UIController::instance = nullptr;

namespace {

// Timed objects between their first frame and their end, over every scene of the run.
int g_farmObjects = 0;
// The exit time read when the first of them started.
std::string g_farmExitTime;
// Game time when the high-water mark was last written, or when the farm started.
double g_markedAtGame = 0.0;

std::optional<double> LocalSecondsOf(const std::string& dateText) {
    if (dateText.empty()) return std::nullopt;
    const auto t = ParseDateTime(dateText);
    if (!t) return std::nullopt;
    return engine::ToLocalSeconds(*t);
}

double GameTimeNow() {
    return engine::Runtime::HasCurrent() ? engine::Time::time() : g_markedAtGame;
}

}  // namespace

UIController::~UIController() {
    // A newer controller may have taken the pointer over in its Awake, so only the current holder
    // clears it.
    if (instance == this) instance = nullptr;
}

void UIController::Awake() {
    instance = this;
}

void UIController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UIController::Start() {
    // The displays that listen by now show the saved amounts; the gem display comes a second
    // later.
    ChangeProduct(0, 0);
    ChangeGold(0);
    delayTimer_ = engine::Timers::After(gameObject(), 1.0, [this] { delay(); });
    exitTimeBeat_ = engine::Timers::Every(gameObject(), kExitTimeBeat, [this] { SaveExitTime(); });
}

void UIController::delay() {
    ChangeGem(0);
}

void UIController::ChangeGold(double _GoldChange) {
    if (!std::isfinite(_GoldChange)) {
        engine::Debug::LogError("ChangeGold refused a change of " + DoubleText(_GoldChange));
        return;
    }
    PlayerPrefSave::SetGold(WalletSum(PlayerPrefSave::Gold(), _GoldChange));
    Observer::Post<EventID::OnChangeGold>();
}

void UIController::ChangeGem(double _GemChange) {
    if (!std::isfinite(_GemChange)) {
        engine::Debug::LogError("ChangeGem refused a change of " + DoubleText(_GemChange));
        return;
    }
    PlayerPrefSave::SetGem(WalletSum(PlayerPrefSave::Gem(), _GemChange));
    Observer::Post<EventID::OnChangeGem>();
}

double UIController::WalletSum(double amount, double change) {
    const double sum = amount + change;
    if (sum < 0) return 0;
    return sum > std::numeric_limits<double>::max() ? std::numeric_limits<double>::max() : sum;
}

void UIController::ChangeProduct(int _idProduct, int _countChange) {
    PlayerPrefSave::ChangeTotalProduct(_idProduct, _countChange);
    Observer::Post<EventID::OnChangeProduct>();
}

void UIController::OnApplicationPause(bool) {
    SaveExitTime();
}

void UIController::OnApplicationQuit() {
    SaveExitTime();
}

void UIController::SaveExitTime() {
    if (FarmRunning()) WriteExitTime();
}

void UIController::WriteExitTime() {
    // One reading of the clock for both: a second reading may already be later, and the mark
    // ahead of the clock would count as a clock set back.
    const double now = engine::Services::Clock().NowLocalSeconds();
    const double counted = CountedUpTo(now);
    engine::StoreBatch together(engine::Services::Store());
    const auto exit = DateTimeText(engine::FromLocalSeconds(now));
    PlayerPrefSave::SetTimeExit(exit ? *exit : std::string());
    // The text keeps whole seconds. Ahead of the clock the mark is rounded to the nearest one,
    // and what the rounding moved counts at the next write, so a clock that stays behind loses
    // and gains nothing beat after beat.
    const auto text =
        DateTimeText(engine::FromLocalSeconds(counted > now ? std::nearbyint(counted) : counted));
    if (!text) return;
    PlayerPrefSave::SetTimeHighWater(*text);
    const auto kept = LocalSecondsOf(*text);
    g_markedAtGame = GameTimeNow() + (kept && counted > now ? *kept - counted : 0.0);
}

double UIController::CountedUpTo() {
    return CountedUpTo(engine::Services::Clock().NowLocalSeconds());
}

double UIController::CountedUpTo(double now) {
    const auto mark = LocalSecondsOf(PlayerPrefSave::TimeHighWater());
    if (!mark || now >= *mark) return now;
    return *mark + std::max(0.0, GameTimeNow() - g_markedAtGame);
}

std::string UIController::FarmObjectStarted() {
    if (g_farmObjects++ == 0) {
        g_markedAtGame = GameTimeNow();
        // A clock that ran backwards since (the exit time behind the mark) gives no time away,
        // and once put right, only the time after the mark.
        const std::string exit = PlayerPrefSave::TimeExit();
        const std::string mark = PlayerPrefSave::TimeHighWater();
        const auto exitAt = LocalSecondsOf(exit);
        const auto markAt = LocalSecondsOf(mark);
        g_farmExitTime = markAt && (!exitAt || *markAt > *exitAt) ? mark : exit;
    }
    return g_farmExitTime;
}

void UIController::FarmObjectGone() {
    if (g_farmObjects > 0) --g_farmObjects;
    if (g_farmObjects > 0 || instance == nullptr || !engine::Runtime::HasCurrent()) return;
    // Only a farm unloaded during play: at the quit the exit time is already written, and a
    // runtime torn down outside a frame takes nothing further.
    const engine::Runtime& runtime = engine::Runtime::Current();
    if (runtime.quitRequested() || !runtime.inFrame()) return;
    WriteExitTime();
}

bool UIController::FarmRunning() {
    return g_farmObjects > 0;
}

}  // namespace kestra
