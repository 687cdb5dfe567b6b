/*
 * Draws the HUD from the saved values and switches its button groups around scene loads. Awake
 * hands this object to UIController and its icons to EffectManager; Start draws the first values,
 * and the listeners added in OnEnable redraw them on change. Experience takes another path: the
 * rule reports through onProgress, which ends in ShowLevelProgress. When a load starts, the
 * buttons are hidden, and once the loading screen has closed, the group of the current place is
 * shown.
 */
#include "ui/ui_main.h"

#include "core/currency_manager.h"
#include "core/data_manager.h"
#include "core/experience_rule.h"
#include "core/game_state_manager.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/effect_manager.h"
#include "ui/base_ui.h"

namespace kestra {

using Observer::Callback;

void UIMain::Awake() {
    if (UIController::instance != nullptr) UIController::instance->UIMain = this;
    ReferenceRule();
    HudTargets targets;
    // OnDestroy passes this same pointer to ClearHudTargets.
    targets.owner = this;
    targets.gold = iconGold;
    targets.exp = iconExp;
    targets.gem = iconGem;
    targets.store = storeHouse;
    targets.layer = transform().parent();
    // The callback captures the store pointer alone, not the HUD, and looks for the panel when it
    // is called.
    engine::RectTransform* store = storeHouse;
    targets.showStore = [store] {
        if (store == nullptr) return;
        if (BaseUI* panel = store->GetComponent<BaseUI>()) panel->ShowPopup(false);
    };
    EffectManager::SetHudTargets(std::move(targets));
}

void UIMain::OnDestroy() {
    // The targets point at this HUD's icons, so they must not outlive it in the effect manager.
    EffectManager::ClearHudTargets(this);
}

void UIMain::ReferenceRule() {
    if (experienceRule == nullptr) experienceRule = GetComponent<ExperienceRule>();
    // A hook that is already set stays as it is. That makes it fine to call this from Awake, Start
    // and OnChangeExp, and a rule that turns up late is still connected.
    if (experienceRule != nullptr && !experienceRule->onProgress) {
        experienceRule->onProgress = [this](float exp, float need, int level) {
            ShowLevelProgress(exp, need, level);
        };
    }
}

void UIMain::OnEnable() {
    // Experience comes in through the rule (it listens to OnChangeExp itself), so the HUD
    // only draws what the rule reports.
    listening_.On<EventID::OnChangeGold>(this, &UIMain::OnChangeGold);
    listening_.On<EventID::OnChangeGem>(this, &UIMain::OnChangeGem);
    listening_.On<EventID::OnChangeMainUI>(this, &UIMain::OnChangeMainUI);
    listening_.On<EventID::OnChangeProduct>(this, &UIMain::OnChangeProduct);
    listening_.On<EventID::OnChangeTutorial>(this, &UIMain::OnChangeTutorial);
    listening_.On<EventID::OnShowLoading>(this, &UIMain::OnShowLoading);
    listening_.On<EventID::OnAnimationEndLoading>(this, &UIMain::OnAnimationEndLoading);
}

void UIMain::OnDisable() {
    // Pairs with OnEnable, so that switching the HUD off and on does not leave a second set of
    // listeners.
    listening_.RemoveAll();
}

void UIMain::Start() {
    if (popup == nullptr) popup = GetComponent<BaseUI>();
    // Makes up for a controller that did not exist yet in Awake; a HUD that is already registered
    // is not replaced.
    if (UIController::instance != nullptr && UIController::instance->UIMain == nullptr)
        UIController::instance->UIMain = this;
    dataManager = DataManager::instance;
    ReferenceRule();
    RefreshGem();
    RefreshGold();
    // The rule draws the bar from its own first frame; without one the saved values are shown
    // as they stand.
    if (experienceRule == nullptr && dataManager != nullptr) {
        // Without a table row the need is passed on as 0, so the helpers behind ShowLevelProgress
        // are called with that value too.
        const levelUp* row = dataManager->LevelRow(PlayerPrefSave::LevelCurrent());
        ShowLevelProgress(PlayerPrefSave::ExpCurrent(), row != nullptr ? row->expNeed : 0.0f,
                          PlayerPrefSave::LevelCurrent());
    }
    // Hidden by scale, not by SetActive: the scene load and the group switch turn HUD objects
    // active again, and a zero scale outlasts that.
    if (PlayerPrefSave::RemoveAds() != 0 && btnRemoveAds != nullptr)
        btnRemoveAds->transform().SetLocalScale(engine::Vector3(0, 0, 0));
    if (objTestButtons != nullptr)
        objTestButtons->SetActive(dataManager != nullptr && dataManager->testDataa);
}

void UIMain::RefreshGold() {
    const double gold = PlayerPrefSave::Gold();
    // The log gets the plain number, while the label gets the form that Convert makes for display.
    engine::Debug::Log("Gold: " + DoubleText(gold));
    if (txtGold != nullptr) txtGold->text = CurrencyManager::Convert(gold);
}

void UIMain::RefreshGem() {
    if (txtGem != nullptr) txtGem->text = CurrencyManager::Convert(PlayerPrefSave::Gem());
}

void UIMain::OnChangeGold() {
    RefreshGold();
}

void UIMain::OnChangeGem() {
    RefreshGem();
}

void UIMain::OnChangeExp(float gain) {
    // The experience, a level gained and the level's rewards reach the save together.
    engine::StoreBatch together(engine::Services::Store());
    ReferenceRule();
    if (experienceRule != nullptr) experienceRule->OnChangeExp(gain);
}

void UIMain::ShowLevelProgress(float expCurrent, float need, int level) {
    if (imgFillLevel != nullptr) imgFillLevel->SetFillAmount(ExpFillFraction(expCurrent, need));
    if (txtExpLevel != nullptr) txtExpLevel->text = ExpProgressText(expCurrent, need);
    if (txtLevel != nullptr) txtLevel->text = LevelText(level);
}

void UIMain::OnChangeMainUI(bool show) {
    if (popup == nullptr) return;
    if (show) {
        popup->ShowPopup(true);
    } else {
        popup->HidePopup(true);
    }
}

void UIMain::OnChangeTutorial() {
    // The tutorial objects stay hidden up to and including mission 8 and appear from mission 9 on.
    const bool done = PlayerPrefSave::IdMissionCurrent() > 8;
    for (engine::GameObject* obj : AllUITutorial) {
        if (obj != nullptr) obj->SetActive(done);
    }
}

void UIMain::OnShowLoading(const MessageUILoading& msg) {
    // The "hide" post is ignored on purpose: buttons come back in OnAnimationEndLoading, after the
    // percentage routine has closed the screen.
    if (!msg.isShow) return;
    for (engine::GameObject* o : AllButtonUI) {
        if (o != nullptr) o->SetActive(false);
    }
}

void UIMain::OnAnimationEndLoading() {
    // The finished load has shown every group under "UIMain" (SceneController), so the set of
    // the other place is hidden again here: the farm's buttons must not work in the decor room.
    const GameState state = GameStateManager::CurrentState();
    auto showSets = [](const std::vector<engine::GameObject*>& shown,
                       const std::vector<engine::GameObject*>& hidden) {
        // Hiding goes first, so an object listed in both groups ends up shown.
        for (engine::GameObject* o : hidden) {
            if (o != nullptr) o->SetActive(false);
        }
        for (engine::GameObject* o : shown) {
            if (o != nullptr) o->SetActive(true);
        }
    };
    if (state == GameState::SceneFarm) {
        showSets(UIFarm, UIDecor);
        // This has to follow showSets, which may just have shown farm objects that the tutorial
        // still holds back; the other way round they would stay visible.
        OnChangeTutorial();
    } else if (state == GameState::SceneDecorRoom) {
        showSets(UIDecor, UIFarm);
    }
}

void UIMain::btnDeco() {
    // The action panel closes first, so no offer of the farm stays up over the decor room.
    MessageUIAction close;
    close.isShow = false;
    Observer::Post<EventID::OnShowUIAction>(close);
    // The state change is what sets the scene swap going: SceneController listens for it and loads
    // the room.
    GameStateManager::SceneDecoRoom();
}

void UIMain::BtnRemoveAds() {
    // The saved flag keeps the button away later too, since Start reads it and applies the same
    // zero scale.
    PlayerPrefSave::SetRemoveAds(1);
    if (btnRemoveAds != nullptr) btnRemoveAds->transform().SetLocalScale(engine::Vector3(0, 0, 0));
}

void UIMain::TestExp() {
    // The flag is checked here as well as in Start, so a call that does not come from the hidden
    // test buttons has no effect either.
    if (DataManager::instance == nullptr || !DataManager::instance->testDataa) return;
    const levelUp* row = DataManager::instance->LevelRow(PlayerPrefSave::LevelCurrent());
    if (row == nullptr) return;
    // Half of the level's need is posted, so for a need of 200 one tap gives 100 and two taps make
    // up the whole level. It goes out as an event and so takes the same way through the rule as
    // experience earned in play.
    Observer::Post<EventID::OnChangeExp>(row->expNeed * 0.5f);
}

void UIMain::TestGold() {
    if (DataManager::instance == nullptr || !DataManager::instance->testDataa) return;
    // The change goes through UIController, not straight to the label, which is redrawn when
    // OnChangeGold arrives.
    if (UIController::instance != nullptr) UIController::instance->ChangeGold(10000);
}

void UIMain::TestGem() {
    if (DataManager::instance == nullptr || !DataManager::instance->testDataa) return;
    if (UIController::instance != nullptr) UIController::instance->ChangeGem(1000);
}

}  // namespace kestra
