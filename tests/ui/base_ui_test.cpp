// The popup frame, the HUD and the notices, played through the gameplay canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scenes/builder_kit.h"
#include "scenes/hud_builders.h"
#include "support/contrast.h"
#include "support/hud_fixture.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"
#include "ui/noti_manager.h"
#include "ui/ui_main.h"

namespace kestra::testing {
namespace {

// The tests build a whole gameplay canvas in a HudWorld, drive it by direct calls, button clicks
// or posted events, and advance its clock so that fades and moves can finish. A panel's state is
// read from its CanvasGroup: alpha is what the player sees and may lag behind during a fade, while
// interactable follows the last show or hide call at once. Panels also share the pauseControl flag
// of GameManager. FrameOf gives the frame that sits on the same object as the level-up popup.
BaseUI& FrameOf(UILevelUp* levelUp) {
    return *reinterpret_cast<engine::Component*>(levelUp)->gameObject().GetComponent<BaseUI>();
}

class PopupFrame : public ::testing::Test {
  protected:
    void SetUp() override { hud.Build(); }
    HudWorld hud;
};

// The flag is checked straight after each call, with no frame in between, so the controls freeze
// and come back at the start of a fade and not at its end.
TEST_F(PopupFrame, ControlFreezesWhileAControllingPanelIsShown) {
    // The level-up popup takes over the controls.
    BaseUI& popup = FrameOf(hud.levelUp);
    ASSERT_TRUE(popup.isChangeControl);
    EXPECT_FALSE(hud.gm->pauseControl);
    popup.ShowPopup(true);
    EXPECT_TRUE(hud.gm->pauseControl);
    popup.HidePopup(true);
    EXPECT_FALSE(hud.gm->pauseControl);
}

TEST_F(PopupFrame, InstantShowIsVisibleAndClickableAtOnceWithoutTheHost) {
    BaseUI& popup = FrameOf(hud.levelUp);
    hud.world.Advance(1.0);  // the first fade-out is over
    ASSERT_FLOAT_EQ(popup.canvasGroup->alpha, 0.0f);
    // Empties the log, so that a "changeState5" entry found later can come only from the calls
    // below.
    engine::Debug::Clear();
    // With false there is no fade: alpha is already 1 when the call returns. With true the panel
    // fades in and the host is told.
    popup.ShowPopup(false);
    EXPECT_FLOAT_EQ(popup.canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(popup.canvasGroup->interactable);
    EXPECT_TRUE(popup.canvasGroup->blocksRaycasts);
    EXPECT_FALSE(engine::Debug::Contains("changeState5"));
    // A smooth show tells the host.
    popup.HidePopup(false);
    popup.ShowPopup(true);
    EXPECT_TRUE(engine::Debug::Contains("changeState5"));
}

TEST_F(PopupFrame, HideCallbacksRunEveryTimeEvenWhenAlreadyHidden) {
    BaseUI& popup = FrameOf(hud.levelUp);
    int runs = 0;
    popup.eventHide.push_back([&runs] { ++runs; });
    popup.eventHide.push_back(nullptr);  // empty entries are skipped
    // The popup has not been shown in this test, so both hides hit a hidden panel, and each still
    // runs the list. Callbacks must therefore cope with being called more than once per opening.
    popup.HidePopup(true);
    popup.HidePopup(false);
    EXPECT_EQ(runs, 2);
}

TEST_F(PopupFrame, TheLastCallWinsOverARunningFade) {
    BaseUI& popup = FrameOf(hud.levelUp);
    // Lets the fade-out from the start of the scene end first, so the only fade left is the one
    // started below.
    hud.world.Advance(1.0);
    popup.ShowPopup(true);
    // Three frames leave the fade-in partly done, which is the state the instant hide has to
    // interrupt.
    hud.world.Frames(3);
    popup.HidePopup(false);
    // Long enough for a leftover fade to finish and show itself in alpha.
    hud.world.Advance(1.0);
    // A fade-in left running would bring back a panel that no longer takes input.
    EXPECT_FLOAT_EQ(popup.canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(popup.canvasGroup->interactable);
}

TEST_F(PopupFrame, WhatAPanelHoldsIsGivenBackOnceAtItsNextHideOrWhenItOpensAgain) {
    BaseUI& popup = FrameOf(hud.levelUp);
    std::vector<std::string> given;
    popup.ShowPopup(true);
    popup.HoldUntilHidden([&given] { given.push_back("first"); });
    // Opened again for something else: the first hold goes back before the new one is taken.
    popup.HoldUntilHidden([&given] { given.push_back("second"); });
    EXPECT_EQ(given, std::vector<std::string>{"first"});
    popup.HidePopup(true);
    popup.HidePopup(true);
    EXPECT_EQ(given, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(popup.holding());

    // A scene change hides the panels that hold something, at once; the others stay.
    BaseUI& other = *hud.hud->gameObject().GetComponent<BaseUI>();
    other.ShowPopup(false);
    popup.ShowPopup(false);
    popup.HoldUntilHidden([&given] { given.push_back("third"); });
    BaseUI::HideHoldingPanels();
    EXPECT_EQ(given.back(), "third");
    EXPECT_FLOAT_EQ(popup.canvasGroup->alpha, 0.0f);
    EXPECT_TRUE(other.canvasGroup->interactable);
}

// Hiding changes only the CanvasGroup. If the object were switched off instead, the popup could
// miss the level-up event that is meant to open it.
TEST_F(PopupFrame, HiddenPanelsStayActiveAndKeepListening) {
    BaseUI& popup = FrameOf(hud.levelUp);
    hud.world.Advance(1.0);
    EXPECT_TRUE(popup.gameObject().activeInHierarchy());
    PlayerPrefSave::SetLevelCurrent(3);
    hud.Post(EventID::OnLevelUp);
    EXPECT_TRUE(popup.canvasGroup->interactable);
}

// Unlike PopupFrame, this fixture leaves Build() to the tests, because some of them must set the
// test switch in the data before the HUD is made.
class MainHud : public ::testing::Test {
  protected:
    HudWorld hud;
    // The path is relative to the HUD's own object. Returns null when nothing is found there, so
    // the caller has to check.
    engine::GameObject* Named(const std::string& path) {
        engine::Transform* t = hud.hud->transform().Find(path);
        return t == nullptr ? nullptr : &t->gameObject();
    }
    // A fatal assertion leaves only the function it stands in, and it needs a void return type.
    // After a wrong path the calling test therefore runs on, with the failure already recorded.
    void Click(const std::string& path) {
        engine::GameObject* obj = Named(path);
        ASSERT_NE(obj, nullptr) << path;
        obj->GetComponent<engine::Button>()->onClick.Invoke();
    }
};

TEST_F(MainHud, ShowsGoldInTheShortFormatAndLevelProgress) {
    hud.Build();
    // ChangeGold adds an amount, so subtracting the current gold makes the total exactly 1234567,
    // whatever the new save starts with. The short format keeps one decimal after a comma.
    UIController::instance->ChangeGold(1234567 - PlayerPrefSave::Gold());
    EXPECT_EQ(hud.hud->txtGold->text, "1,2M");
    UIController::instance->ChangeGem(1500 - PlayerPrefSave::Gem());
    EXPECT_EQ(hud.hud->txtGem->text, "1,5K");

    // Level 1 needs 6: 2.5 shows as "2.5/6"; 30 more raise the level with the surplus kept,
    // more than level 2's need of 14, so the bar is full.
    hud.Post(EventID::OnChangeExp, 2.5f);
    EXPECT_EQ(hud.hud->txtExpLevel->text, "2.5/6");
    EXPECT_NEAR(hud.hud->imgFillLevel->fillAmount(), 2.5f / 6.0f, 1e-5f);
    EXPECT_EQ(hud.hud->txtLevel->text, "1");
    // 2.5 + 30 = 32.5, and level 1 costs 6, which leaves 26.5. That would also cover level 2's
    // need of 14, but one change of experience raises the level once, so the surplus stays on the
    // bar.
    hud.Post(EventID::OnChangeExp, 30.0f);
    EXPECT_EQ(PlayerPrefSave::LevelCurrent(), 2);
    EXPECT_EQ(hud.hud->txtLevel->text, "2");
    EXPECT_EQ(hud.hud->txtExpLevel->text, "26.5/14");
    EXPECT_FLOAT_EQ(hud.hud->imgFillLevel->fillAmount(), 1.0f);  // clamped
    EXPECT_EQ(UIController::instance->UIMain, hud.hud);
}

TEST_F(MainHud, TestButtonsDoNothingWithoutTheTestSwitch) {
    hud.data.testDataa = false;
    hud.Build();
    EXPECT_FALSE(hud.hud->objTestButtons->activeSelf());
    const double gold = PlayerPrefSave::Gold();
    const double gem = PlayerPrefSave::Gem();
    const float exp = PlayerPrefSave::ExpCurrent();
    // The handlers are called directly because their buttons are hidden. They must check the
    // switch themselves and not rely on being out of sight.
    hud.hud->TestGold();
    hud.hud->TestGem();
    hud.hud->TestExp();
    EXPECT_EQ(PlayerPrefSave::Gold(), gold);
    EXPECT_EQ(PlayerPrefSave::Gem(), gem);
    EXPECT_EQ(PlayerPrefSave::ExpCurrent(), exp);
}

TEST_F(MainHud, TestButtonsPayWithTheTestSwitch) {
    hud.data.testDataa = true;
    hud.Build();
    EXPECT_TRUE(hud.hud->objTestButtons->activeSelf());
    const double gold = PlayerPrefSave::Gold();
    Click("ButtonSets/UIFarm/TestButtons/BtnTestGold");
    EXPECT_EQ(PlayerPrefSave::Gold(), gold + 10000);
    Click("ButtonSets/UIFarm/TestButtons/BtnTestExp");
    EXPECT_FLOAT_EQ(PlayerPrefSave::ExpCurrent(), 3.0f);  // half of level 1's need of 6
}

TEST_F(MainHud, LoadingHidesTheButtonsAndTheStateDecidesTheSetShown) {
    hud.Build();
    MessageUILoading loading;
    loading.isShow = true;
    hud.Post(EventID::OnShowLoading, loading);
    // While loading, the groups of both places are hidden. Which set comes back is decided by the
    // state given when the load ends.
    for (engine::GameObject* group : hud.hud->AllButtonUI)
        EXPECT_FALSE(group->activeSelf()) << group->name();
    hud.EndLoading(GameState::SceneDecorRoom);
    EXPECT_TRUE(hud.hud->UIDecor[0]->activeSelf());
    EXPECT_FALSE(hud.hud->UIFarm[0]->activeSelf());

    hud.Post(EventID::OnShowLoading, loading);
    hud.EndLoading(GameState::SceneFarm);
    EXPECT_TRUE(hud.hud->UIFarm[0]->activeSelf());
    // A finished load (isShow false) hides nothing.
    loading.isShow = false;
    hud.Post(EventID::OnShowLoading, loading);
    EXPECT_TRUE(hud.hud->UIFarm[0]->activeSelf());
}

// A finished load shows every child of "UIMain" again (the scene controller's last step): the
// set of the other place must not stay up, or the farm's buttons work in the decor room.
TEST_F(MainHud, TheEndOfALoadHidesTheOtherPlacesButtonsEvenWhenTheLoadShowedThem) {
    hud.Build();
    // Both directions are played. A HUD that showed only its own set and did not hide the other
    // would fail in each.
    for (GameState state : {GameState::SceneDecorRoom, GameState::SceneFarm}) {
        // Puts all groups up, as the end of a load does, so that EndLoading has something to take
        // down.
        for (engine::GameObject* group : hud.hud->AllButtonUI)
            group->SetActive(true);
        hud.EndLoading(state);
        const bool farm = state == GameState::SceneFarm;
        EXPECT_EQ(hud.hud->UIFarm[0]->activeSelf(), farm);
        EXPECT_EQ(hud.hud->UIDecor[0]->activeSelf(), !farm);
    }
}

TEST_F(MainHud, TutorialPartsShowOnlyAfterTheNineMissions) {
    hud.Build();
    hud.EndLoading(GameState::SceneFarm);
    // The farm is loaded, but the saved mission is still below nine, so loading alone does not
    // bring these parts up.
    for (engine::GameObject* part : hud.hud->AllUITutorial)
        EXPECT_FALSE(part->activeSelf());
    PlayerPrefSave::SetIdMissionCurrent(9);
    // The event is enough to show the parts; no new load is needed.
    hud.Post(EventID::OnChangeTutorial);
    for (engine::GameObject* part : hud.hud->AllUITutorial)
        EXPECT_TRUE(part->activeSelf());
    // Hidden again by hand, they come back with the next farm load.
    for (engine::GameObject* part : hud.hud->AllUITutorial)
        part->SetActive(false);
    hud.EndLoading(GameState::SceneFarm);
    for (engine::GameObject* part : hud.hud->AllUITutorial)
        EXPECT_TRUE(part->activeSelf());
}

TEST_F(MainHud, DecorButtonClosesTheActionPanelThenGoesToTheDecorRoom) {
    hud.Build();
    GameStateManager::SceneFarm();
    int closesSeenBeforeSwitch = -1;
    GameStateManager::OnStateChanged.Add(this, [&](GameState current, GameState, const std::any&) {
        if (current == GameState::SceneDecorRoom) closesSeenBeforeSwitch = hud.actionCloses;
    });
    Click("ButtonSets/UIFarm/BtnDeco");
    GameStateManager::OnStateChanged.Remove(this);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneDecorRoom);
    EXPECT_EQ(closesSeenBeforeSwitch, 1);
}

TEST_F(MainHud, RemoveAdsShrinksTheButtonNowAndAfterARestart) {
    hud.Build();
    Click("ButtonSets/UIFarm/BtnRemoveAds");
    EXPECT_EQ(PlayerPrefSave::RemoveAds(), 1);
    EXPECT_EQ(hud.hud->btnRemoveAds->transform().localScale(), engine::Vector3(0, 0, 0));
    hud.world.Restart();
    hud.world.Frames(1);
    EXPECT_EQ(hud.hud->btnRemoveAds->transform().localScale(), engine::Vector3(0, 0, 0));
}

TEST_F(MainHud, CustomerPanelHidesAndShowsTheHud) {
    hud.Build();
    BaseUI& frame = *hud.hud->popup;
    hud.Post(EventID::OnChangeMainUI, false);
    // Input is cut off at once, before the fade has run, so a click during the fade cannot reach
    // the HUD.
    EXPECT_FALSE(frame.canvasGroup->interactable);
    hud.world.Advance(0.6);
    EXPECT_FLOAT_EQ(frame.canvasGroup->alpha, 0.0f);
    hud.Post(EventID::OnChangeMainUI, true);
    hud.world.Advance(0.6);
    EXPECT_FLOAT_EQ(frame.canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(frame.canvasGroup->interactable);
}

TEST(Notice, ASecondNoticeDuringTheMoveOnlyReplacesTheText) {
    HudWorld hud;
    hud.Build();
    NotiManager* noti = NotiManager::instance;
    ASSERT_EQ(noti, hud.noti);
    engine::Transform& label = noti->txtDes->transform();
    const engine::Vector3 from = noti->posFrom->position();
    const engine::Vector3 to = noti->posTo->position();
    noti->ShowNoti("first");
    EXPECT_TRUE(noti->isShowNoti);
    // Stops while the label is on its way, so its height must lie strictly between the two points.
    hud.world.Advance(0.75);
    const float halfway = label.position().y;
    EXPECT_GT(halfway, from.y);
    EXPECT_LT(halfway, to.y);
    noti->ShowNoti("second");
    EXPECT_EQ(noti->txtDes->text, "second");
    hud.world.Frames(1);
    // A restarted move would put the label back near the start. It may only have gone on upwards.
    EXPECT_GE(label.position().y, halfway);  // not sent back to the start
    // About 1.55 s have passed since the first notice. The move has ended on that notice's
    // schedule, and the flag is down so that a new notice can start.
    hud.world.Advance(0.8);
    EXPECT_FALSE(noti->isShowNoti);
    EXPECT_NEAR(label.position().y, to.y, 0.01f);
    EXPECT_NEAR(noti->txtDes->color.a, 0.0f, 1e-4f);
    // The next notice starts over, opaque, from the start point.
    noti->ShowNoti("third");
    EXPECT_NEAR(label.position().y, from.y, 0.01f);
    // Both position and opacity are checked right after the call: the label was left faded out at
    // the end point and has to be reset before it moves again.
    EXPECT_FLOAT_EQ(noti->txtDes->color.a, 1.0f);
}

// A notice usually shows over a cream panel (the gem shop, the missing-product panel): its white
// text must stand on something dark that travels and fades with it.
TEST(Notice, ReadsOverACreamPanelAllTheWayAndLeavesNothingBehind) {
    HudWorld hud;
    hud.Build();
    NotiManager* noti = hud.noti;
    ASSERT_NE(noti->imgBack, nullptr) << "nothing under the white text";
    engine::Image& plate = *noti->imgBack;
    ASSERT_EQ(plate.transform().parent(), noti->txtDes->transform().parent());
    EXPECT_LT(plate.transform().GetSiblingIndex(), noti->txtDes->transform().GetSiblingIndex());
    noti->ShowNoti("Not enough gems");
    // Before the fade starts at 1 s: at once, half way up, nearly at the fade.
    for (double step : {0.0, 0.5, 0.4}) {
        hud.world.Advance(step);
        const engine::Color under = Over(plate.color, scenes::farmhouse::kCream);
        EXPECT_GE(Contrast(noti->txtDes->color, under), 4.5);
        EXPECT_NEAR(plate.transform().position().y, noti->txtDes->transform().position().y, 0.5f);
    }
    hud.world.Advance(1.0);
    EXPECT_NEAR(plate.color.a, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace kestra::testing
