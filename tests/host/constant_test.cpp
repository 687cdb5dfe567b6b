// The host bridge: test-mode and off-device answers, the device path through the simulated
// host, the pending video and purchase callbacks, and the log lines.
#include "host/constant.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/debug_log.h"
#include "engine/host/simulated_host.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/memory_store.h"
#include "host/reward_node.h"

namespace kestra {
namespace {

using engine::Debug;
using engine::HostValue;
using engine::Services;

// A host whose every answer is the same value, to feed the bridge answers of the wrong kind.
class FixedAnswerHost : public engine::HostSdk {
  public:
    explicit FixedAnswerHost(HostValue answer) : answer_(std::move(answer)) {}
    // Ignores the method name and arguments, so getters that expect different kinds all receive
    // the same value and only some of them can accept it.
    HostValue Call(const std::string&, const std::vector<HostValue>&) override { return answer_; }

  private:
    HostValue answer_;
};

class ConstantTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Services::SetStore(&store);
        // The log is shared between tests, and LogLineTest compares it as a whole, so lines left
        // by an earlier test would make it fail.
        Debug::Clear();
    }
    void TearDown() override {
        Services::SetHost(nullptr);
        Services::SetStore(nullptr);
    }

    // The bridge as the scene data sets it, plus the node the host calls back.
    Constant& MakeConstant(bool isTest) {
        // Covers the field assignments below, so the bridge starts with its scene data in place.
        engine::LifecycleHold hold;
        engine::GameObject& obj = engine::CreateGameObject("Constant");
        Constant& c = obj.AddComponent<Constant>();
        c.isTest = isTest;
        // These values differ from the fixed answers of test mode ("oppo" against "none", 12
        // against 18, 3 against 0), so a test can tell which source a getter used.
        c.sChannel = "oppo";
        c.nAge = 12;
        c.bReward = true;
        c.bOrder = true;
        c.nStatus = 3;
        c.bAdProj = true;
        c.nPlan = 4;
        engine::CreateGameObject("RewardNode").AddComponent<RewardNode>();
        return c;
    }
    Constant& OnDevice(engine::SimulatedHostSettings settings = {}) {
        host.settings() = settings;
        // The host is in place before the bridge exists, and isTest is false because test mode
        // would not ask the host at all.
        Services::SetHost(&host);
        return MakeConstant(false);
    }
    // Steps the loop `seconds` of game time in frames of 0.1 s.
    void Advance(double seconds) {
        // The added half rounds to the nearest frame: 3.1 s gives 31.5, cut to 31 frames. Without
        // it a product just under a whole number would lose a frame.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i)
            rt.Step(0.1f);
    }

    engine::MemoryStore store;
    engine::SimulatedHost host;
    // Declared last and so destroyed first, while the store and the host still exist.
    engine::Runtime rt;
};

TEST_F(ConstantTest, TestModeGivesFixedAnswersAndKeepsTheFieldsWithoutAskingTheHost) {
    Services::SetHost(&host);  // test mode wins even with a host present
    Constant& c = MakeConstant(true);
    EXPECT_FALSE(c.getReward());
    EXPECT_FALSE(c.getOrder());
    EXPECT_EQ(c.getChannel(), "none");
    EXPECT_EQ(c.getAge(), 18);
    EXPECT_EQ(c.getStatus(), 0);
    EXPECT_FALSE(c.getAdProj());
    EXPECT_EQ(c.getPlan(), 0);
    // The fixed answers are returned but not stored: sChannel is still "oppo" after getChannel
    // answered "none".
    EXPECT_TRUE(c.bReward);
    EXPECT_TRUE(c.bOrder);
    EXPECT_EQ(c.sChannel, "oppo");
    EXPECT_EQ(c.nAge, 12);
    EXPECT_EQ(c.nStatus, 3);
    EXPECT_EQ(c.nPlan, 4);

    int runs = 0;
    c.openVideo([&] { ++runs; });
    c.pay(0, [&] { ++runs; });
    c.changeState(2);
    c.showTip("tip");
    // No frame has been stepped, so both callbacks ran inside the openVideo and pay calls
    // themselves.
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(ConstantTest, OffDeviceAnswersFromTheFieldsAndRunsRequestsAtOnce) {
    // No host is registered and test mode is off, so the fields are the only source of answers.
    Constant& c = MakeConstant(false);
    EXPECT_TRUE(c.getReward());
    EXPECT_TRUE(c.getOrder());
    EXPECT_EQ(c.getChannel(), "oppo");
    EXPECT_EQ(c.getAge(), 12);
    EXPECT_EQ(c.getStatus(), 3);
    EXPECT_TRUE(c.getAdProj());
    EXPECT_EQ(c.getPlan(), 4);

    int video = 0, order = 0;
    c.openVideo([&] { ++video; });
    c.pay(0, [&] { ++order; });
    EXPECT_EQ(video, 1);
    EXPECT_EQ(order, 1);
    // No host to close the app: the game ends itself (the window closes, the page says so).
    c.exit();
    EXPECT_TRUE(rt.quitRequested());
}

TEST_F(ConstantTest, OnDeviceGettersAskTheHostAndCacheItsAnswer) {
    // All of these but order differ from the values MakeConstant sets, so a getter that answered
    // from its field would be noticed.
    engine::SimulatedHostSettings s;
    s.channel = "overseas";
    s.age = 16;
    s.reward = false;
    s.order = true;
    s.status = 7;
    s.adProj = false;
    s.plan = 2;
    Constant& c = OnDevice(s);
    EXPECT_FALSE(c.getReward());
    EXPECT_TRUE(c.getOrder());
    EXPECT_EQ(c.getChannel(), "overseas");
    EXPECT_EQ(c.getAge(), 16);
    EXPECT_EQ(c.getStatus(), 7);
    EXPECT_FALSE(c.getAdProj());
    EXPECT_EQ(c.getPlan(), 2);
    // The answers have replaced the scene data: nAge was 12 and now holds the host's 16.
    EXPECT_FALSE(c.bReward);
    EXPECT_EQ(c.sChannel, "overseas");
    EXPECT_EQ(c.nAge, 16);
    EXPECT_EQ(c.nStatus, 7);
    EXPECT_EQ(c.nPlan, 2);
    EXPECT_EQ(host.CallCount("getChannel"), 1);

    // Asked anew each time: the host may change its mind.
    host.settings().channel = "vivo";
    EXPECT_EQ(c.getChannel(), "vivo");
}

TEST_F(ConstantTest, AHostAnswerOfTheWrongKindKeepsTheLastValue) {
    // An empty value fits none of the getters, so each one falls back to its field.
    FixedAnswerHost silent{HostValue{}};
    Services::SetHost(&silent);
    Constant& c = MakeConstant(false);
    EXPECT_TRUE(c.getReward());
    EXPECT_EQ(c.getChannel(), "oppo");
    EXPECT_EQ(c.getAge(), 12);
    EXPECT_TRUE(Debug::Contains("warning: host answered getChannel with the wrong kind"));

    // Takes over from the first host under the same bridge. The text "18" is not converted to a
    // number: getAge keeps 12, while getChannel accepts it as a channel name.
    FixedAnswerHost texty{HostValue{std::string("18")}};
    Services::SetHost(&texty);
    EXPECT_EQ(c.getAge(), 12);
    EXPECT_EQ(c.getChannel(), "18");
}

TEST_F(ConstantTest, OnDeviceTheVideoPaysOnlyAfterTheHostReportsItWatched) {
    Constant& c = OnDevice();
    int runs = 0;
    c.openVideo([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(host.CallCount("openVideo"), 1);
    // The callback is not handed to the host. It waits on the game's side until the host reports
    // success.
    EXPECT_TRUE(host.calls().back().args.empty());
    // After 29 frames the video is still running; two more bring it to 3.1 s, past its end. The
    // checks keep clear of the exact end, since frames of 0.1 s do not add up exactly.
    Advance(2.9);
    EXPECT_EQ(runs, 0);
    Advance(0.2);
    EXPECT_EQ(runs, 1);
    Advance(5);
    EXPECT_EQ(runs, 1);
}

TEST_F(ConstantTest, OnlyTheLatestRequestIsPaidAndARepeatedSuccessPaysAgain) {
    Constant& c = OnDevice();
    int first = 0, second = 0;
    c.openVideo([&] { ++first; });
    Advance(1);
    // Asked at 1 s, before the first video could finish. From here on the first callback has been
    // replaced and can no longer be paid.
    c.openVideo([&] { ++second; });
    Advance(4);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The callback stays pending: a second report from the host runs it once more.
    host.SendToGame("RewardSuccess");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

// Three ways for a video to end unpaid. The first two flags are host settings made before the
// video starts; the third has the test cancel a video that is already running.
struct CancelCase {
    const char* name;
    bool completeVideos;
    bool cancelNext;
    bool cancelByHand;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one ConstantTest already has.
class CancelledVideoTest : public ConstantTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledVideoTest, PaysNothingUntilTheHostReportsAnotherSuccess) {
    const CancelCase& k = GetParam();
    engine::SimulatedHostSettings s;
    s.completeVideos = k.completeVideos;
    s.cancelNextVideo = k.cancelNext;
    Constant& c = OnDevice(s);
    int runs = 0;
    c.openVideo([&] { ++runs; });
    // One frame goes by first, so that the cancel by hand meets a video under way.
    rt.Step(0.1f);
    if (k.cancelByHand) host.CancelPendingVideo();
    Advance(5);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(host.videoPlaying());
    // A stray success after the cancel pays the last request, which is still pending.
    host.SendToGame("RewardSuccess");
    EXPECT_EQ(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Cancels, CancelledVideoTest,
                         ::testing::Values(CancelCase{"NeverCompleted", false, false, false},
                                           CancelCase{"NextCancelled", true, true, false},
                                           CancelCase{"ClosedByPlayer", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstantTest, CancelNextVideoCancelsOnlyOne) {
    engine::SimulatedHostSettings s;
    s.cancelNextVideo = true;
    Constant& c = OnDevice(s);
    int runs = 0;
    c.openVideo([&] { ++runs; });
    Advance(3.1);
    c.openVideo([&] { ++runs; });
    Advance(3.1);
    // A flag that stayed set would give 0 here, and one that was ignored would give 2.
    EXPECT_EQ(runs, 1);
}

// Set when the first callback's captures are destroyed; global so reading it is always sound.
bool g_firstCallbackGone = false;
// A copy of the flag above, taken at the end of the first callback. The flag itself may rightly
// turn true once that callback has returned, so it can't be checked afterwards.
bool g_goneWhileRunning = false;
struct CaptureGuard {
    ~CaptureGuard() { g_firstCallbackGone = true; }
};

TEST_F(ConstantTest, AnotherVideoStartedFromTheRewardCallbackIsSafeAndPaysItsOwn) {
    Constant& c = OnDevice();
    // Globals keep their values when the test is repeated in one process, so both are reset here.
    g_firstCallbackGone = false;
    g_goneWhileRunning = false;
    int first = 0, second = 0;
    // Shared, so the destructor runs once, when the last owner goes. A guard captured by value
    // would set the flag as soon as a copy of the callback was destroyed.
    auto guard = std::make_shared<CaptureGuard>();
    c.openVideo([&c, &first, &second, guard] {
        ++first;
        // Replaces the pending list while it is being run: this callback must stay alive.
        c.openVideo([&second] { ++second; });
        // Only globals from here on: without the fix the captures are gone.
        g_goneWhileRunning = g_firstCallbackGone;
    });
    // Leaves the callback's captures as the only owners. If the test kept its own reference, the
    // guard could not die during the run and the check would prove nothing.
    guard.reset();
    Advance(3.1);
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(g_goneWhileRunning);
    // The second video only began when the first one ended, so it still needs its own three
    // seconds.
    EXPECT_EQ(second, 0);
    Advance(3.1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(ConstantTest, OnDevicePayAndStateCallsReachTheHostByName) {
    Constant& c = OnDevice();
    int bought = 0;
    c.pay(0, [&] { ++bought; });
    c.changeState(5);
    c.showTip("contact");
    c.clickYS();
    c.exit();
    // Stops the test if a call is missing, as the indexes below depend on five entries in the
    // order the calls were made.
    ASSERT_EQ(host.calls().size(), 5u);
    EXPECT_EQ(host.calls()[0].method, "pay");
    EXPECT_EQ(host.calls()[0].args, std::vector<HostValue>{0});
    EXPECT_EQ(host.calls()[1].args, std::vector<HostValue>{5});
    EXPECT_EQ(host.calls()[2].args, std::vector<HostValue>{std::string("contact")});
    EXPECT_EQ(host.calls()[3].method, "clickYS");
    EXPECT_TRUE(host.quitRequested());
    // With a host present, exit is left to it and the game's own loop is not asked to quit.
    EXPECT_FALSE(rt.quitRequested());
    // On a device the purchase is not paid within the call; the callback runs once the host has
    // reported back.
    EXPECT_EQ(bought, 0);
    Advance(1.1);
    EXPECT_EQ(bought, 1);
}

TEST_F(ConstantTest, TestModeExitQuitsTheApplication) {
    Constant& c = MakeConstant(true);
    c.exit();
    EXPECT_TRUE(rt.quitRequested());
}

TEST_F(ConstantTest, InstanceIsTheFirstBridgeAndIsClearedWithIt) {
    Constant& first = MakeConstant(true);
    EXPECT_EQ(Constant::instance, &first);
    engine::GameObject& other = engine::CreateGameObject("Second");
    other.AddComponent<Constant>();
    EXPECT_EQ(Constant::instance, &first);
    engine::Destroy(first.gameObject());
    rt.Step(0.1f);
    // The second bridge still exists, yet it does not take over: the instance stays null after the
    // first one is gone.
    EXPECT_EQ(Constant::instance, nullptr);
}

class LogLineTest : public ConstantTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LogLineTest, EachOperationWritesItsLine) {
    const bool isTest = GetParam();
    // "Constant Start" heads both lists although no frame is stepped, so the bridge has to have
    // started by the time this returns.
    Constant& c = MakeConstant(isTest);
    c.openVideo([] {});
    c.pay(0, [] {});
    c.changeState(2);
    c.showTip("hello");
    c.exit();
    c.moreGame();
    c.clickYS();
    c.clickAge();
    c.openNativeIcon();
    c.closeNativeIcon();
    c.wuchu();
    c.getReward();
    c.getOrder();
    // The line shows the field, not the answer: in test mode getChannel returns "none" but logs
    // "oppo".
    c.getChannel();
    c.getAge();
    c.getStatus();
    c.getAdProj();
    c.getPlan();
    // Test mode keeps quiet about the publisher screens it does not show.
    const std::vector<std::string> testMode = {
        "Constant Start", "openVideo",        "pay0",       "changeState2",
        "exit",           "moreGame",         "clickAge",   "getReward：True",
        "getOrder：True", "getChannel：oppo", "getAge：12", "getStatus3",
        "getAdProjTrue",  "getPlan4"};
    // Has five lines more than test mode: showTip, clickYS, openNativeIcon, closeNativeIcon and
    // wuchu.
    const std::vector<std::string> offDevice = {
        "Constant Start",  "openVideo",       "pay0",
        "changeState2",    "showTip：hello",  "exit",
        "moreGame",        "clickYS",         "clickAge",
        "openNativeIcon",  "closeNativeIcon", "wuchu",
        "getReward：True", "getOrder：True",  "getChannel：oppo",
        "getAge：12",      "getStatus3",      "getAdProjTrue",
        "getPlan4"};
    // Compares the whole log, so an extra, missing or moved line fails, and so does a changed
    // separator: getAge has a full-width colon, getStatus has none.
    EXPECT_EQ(Debug::Lines(), isTest ? testMode : offDevice);
}

INSTANTIATE_TEST_SUITE_P(Modes, LogLineTest, ::testing::Values(true, false), [](const auto& info) {
    return std::string(info.param ? "TestMode" : "OffDevice");
});

}  // namespace
}  // namespace kestra
