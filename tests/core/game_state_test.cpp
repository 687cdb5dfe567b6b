// The state machine: who hears a change, with which states, and taking listeners back.
#include <gtest/gtest.h>

#include <vector>

#include "core/game_state_manager.h"
#include "engine/runtime.h"

namespace kestra {
namespace {

// One delivered change: the state entered and the state left. The payload is not kept.
struct Heard {
    GameState current;
    GameState last;
};

class GameStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // OnStateChanged is static and outlives a test, while the listeners capture locals of the
        // test body. Clearing before and after keeps a later change from calling into dead
        // variables.
        GameStateManager::OnStateChanged.Clear();
        // Adding the component also makes it the Instance, which the static requests below act on.
        manager = &engine::CreateGameObject("States").AddComponent<GameStateManager>();
    }
    void TearDown() override { GameStateManager::OnStateChanged.Clear(); }

    engine::Runtime rt;
    GameStateManager* manager = nullptr;
};

TEST_F(GameStateTest, EveryChangeIsHeardWithTheStateLeftAndReEnteringFiresAgain) {
    std::vector<Heard> heard;
    int owner = 0;
    GameStateManager::OnStateChanged.Add(&owner, [&](GameState c, GameState l, const std::any&) {
        heard.push_back({c, l});
    });
    GameStateManager::LoadMain();
    GameStateManager::SceneFarm();
    GameStateManager::SceneDecoRoom();
    GameStateManager::SceneDecoRoom();
    GameStateManager::SceneFarm();
    // Pairs are {entered, left}. The first leaves None, the state of a new manager, and the fourth
    // shows that re-entering a state is announced and not filtered out.
    const std::vector<std::pair<GameState, GameState>> expected = {
        {GameState::LoadMain, GameState::None},
        {GameState::SceneFarm, GameState::LoadMain},
        {GameState::SceneDecorRoom, GameState::SceneFarm},
        {GameState::SceneDecorRoom, GameState::SceneDecorRoom},
        {GameState::SceneFarm, GameState::SceneDecorRoom},
    };
    // Has to stop the test on a mismatch, since the loop indexes heard by the expected size.
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(heard[i].current, expected[i].first) << i;
        EXPECT_EQ(heard[i].last, expected[i].second) << i;
    }
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneFarm);
    EXPECT_EQ(GameStateManager::LastState(), GameState::SceneDecorRoom);
}

TEST_F(GameStateTest, RemovingTakesBackOnlyThatListenerEvenFromInsideACall) {
    int a = 0, b = 0;
    int heardA = 0, heardB = 0;
    GameStateManager::OnStateChanged.Add(&a, [&](GameState, GameState, const std::any&) {
        ++heardA;
        // The first change still reaches b, because the delivery under way is unaffected; the
        // second does not. That gives 2 for a and 1 for b. On the second change this removal finds
        // nothing.
        GameStateManager::OnStateChanged.Remove(&b);  // counts from the next change on
    });
    GameStateManager::OnStateChanged.Add(&b,
                                         [&](GameState, GameState, const std::any&) { ++heardB; });
    GameStateManager::SceneFarm();
    GameStateManager::SceneFarm();
    EXPECT_EQ(heardA, 2);
    EXPECT_EQ(heardB, 1);
    GameStateManager::OnStateChanged.Remove(&a);
    EXPECT_TRUE(GameStateManager::OnStateChanged.empty());
}

TEST_F(GameStateTest, TheNewestManagerIsTheInstanceAndNoManagerDropsTheRequest) {
    auto& second = engine::CreateGameObject("States2").AddComponent<GameStateManager>();
    EXPECT_EQ(GameStateManager::Instance, &second);
    GameStateManager::SceneFarm();
    EXPECT_EQ(second.currentState, GameState::SceneFarm);
    // Requests go to the newest manager alone; the older one keeps its state.
    EXPECT_EQ(manager->currentState, GameState::None);

    engine::Destroy(second.gameObject());
    rt.Step(0.02f);
    // The first manager still exists, yet the instance does not fall back to it. From here a
    // request changes nothing and announces nothing, and CurrentState() answers None.
    EXPECT_EQ(GameStateManager::Instance, nullptr);
    int heard = 0;
    int owner = 0;
    GameStateManager::OnStateChanged.Add(&owner,
                                         [&](GameState, GameState, const std::any&) { ++heard; });
    GameStateManager::SceneDecoRoom();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
}

}  // namespace
}  // namespace kestra
