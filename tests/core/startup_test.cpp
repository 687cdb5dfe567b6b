// A cold start from an empty save through the advice, start and loading screens into the farm,
// and the loading screen's timing for quick and slow scenes.
#include <gtest/gtest.h>

#include "core/game_state_manager.h"
#include "core/player_pref_save.h"
#include "engine/debug_log.h"
#include "engine/runtime.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "support/states_fixture.h"
#include "ui/scene_controller.h"
#include "ui/ui_loading.h"

namespace kestra {
namespace {

using testing::StatesWorld;

float LoadingAlpha() {
    return UILoading::instance->GetComponent<engine::CanvasGroup>()->alpha;
}

TEST(ColdStart, GoesFromTheAdviceThroughTheStartButtonIntoTheFarm) {
    StatesWorld w("none");
    w.Boot();
    // "none" skips the advice: the start scene is up at once, with a first-start wallet.
    EXPECT_EQ(w.ActiveScene(), "MainUI");
    EXPECT_FALSE(w.SceneLoaded("health"));
    EXPECT_EQ(PlayerPrefSave::CountPlayGame(), 1);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 5);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), 400);
    ASSERT_NE(UILoading::instance, nullptr);
    EXPECT_EQ(LoadingAlpha(), 0.0f);
    engine::GameObject* start = engine::FindObject("BtnStart");
    ASSERT_NE(start, nullptr);

    engine::Debug::Clear();
    w.PressStart();
    EXPECT_TRUE(engine::Debug::Contains("changeState2"));
    EXPECT_FALSE(start->activeSelf());
    EXPECT_FALSE(engine::FindObject("BtnExit"));
    EXPECT_EQ(LoadingAlpha(), 1.0f);
    const double pressed = w.now();

    // The gameplay scene (0.5 s to load) stays behind the screen for 3 s.
    ASSERT_TRUE(w.RunUntil([&] { return !w.log.hidden.empty(); }, 10));
    EXPECT_GE(w.log.hidden[0] - pressed, SceneController::kMinLoadingSeconds);
    EXPECT_EQ(w.ActiveScene(), "GamePlay_Kestra");
    engine::GameObject* uiMain = engine::FindObject("UIMain");
    ASSERT_NE(uiMain, nullptr);
    for (engine::Transform* child : uiMain->transform().children())
        EXPECT_TRUE(child->gameObject().activeSelf()) << child->gameObject().name();

    // The data step ran once on the gameplay scene's first frame: LoadMain, 2 s, SceneFarm.
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadMain);
    const double loadMainAt = w.now();
    ASSERT_TRUE(
        w.RunUntil([] { return GameStateManager::CurrentState() == GameState::SceneFarm; }, 5));
    EXPECT_NEAR(w.now() - loadMainAt, 2.0, 0.1);
    EXPECT_EQ(GameStateManager::LastState(), GameState::LoadMain);

    ASSERT_TRUE(w.RunUntil([&] { return w.log.animEnd.size() >= 2; }, 20));
    EXPECT_TRUE(w.SceneLoaded("SceneFarm"));
    EXPECT_EQ(w.ActiveScene(), "SceneFarm");
    EXPECT_EQ(LoadingAlpha(), 0.0f);
    EXPECT_EQ(w.log.progressAtEnd.back(), "100%");
    // Once per load: the screen closed twice, the farm was loaded once.
    w.world.Advance(10);
    EXPECT_EQ(w.log.animEnd.size(), 2u);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneFarm);
}

TEST(ColdStart, LogoPulseStopsWhenTheScreenCloses) {
    StatesWorld w("none");
    w.StartToFarm();
    ASSERT_EQ(w.log.animEnd.size(), 2u);
    UILoading* loading = UILoading::instance;
    w.world.Advance(1.0);  // a pulse under way finishes
    const engine::Vector3 origin = loading->originScaleLogo;
    for (int i = 0; i < 4; ++i) {
        w.world.Advance(0.7);
        EXPECT_EQ(loading->logo->localScale(), origin);
    }
}

// How long the farm takes to load, and when the screen closes relative to it.
class FarmLoadTime : public ::testing::TestWithParam<float> {};

TEST_P(FarmLoadTime, ScreenStaysThreeSecondsAndClosesRightAfterTheLoad) {
    const float loadSeconds = GetParam();
    StatesWorld w("none");
    w.SetLoadTime("SceneFarm", loadSeconds);
    w.Boot();
    w.world.Advance(1.0);
    w.PressStart();
    ASSERT_TRUE(
        w.RunUntil([] { return GameStateManager::CurrentState() == GameState::SceneFarm; }, 10));
    const double farmAsked = w.now();
    ASSERT_EQ(w.log.shown.size(), 3u);  // start button, gameplay load, farm load

    // Halfway through a slow load the count waits at 100% with the screen up.
    if (loadSeconds > 5) {
        w.world.Advance(5);
        EXPECT_EQ(UILoading::instance->txtProgress->text, "100%");
        EXPECT_EQ(w.log.animEnd.size(), 1u);
        EXPECT_EQ(LoadingAlpha(), 1.0f);
    }
    ASSERT_TRUE(w.RunUntil([&] { return w.log.animEnd.size() >= 2; }, 20));
    ASSERT_EQ(w.log.hidden.size(), 2u);
    const double closed = w.log.hidden[1];
    EXPECT_GE(closed - farmAsked, SceneController::kMinLoadingSeconds);
    EXPECT_GE(closed - farmAsked, loadSeconds);
    EXPECT_LT(closed - farmAsked, std::max(3.0, static_cast<double>(loadSeconds)) + 0.2);
    EXPECT_EQ(w.log.progressAtEnd[1], "100%");
    // The count needs 100 steps of at least 0.02 s.
    EXPECT_GE(w.log.animEnd[1] - farmAsked, 2.0);
    if (loadSeconds > 5) {
        // Slow: the count was waiting; the HUD hears of it in the frame the load completed.
        EXPECT_DOUBLE_EQ(w.log.animEnd[1], closed);
    } else {
        EXPECT_GE(w.log.animEnd[1], closed);
        EXPECT_LT(w.log.animEnd[1] - farmAsked, 3.6);
    }
}

INSTANTIATE_TEST_SUITE_P(QuickAndSlow, FarmLoadTime, ::testing::Values(0.5f, 10.0f));

}  // namespace
}  // namespace kestra
