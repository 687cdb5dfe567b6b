// The trip from the farm to the decor room and back: scenes swapped behind the loading screen.
#include <gtest/gtest.h>

#include "core/game_state_manager.h"
#include "decor/ui_deco_controller.h"
#include "engine/runtime.h"
#include "engine/ui/canvas_group.h"
#include "support/states_fixture.h"
#include "ui/scene_controller.h"

namespace kestra {
namespace {

using Pelmore::DecoHouse::UIDecoController;
using testing::StatesWorld;

TEST(DecorTrip, SwapsTheFarmForTheRoomAndBack) {
    StatesWorld w("none");
    w.StartToFarm();
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::SceneFarm);
    ASSERT_NE(UIDecoController::instance, nullptr);
    engine::CanvasGroup* screen = UIDecoController::instance->canvasGroup;
    EXPECT_EQ(screen->alpha, 0.0f);

    const size_t closings = w.log.animEnd.size();
    GameStateManager::SceneDecoRoom();
    w.world.Frames(1);
    // The farm goes at once, not waited for; the room follows behind the screen.
    EXPECT_FALSE(w.SceneLoaded("SceneFarm"));
    EXPECT_EQ(screen->alpha, 1.0f);
    EXPECT_TRUE(screen->interactable);
    EXPECT_TRUE(UIDecoController::instance->isOpening);
    ASSERT_TRUE(w.RunUntil([&] { return w.log.animEnd.size() > closings; }, 10));
    EXPECT_TRUE(w.SceneLoaded("SceneDecorRoom"));
    EXPECT_EQ(w.ActiveScene(), "SceneDecorRoom");
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneDecorRoom);
    // The open panel shows the room through its "open" camera.
    w.world.Frames(1);
    EXPECT_TRUE(engine::FindObject("CamOpen"));
    EXPECT_FALSE(engine::FindObject("CamClose"));

    UIDecoController::instance->BackToFarm();
    w.world.Frames(1);
    EXPECT_FALSE(w.SceneLoaded("SceneDecorRoom"));
    EXPECT_EQ(screen->alpha, 0.0f);
    ASSERT_TRUE(w.RunUntil([&] { return w.log.animEnd.size() > closings + 1; }, 10));
    EXPECT_TRUE(w.SceneLoaded("SceneFarm"));
    EXPECT_EQ(w.ActiveScene(), "SceneFarm");
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneFarm);
    EXPECT_EQ(GameStateManager::LastState(), GameState::SceneDecorRoom);

    // Left open, the panel closes on the next visit.
    GameStateManager::SceneDecoRoom();
    EXPECT_FALSE(UIDecoController::instance->isOpening);
}

TEST(DecorTrip, ASecondControllerRemovesItself) {
    StatesWorld w("none");
    w.Boot();
    SceneController* first = SceneController::Instance;
    ASSERT_NE(first, nullptr);
    engine::GameObject& extra = engine::CreateGameObject("SceneController2");
    extra.AddComponent<SceneController>();
    w.world.Frames(1);
    EXPECT_EQ(SceneController::Instance, first);
    EXPECT_EQ(engine::FindObject("SceneController2"), nullptr);
    // Only the first one reacts: one farm load for one state change.
    GameStateManager::SceneFarm();
    w.world.Frames(1);
    EXPECT_EQ(w.log.shown.size(), 1u);
}

}  // namespace
}  // namespace kestra
