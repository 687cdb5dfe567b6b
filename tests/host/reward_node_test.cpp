// The host's calls back by name: routing, the "budan" keys, and surviving scene loads.
#include "host/reward_node.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/host/simulated_host.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/memory_store.h"
#include "host/constant.h"

namespace kestra {
namespace {

using engine::Services;

// Places the bridge and the node in an active MainUI scene with a simulated host installed, so
// tests can send calls by name and watch the store or the bridge's callbacks. No frame has run
// when SetUp ends.
class RewardNodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Services::SetStore(&store);
        Services::SetHost(&host);
        mainUI = &rt.CreateScene("MainUI", 1);
        rt.SetActiveScene(*mainUI);
        engine::LifecycleHold hold;
        Constant& c = engine::CreateGameObject("Constant").AddComponent<Constant>();
        c.isTest = false;
        node = &engine::CreateGameObject("RewardNode").AddComponent<RewardNode>();
    }
    void TearDown() override {
        Services::SetHost(nullptr);
        Services::SetStore(nullptr);
    }

    engine::MemoryStore store;
    engine::SimulatedHost host;
    engine::Runtime rt;
    engine::Scene* mainUI = nullptr;
    RewardNode* node = nullptr;
};

TEST_F(RewardNodeTest, BudanStoresOneUnderTheHostsKeyTextAsItIs) {
    // The texts try an empty suffix, leading zeros, quotes, format marks and non-Latin letters.
    // The empty one gives the bare key "budan", and "007" must not shrink to "7".
    const std::string numbers[] = {"12", "", "007", "a b'; DROP TABLE kv;--", "%s%n", "订单"};
    for (const std::string& sNum : numbers) {
        SCOPED_TRACE(sNum);
        host.SendToGame("budan", sNum);
        // The default of -1 separates a key that was never written from one that holds 1.
        EXPECT_EQ(store.GetInt("budan" + sNum, -1), 1);
    }
    // Six different texts leave six entries, so no two keys merged and nothing else was stored.
    EXPECT_EQ(store.Entries().size(), std::size(numbers));
}

TEST_F(RewardNodeTest, RoutesTheHostsCallsToThePendingCallbacks) {
    int video = 0, order = 0;
    Constant::instance->rewardEvent = {[&] { ++video; }};
    Constant::instance->orderEvent = {[&] { ++order; }};
    host.SendToGame("RewardSuccess");
    host.SendToGame("buySuccess");
    // A name the node does not handle is ignored, and both counters stay at 1.
    host.SendToGame("noSuchMethod");
    EXPECT_EQ(video, 1);
    EXPECT_EQ(order, 1);
}

TEST_F(RewardNodeTest, SurvivesTheUnloadOfItsSceneAndStillAnswersTheHost) {
    rt.Step(0.1f);  // first frame: the node moves to the kept objects
    // The token reports whether the object still exists without touching the object itself, which
    // matters if the unload did destroy it.
    const auto life = node->gameObject().lifeToken();
    engine::Scene& farm = rt.CreateScene("SceneFarm", 2);
    rt.SetActiveScene(farm);
    rt.UnloadScene(*mainUI);
    rt.Step(0.1f);
    ASSERT_FALSE(life.expired());
    EXPECT_EQ(node->gameObject().scene(), &rt.persistentScene());
    host.SendToGame("budan", "3");
    EXPECT_EQ(store.GetInt("budan3"), 1);
    // The bridge went with its scene: a late success is dropped, not run on a dead object.
    EXPECT_EQ(Constant::instance, nullptr);
    host.SendToGame("RewardSuccess");
}

TEST_F(RewardNodeTest, ADestroyedNodeStopsListening) {
    engine::Destroy(node->gameObject());
    rt.Step(0.1f);
    // Destroying the node also removes it as the host's receiver, so the later call has nowhere to
    // go and writes no key.
    EXPECT_FALSE(host.HasReceiver());
    host.SendToGame("budan", "9");
    EXPECT_FALSE(store.HasKey("budan9"));
}

}  // namespace
}  // namespace kestra
