/*
 * Shows a popup when the OnRewardGem event arrives and pays gems from the callback handed to
 * openVideo. The event is heard only between OnEnable and OnDisable. Opening fills the texts and
 * starts a timer that keeps bouncing the button until OnClosePopup stops it.
 */
#include "ui/ui_reward_gem.h"

#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "host/constant.h"
#include "presentation/effect_manager.h"
#include "presentation/localization_manager.h"
#include "ui/base_ui.h"

namespace kestra {

namespace {
// Longer than the bounce's two 0.5 s halves, so one bounce has ended well before the next begins.
constexpr double kBouncePeriod = 3.5;
constexpr int kKindGem = 2;
constexpr int kGemStream = 5;
}  // namespace

void BounceButton(engine::Transform& button, std::function<void()> done) {
    engine::DOScale(button, 1.1f, 0.5f)
        .SetEase(engine::Ease::OutBounce)
        .OnComplete([&button, done = std::move(done)] {
            // Started from the first tween's completion, so the two never pull on the scale at
            // once; done runs after both, about 1 s in.
            engine::DOScale(button, 1.0f, 0.5f).OnComplete(done);
        });
}

void UIRewardGem::Awake() {
    if (popup == nullptr) popup = GetComponent<BaseUI>();
    if (txtGem != nullptr) txtGem->text = "+20";
}

void UIRewardGem::OnEnable() {
    listening_.On<EventID::OnRewardGem>(this, &UIRewardGem::OnRewardGem);
}

void UIRewardGem::OnDisable() {
    listening_.RemoveAll();
}

void UIRewardGem::OnRewardGem() {
    if (popup != nullptr) popup->ShowPopup(true);
    // The opening handler runs with the showing: nothing else opens this popup.
    OnOpenPopup();
}

void UIRewardGem::OnOpenPopup() {
    // A repeated event while the popup is open replaces the timer instead of adding a second one.
    bounce_.Dispose();
    bounce_ = engine::Timers::Every(gameObject(), kBouncePeriod, [this] {
        if (btnAds != nullptr) BounceButton(*btnAds);
    });
    if (title != nullptr) title->text = LocalizationManager::Phrase("label_reward");
    if (btnAdsText != nullptr) btnAdsText->text = LocalizationManager::Phrase("btn_get_free");
    if (txtGem != nullptr) txtGem->text = "+20";
}

void UIRewardGem::OnClosePopup() {
    bounce_.Dispose();
}

void UIRewardGem::ButtonAds() {
    const int amount = gem;
    if (Constant::instance != nullptr) {
        // Captures the amount alone, not this component, so the payout does not depend on the
        // popup, which is hidden right below.
        Constant::instance->openVideo([amount] {
            if (UIController::instance != nullptr) UIController::instance->ChangeGem(amount);
            if (EffectManager::instance != nullptr) {
                EffectManager::instance->SpawnIncomeUI(kKindGem, kGemStream);
                EffectManager::instance->SpawnIncomeTextUI(kKindGem, amount);
            }
        });
    }
    if (popup != nullptr) popup->HidePopup(true);
}

}  // namespace kestra
