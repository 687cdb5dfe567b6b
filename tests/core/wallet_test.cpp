#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>

#include "core/event_dispatcher.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "farm/base_farm.h"
#include "support/test_world.h"

namespace kestra {
namespace {

using Observer::Callback;
using Observer::EventDispatcher;

// Counts what the wallet announces, as the HUD hears it.
class WalletTest : public ::testing::Test {
  protected:
    // Listening starts before a test creates its controller, so posts from the controller's first
    // frame are counted too. Each callback has its own number beside the shared fixture pointer,
    // which keeps the three keys distinct.
    void SetUp() override {
        engine::Debug::Clear();
        EventDispatcher& bus = EventDispatcher::Instance();
        bus.RegisterListener(EventID::OnChangeGold,
                             Callback::Keyed(this, 1, [this](const std::any&) { ++goldPosts; }));
        bus.RegisterListener(EventID::OnChangeGem,
                             Callback::Keyed(this, 2, [this](const std::any&) { ++gemPosts; }));
        bus.RegisterListener(EventID::OnChangeProduct,
                             Callback::Keyed(this, 3, [this](const std::any&) { ++productPosts; }));
    }

    UIController& MakeController() {
        // Lives until the return, so it spans both creating the object and adding the component.
        engine::LifecycleHold hold;
        return engine::CreateGameObject("UIController").AddComponent<UIController>();
    }

    testing::TestWorld world_;
    int goldPosts = 0;
    int gemPosts = 0;
    int productPosts = 0;
};

TEST_F(WalletTest, TheControllerPublishesItselfAndClearsThatWhenDestroyed) {
    UIController& ui = MakeController();
    EXPECT_EQ(UIController::instance, &ui);
    engine::Destroy(ui.gameObject());
    // The pointer is checked after a frame has run, not straight after Destroy.
    world_.Frames(1);
    EXPECT_EQ(UIController::instance, nullptr);
}

struct AmountCase {
    double start;
    double change;
    double expected;
};

class WalletAmountTest : public WalletTest, public ::testing::WithParamInterface<AmountCase> {};

// Gold and gems go through the same amounts, one after the other. Checking both counters after
// each call shows that a change posts its own event and not the other one.
TEST_P(WalletAmountTest, GoldAndGemsChangeAndStopAtZeroWithOnePostEach) {
    const AmountCase c = GetParam();
    UIController& ui = MakeController();
    PlayerPrefSave::SetGold(c.start);
    PlayerPrefSave::SetGem(c.start);

    ui.ChangeGold(c.change);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), c.expected);
    EXPECT_EQ(goldPosts, 1);
    EXPECT_EQ(gemPosts, 0);

    ui.ChangeGem(c.change);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), c.expected);
    EXPECT_EQ(gemPosts, 1);
    EXPECT_EQ(goldPosts, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, WalletAmountTest,
    ::testing::Values(AmountCase{30, -50, 0}, AmountCase{30, -30, 0}, AmountCase{400, 125.5, 525.5},
                      AmountCase{0, 0, 0}, AmountCase{1e6, 0.25, 1000000.25},
                      // A sum past the largest double keeps the largest: as infinity it
                      // would read back as the default.
                      AmountCase{1.5e308, 1e308, std::numeric_limits<double>::max()}));

// A broken amount from a caller must not end up in the save as "nan" or "inf".
TEST_F(WalletTest, AChangeThatIsNotANumberIsRefused) {
    UIController& ui = MakeController();
    PlayerPrefSave::SetGold(120);
    PlayerPrefSave::SetGem(8);
    ui.ChangeGold(std::numeric_limits<double>::quiet_NaN());
    ui.ChangeGem(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), 120);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 8);
    // A refused change must stay silent as well, so the sum of both counters has to be zero.
    EXPECT_EQ(goldPosts + gemPosts, 0);
}

TEST_F(WalletTest, ChangeProductWritesTheCountAndPosts) {
    UIController& ui = MakeController();
    // Sets the start to 5 without a post. The two changes then give 5 - 2 = 3 and 3 + 4 = 7, and
    // product 0 must stay untouched.
    PlayerPrefSave::ChangeTotalProduct(3, 5);
    ui.ChangeProduct(3, -2);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(3), 3);
    EXPECT_EQ(productPosts, 1);
    ui.ChangeProduct(3, 4);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(3), 7);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(0), 0);
    EXPECT_EQ(productPosts, 2);
}

TEST_F(WalletTest, TheFirstFrameRefreshesProductsAndGoldAndGemsOneSecondLater) {
    PlayerPrefSave::SetGold(250);
    PlayerPrefSave::SetGem(7);
    PlayerPrefSave::ChangeTotalProduct(0, 4);
    MakeController();
    EXPECT_EQ(productPosts + goldPosts + gemPosts, 0);  // nothing before the first frame

    world_.Frames(1);
    EXPECT_EQ(productPosts, 1);
    EXPECT_EQ(goldPosts, 1);
    EXPECT_EQ(gemPosts, 0);

    // Stops short of the one-second delay; the next 0.2 carries the time past it to about 1.1
    // seconds. The three seconds after that show that none of the refreshes repeats.
    world_.Advance(0.9);
    EXPECT_EQ(gemPosts, 0);
    world_.Advance(0.2);
    EXPECT_EQ(gemPosts, 1);
    world_.Advance(3);
    EXPECT_EQ(gemPosts, 1);
    EXPECT_EQ(productPosts, 1);
    EXPECT_EQ(goldPosts, 1);
    // Refreshing changes nothing.
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), 250);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 7);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(0), 4);
}

// A timed object that resumes from the exit time, as fields, pens and machines do.
class FarmProbe : public BaseFarm {
    KESTRA_COMPONENT(FarmProbe)
    KESTRA_FIELDS_AFTER(BaseFarm)
  public:
    void Start() override { ClockIn(); }
};

// While the farm runs the exit time is current: at a pause, at the resume (the farm has taken
// the time away by then), every few seconds of play, and at the quit.
TEST_F(WalletTest, TheExitTimeIsKeptCurrentWhileTheFarmRuns) {
    MakeController();
    engine::CreateGameObject("Field").AddComponent<FarmProbe>();
    world_.Frames(1);
    EXPECT_EQ(PlayerPrefSave::TimeExit(), "");

    world_.Pause(true);
    const std::string firstPause = PlayerPrefSave::NowText();
    EXPECT_EQ(PlayerPrefSave::TimeExit(), firstPause);

    world_.MoveClock(90);
    world_.Pause(false);
    const std::string resumed = PlayerPrefSave::NowText();
    EXPECT_NE(resumed, firstPause);
    EXPECT_EQ(PlayerPrefSave::TimeExit(), resumed);

    // The beat: a game killed now leaves an exit time at most a beat old.
    world_.MoveClock(60);
    world_.Advance(UIController::kExitTimeBeat - 0.1);
    EXPECT_EQ(PlayerPrefSave::TimeExit(), resumed);
    world_.Advance(0.2);
    EXPECT_EQ(PlayerPrefSave::TimeExit(), PlayerPrefSave::NowText());

    world_.MoveClock(3600);
    world_.runtime().Quit();
    EXPECT_EQ(PlayerPrefSave::TimeExit(), PlayerPrefSave::NowText());
}

// Off the farm (the start screen, the decor room) the saved countdowns stand where the farm
// left them: the exit time keeps that moment, and leaving the farm during play writes it.
TEST_F(WalletTest, OffTheFarmTheExitTimeKeepsTheMomentTheFarmStopped) {
    MakeController();
    PlayerPrefSave::SetTimeExit("01/01/2025 08:00:00");
    world_.Frames(1);
    world_.MoveClock(600);
    world_.Pause(true);
    world_.Pause(false);
    EXPECT_EQ(PlayerPrefSave::TimeExit(), "01/01/2025 08:00:00") << "no farm yet";

    engine::GameObject& field = engine::CreateGameObject("Field");
    field.AddComponent<FarmProbe>();
    world_.Frames(1);
    world_.MoveClock(60);
    engine::Destroy(field);
    world_.Frames(1);
    const std::string left = PlayerPrefSave::NowText();
    EXPECT_EQ(PlayerPrefSave::TimeExit(), left) << "the farm left during play";

    world_.MoveClock(300);
    world_.Pause(true);
    world_.runtime().Quit();
    EXPECT_EQ(PlayerPrefSave::TimeExit(), left);
}

}  // namespace
}  // namespace kestra
