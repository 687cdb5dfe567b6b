/*
 * Offers gold scaled to the player's level when the OnRewardGold event arrives, and pays it from
 * the callback handed to openVideo. Opening must come before the button press, because it computes
 * the amount that ButtonAds later reads. It also starts the repeating button bounce, which
 * OnClosePopup stops.
 */
#include "ui/ui_reward_gold.h"

#include "core/currency_manager.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/timers.h"
#include "engine/ui/text.h"
#include "host/constant.h"
#include "presentation/effect_manager.h"
#include "ui/base_ui.h"
#include "ui/ui_reward_gem.h"

namespace kestra {

namespace {
constexpr double kBouncePeriod = 3.5;
constexpr float kGoldPerLevel = 250.0f;
constexpr int kKindGold = 0;
}  // namespace

void UIRewardGold::Awake() {
    if (popup == nullptr) popup = GetComponent<BaseUI>();
}

void UIRewardGold::OnEnable() {
    listening_.On<EventID::OnRewardGold>(this, &UIRewardGold::OnRewardGold);
}

void UIRewardGold::OnDisable() {
    listening_.RemoveAll();
}

void UIRewardGold::OnRewardGold() {
    if (popup != nullptr) popup->ShowPopup(true);
    // The opening handler runs with the showing: nothing else opens this popup.
    OnOpenPopup();
}

void UIRewardGold::OnOpenPopup() {
    bounce_.Dispose();
    bounce_ = engine::Timers::Every(gameObject(), kBouncePeriod, [this] {
        if (btnAds != nullptr) BounceButton(*btnAds);
    });
    // Worked out anew at each opening, replacing any value from the scene data: level 4 offers 4 ×
    // 250 = 1000.
    gold = static_cast<float>(PlayerPrefSave::LevelCurrent()) * kGoldPerLevel;
    if (txtGold != nullptr) txtGold->text = CurrencyManager::Convert(gold);
}

void UIRewardGold::OnClosePopup() {
    bounce_.Dispose();
}

void UIRewardGold::ButtonAds() {
    // Without the video host nothing is paid and the popup stays open.
    if (Constant::instance == nullptr) return;
    // The amount offered is the amount paid, whatever the level is when the video ends.
    const float amount = gold;
    Constant::instance->openVideo([this, amount] {
        if (UIController::instance != nullptr) UIController::instance->ChangeGold(amount);
        // Hidden here rather than at the press, so the offer stays up until the callback runs.
        if (popup != nullptr) popup->HidePopup(true);
        if (EffectManager::instance != nullptr)
            EffectManager::instance->SpawnIncomeTextUI(kKindGold, amount);
    });
}

}  // namespace kestra
