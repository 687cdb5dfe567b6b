// GameManager: the instance, the pool flushed on the first frame, the level-4 sign and the
// plain control-freeze flag.
#include <gtest/gtest.h>

#include "core/event_dispatcher.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "presentation/scr_pool.h"
#include "scenes/pen_machine_builders.h"
#include "support/test_world.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"

namespace kestra {
namespace {

// Starts a GameManager in a test world at a chosen level and checks what it publishes, shows and
// clears. Start() saves the level, builds the farmer and the manager, and runs one frame, so
// checks begin after the first update. Later changes go through the save plus a posted event, or
// through BaseUI panels that set the manager's pauseControl.
class GameManagerTest : public ::testing::Test {
  protected:
    void Start(int level) {
        // Saved before the build, so the manager already finds this level when it decides about
        // the sign.
        PlayerPrefSave::SetLevelCurrent(level);
        world.Build([this] {
            // The farmer comes first because the settings take the address of its transform.
            player = &engine::CreateGameObject("Farmer");
            scenes::GameManagerSettings s;
            s.player = &player->transform();
            gm = &scenes::BuildGameManager(nullptr, s);
        });
        world.Frames(1);
    }

    testing::TestWorld world;
    engine::GameObject* player = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, PublishesItselfAndHoldsTheFarmer) {
    Start(1);
    EXPECT_EQ(GameManager::instance, gm);
    EXPECT_EQ(gm->player, &player->transform());
    EXPECT_FALSE(gm->pauseControl);
    ASSERT_NE(gm->objArrow, nullptr);
    EXPECT_FALSE(gm->objArrow->activeSelf());
    // After this gm points to a destroyed object, so the last check reads only the static
    // instance, which must not keep the old address.
    engine::Destroy(gm->gameObject());
    world.Frames(1);
    EXPECT_EQ(GameManager::instance, nullptr);
}

TEST_F(GameManagerTest, LevelFourSignStandsUntilTheLevelUpToFour) {
    Start(3);
    EXPECT_TRUE(gm->objUnlockLevel4->activeSelf());
    PlayerPrefSave::SetLevelCurrent(4);
    Observer::EventDispatcher::Instance().PostEvent(EventID::OnLevelUp);
    // No frame runs after the event, so the sign has to come down inside the event call itself.
    EXPECT_FALSE(gm->objUnlockLevel4->activeSelf());
}

TEST_F(GameManagerTest, SignIsDownFromTheStartAtLevelFour) {
    Start(4);
    EXPECT_FALSE(gm->objUnlockLevel4->activeSelf());
}

TEST_F(GameManagerTest, FirstFrameForgetsCopiesOfAnEarlierScene) {
    world.Build([] {
        engine::GameObject& templ = engine::CreateGameObject("Template");
        SCR_Pool::GetFreeObject(templ);
    });
    // Without an entry to begin with, the final check would pass on a pool that was never filled.
    ASSERT_FALSE(SCR_Pool::entries().empty());
    world.Build([this] { gm = &scenes::BuildGameManager(nullptr, {}); });
    world.Frames(1);
    EXPECT_TRUE(SCR_Pool::entries().empty());
}

TEST_F(GameManagerTest, ControlFreezeIsOneFlagNotACount) {
    Start(1);
    BaseUI* a = nullptr;
    BaseUI* b = nullptr;
    // Adds the panels beside the manager that Start() built; gm is still used below.
    world.Build([&] {
        engine::LifecycleHold hold;
        a = &engine::CreateGameObject("PanelA").AddComponent<BaseUI>();
        b = &engine::CreateGameObject("PanelB").AddComponent<BaseUI>();
        a->isChangeControl = true;
        b->isChangeControl = true;
    });
    world.Frames(1);
    a->ShowPopup(false);
    b->ShowPopup(false);
    EXPECT_TRUE(gm->pauseControl);
    a->HidePopup(false);
    // Two shows and one hide would leave a counter at 1 and the controls frozen; a flag is simply
    // cleared by the first hide.
    EXPECT_FALSE(gm->pauseControl);  // although panel B is still open
}

}  // namespace
}  // namespace kestra
