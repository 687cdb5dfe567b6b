#include "core/ui_controller.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/event_dispatcher.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/timers.h"

namespace kestra {

UIController* UIController::instance = nullptr;

namespace {

// Timed objects between their first frame and their end, over every scene of the run.
int g_farmObjects = 0;

}  // namespace

UIController::~UIController() {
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

void UIController::OnApplicationPause(bool pause) {
    if (pause) SaveExitTime();
}

void UIController::OnApplicationQuit() {
    SaveExitTime();
}

void UIController::SaveExitTime() {
    if (FarmRunning()) PlayerPrefSave::SetTimeExit(PlayerPrefSave::NowText());
}

void UIController::FarmObjectStarted() {
    ++g_farmObjects;
}

void UIController::FarmObjectGone() {
    if (g_farmObjects > 0) --g_farmObjects;
    if (g_farmObjects > 0 || instance == nullptr || !engine::Runtime::HasCurrent()) return;
    // Only a farm unloaded during play: at the quit the exit time is already written, and a
    // runtime torn down outside a frame takes nothing further.
    const engine::Runtime& runtime = engine::Runtime::Current();
    if (runtime.quitRequested() || !runtime.inFrame()) return;
    PlayerPrefSave::SetTimeExit(PlayerPrefSave::NowText());
}

bool UIController::FarmRunning() {
    return g_farmObjects > 0;
}

}  // namespace kestra
