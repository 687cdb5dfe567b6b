// The shared countdown, the position-keyed save and the gem price of every timed farm object.
#include "farm/base_farm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/store/memory_store.h"
#include "support/test_world.h"

namespace kestra {
namespace {

// Exercises the farm base class through a component that adds nothing to it. The fixture places
// one probe at a fixed position, and its Start records each tick and the completion against game
// time, so a test starts a countdown, advances the world and compares the lists. The gem price is
// a static function and is tested without a world.
class CountdownProbe : public BaseFarm {
    KESTRA_COMPONENT(CountdownProbe)
    KESTRA_FIELDS_AFTER(BaseFarm)
};

class BaseFarmTest : public ::testing::Test {
  protected:
    BaseFarmTest() {
        engine::GameObject& obj = engine::CreateGameObject("Probe");
        // The height of 4 appears in none of the expected save keys, which shows that only x and z
        // go into them.
        obj.transform().SetPosition({12.5f, 4.0f, -3.0f});
        probe = &obj.AddComponent<CountdownProbe>();
        world.Frames(1);
    }

    // Starts a countdown that records each tick's time and game time, and the completion.
    void Start(float seconds) {
        start = world.runtime().time();
        // The callbacks are completion, start and tick, in that order; the start callback is left
        // empty here.
        probe->StartCountDownTime(
            seconds,
            [this] {
                completions.push_back(world.runtime().time() - start);
                timeAtComplete = probe->time;
            },
            {},
            [this] {
                ticks.push_back(probe->time);
                tickTimes.push_back(world.runtime().time() - start);
            });
    }

    testing::TestWorld world;
    CountdownProbe* probe = nullptr;
    double start = 0;
    std::vector<float> ticks;
    std::vector<double> tickTimes;
    std::vector<double> completions;
    // A value no countdown here produces, so a completion that never ran cannot pass for one at
    // zero.
    float timeAtComplete = -99.0f;
};

struct CountdownCase {
    float seconds;
    std::vector<float> ticks;
};

TEST_F(BaseFarmTest, CountdownTicksOncePerSecondAndCompletesAtOrBelowZero) {
    // Each list holds the time left after each tick. 2.5 s goes 1.5, 0.5, -0.5 and so completes at
    // the third tick, after 3 s; zero and negative waits still take one tick.
    const CountdownCase cases[] = {
        {3.0f, {2.0f, 1.0f, 0.0f}}, {2.5f, {1.5f, 0.5f, -0.5f}}, {1.0f, {0.0f}}, {0.0f, {-1.0f}},
        {-4.0f, {-5.0f}},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        // All cases share one probe and its records, so each case has to start with empty lists.
        ticks.clear();
        tickTimes.clear();
        completions.clear();
        Start(c.seconds);
        EXPECT_FLOAT_EQ(probe->time, c.seconds);
        EXPECT_FLOAT_EQ(probe->timeMax, c.seconds);
        world.Advance(0.9);
        EXPECT_TRUE(ticks.empty()) << "the first tick comes one second after the start";
        // Runs 2.4 s past the expected end, long enough for a surplus tick or a second completion
        // to show.
        world.Advance(static_cast<double>(c.ticks.size()) + 1.5);
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_FLOAT_EQ(ticks[i], c.ticks[i]);
            EXPECT_NEAR(tickTimes[i], static_cast<double>(i + 1), 0.02);
        }
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_NEAR(completions[0], static_cast<double>(c.ticks.size()), 0.02);
        // The last tick may leave a negative time, such as -0.5, but the completion callback
        // already sees zero.
        EXPECT_FLOAT_EQ(timeAtComplete, 0.0f);
        EXPECT_FALSE(probe->CountdownRunning());
    }
}

TEST_F(BaseFarmTest, SpeedUpToOneSecondCompletesAtTheNextTick) {
    Start(500.0f);
    world.Advance(3.5);
    // Writing the time does not move the tick schedule: three ticks have passed by 3.5 s, and the
    // fourth, at 4 s, takes 1 down to 0.
    probe->time = 1.0f;
    world.Advance(1.0);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_NEAR(completions[0], 4.0, 0.02);
    EXPECT_EQ(ticks.back(), 0.0f);
}

TEST_F(BaseFarmTest, SecondStartCancelsTheRunningCountdown) {
    int firstCompleted = 0;
    probe->StartCountDownTime(2.0f, [&] { ++firstCompleted; });
    world.Advance(1.5);
    Start(3.0f);
    world.Advance(5.0);
    // The first countdown had half a second left when it was replaced; the 5 s since then would
    // have completed it.
    EXPECT_EQ(firstCompleted, 0);
    EXPECT_EQ(ticks, (std::vector<float>{2.0f, 1.0f, 0.0f}));
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(BaseFarmTest, StartCallbackRunsBeforeTheTimeIsSet) {
    probe->time = 7.0f;
    float seen = -1.0f;
    probe->StartCountDownTime(
        3.0f, [] {}, [&] { seen = probe->time; });
    EXPECT_FLOAT_EQ(seen, 7.0f);
    EXPECT_FLOAT_EQ(probe->time, 3.0f);
}

TEST_F(BaseFarmTest, DestroyedObjectNeverCompletes) {
    Start(2.0f);
    world.Advance(1.2);
    engine::Destroy(probe->gameObject());
    world.Advance(3.0);
    // Only the tick at 1 s came before the object was destroyed at 1.2 s.
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_TRUE(completions.empty());
}

TEST_F(BaseFarmTest, HiddenObjectKeepsCounting) {
    Start(2.0f);
    probe->gameObject().SetActive(false);
    world.Advance(2.5);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(BaseFarmTest, SavesUnderTheKeyNameAndTheWorldPositionNow) {
    probe->SaveFollowPosition("statusField", std::string("growing"));
    probe->SaveFollowPosition("TimeCooldown", 25.5f);
    probe->SaveFollowPosition("count", 3);
    // The key is the name followed directly by x and z, with whole numbers written without
    // decimals: 12.5 and -3 give "12.5-3".
    EXPECT_EQ(world.store().GetString("statusField12.5-3"), "growing");
    EXPECT_FLOAT_EQ(world.store().GetFloat("TimeCooldown12.5-3"), 25.5f);
    EXPECT_EQ(world.store().GetInt("count12.5-3"), 3);
    EXPECT_EQ(probe->GetValueStringFollowPosition("statusField", ""), "growing");
    EXPECT_FLOAT_EQ(probe->GetValueFloatFollowPosition("TimeCooldown", 0), 25.5f);
    EXPECT_EQ(probe->GetValueIntFollowPosition("count", 0), 3);
    EXPECT_EQ(probe->GetValueStringFollowPosition("absent", "dflt"), "dflt");
    EXPECT_EQ(probe->GetValueIntFollowPosition("absent", -7), -7);

    // Values of other kinds write nothing.
    probe->SaveFollowPosition("double", 2.5);
    probe->SaveFollowPosition("bool", true);
    EXPECT_FALSE(world.store().HasKey("double12.5-3"));
    EXPECT_FALSE(world.store().HasKey("bool12.5-3"));

    // The position is read at each call: a moved object saves and reads at its new place.
    probe->transform().SetPosition({1.0f, 0.0f, 23.0f});
    probe->SaveFollowPosition("statusField", "free");
    // x 1 and z 23 give the ending "123". The record at the old place is neither moved nor
    // removed.
    EXPECT_EQ(world.store().GetString("statusField123"), "free");
    EXPECT_EQ(world.store().GetString("statusField12.5-3"), "growing");
}

// Whole minutes are rounded down, then held between 1 and 1000: 250 s is 4 gems, and 70000 s would
// be 1166 but gives 1000. Converting infinity, NaN or 1e30 to an int is undefined in C++, so such
// values must be dealt with before any conversion.
TEST(BaseFarmGemPrice, OneGemPerWholeMinuteBetweenOneAndAThousand) {
    const struct {
        float seconds;
        int gems;
    } cases[] = {
        {0.0f, 1},          {59.9f, 1},       {119.0f, 1},
        {119.9f, 1},        {120.0f, 2},      {179.0f, 2},
        {250.0f, 4},        {300.0f, 5},      {3599.0f, 59},
        {3600.0f, 60},      {60000.0f, 1000}, {70000.0f, 1000},
        {-30.0f, 1},        {1e30f, 1000},    {std::numeric_limits<float>::infinity(), 1000},
        {std::nanf(""), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BaseFarm::GemPrice(c.seconds), c.gems) << c.seconds;
    }
}

TEST_F(BaseFarmTest, OfflineSecondsCountFromTheSavedExitAndNeverBelowZero) {
    EXPECT_EQ(probe->OfflineSeconds(), 0) << "no exit saved";
    PlayerPrefSave::SetTimeExit(PlayerPrefSave::NowText());
    // Moves the clock that the saved exit is compared with; no frames run in between.
    world.MoveClock(100);
    EXPECT_EQ(probe->OfflineSeconds(), 100);
    // A clock set back gives no time rather than a negative one that would lengthen countdowns.
    world.MoveClock(-300);
    // The clock now stands 200 s before the saved exit, and the result is held at 0.
    EXPECT_EQ(probe->OfflineSeconds(), 0);
}

}  // namespace
}  // namespace kestra
