/*
 * Adds a pack's gems to the balance on a tap and lets the packs bounce in turn while the shop is
 * open. Open shows the popup and starts the bounce timer through OnOpenPopup; OnClosePopup stops
 * it. The id field belongs to the bounce, while the tapped pack comes in as a parameter.
 */
#include "ui/ui_gem_shop.h"

#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/timers.h"
#include "presentation/audio_manager.h"
#include "presentation/effect_manager.h"
#include "presentation/sound_id.h"
#include "ui/base_ui.h"
#include "ui/ui_reward_gem.h"

namespace kestra {

namespace {
constexpr double kBouncePeriod = 3.5;
}  // namespace

GemPack GemPackOf(int id) {
    switch (id) {
        case 0:
            return {300, 10, 2};
        case 1:
            return {640, 20, 2};
        case 2:
            return {1260, 30, 2};
        case 3:
            return {2000, 35, 3};
        default:
            // Zero gems is how BtnBuyIap recognizes an unknown pack.
            return {0, 0, 2};
    }
}

void UIGemShop::Awake() {
    if (popup == nullptr) popup = GetComponent<BaseUI>();
}

void UIGemShop::Open() {
    if (popup != nullptr) popup->ShowPopup(true);
    OnOpenPopup();
}

void UIGemShop::OnOpenPopup() {
    // Opening twice without a close would otherwise leave two timers running, each moving the turn
    // on.
    bounce_.Dispose();
    bounce_ = engine::Timers::Every(gameObject(), kBouncePeriod, [this] {
        if (tfAnim.empty()) return;
        // The index is a scene field and the list can be shorter than it expects, so it is checked
        // before use.
        if (id < 0 || id >= static_cast<int>(tfAnim.size())) id = 0;
        engine::Transform* pack = tfAnim[id];
        if (pack == nullptr) return;
        BounceButton(*pack, [this] {
            // The turn moves on in the callback given to BounceButton; with four packs it goes 0,
            // 1, 2, 3, 0.
            if (!tfAnim.empty()) id = (id + 1) % static_cast<int>(tfAnim.size());
        });
    });
}

void UIGemShop::OnClosePopup() {
    bounce_.Dispose();
}

void UIGemShop::BtnBuyIap(int _id) {
    if (panelWait != nullptr) panelWait->SetActive(true);
    const GemPack pack = GemPackOf(_id);
    if (pack.gems > 0) {
        if (UIController::instance != nullptr) UIController::instance->ChangeGem(pack.gems);
        if (EffectManager::instance != nullptr)
            EffectManager::instance->SpawnIncomeUI(pack.kind, pack.stream);
        if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(SoundId::Sparkle);
    }
    // Also for an unknown pack: a wait panel left up would block the shop for good.
    if (panelWait != nullptr) panelWait->SetActive(false);
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(SoundId::Tap);
}

}  // namespace kestra
