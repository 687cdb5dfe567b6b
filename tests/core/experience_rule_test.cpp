/*
 * Drives an ExperienceRule through posted experience events and checks what it saves, announces
 * and shows. The fixture builds a small level table and the rule, then sends the progress callback
 * and the level-up listener into one log, so tests can compare order as well as content. Level and
 * experience live in PlayerPrefSave, which tests write before the first frame and read back after
 * each gain. A typical test calls StartAt, then Gain, then inspects the save and the log.
 */
#include "core/experience_rule.h"

#include <gtest/gtest.h>

#include <any>
#include <limits>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/event_dispatcher.h"
#include "core/player_pref_save.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "support/test_world.h"

namespace kestra {
namespace {

using Observer::Callback;
using Observer::EventDispatcher;

// A level table of three rows: row 0 is never used, levels 2 and past the end need 100.
class ExperienceRuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Debug::Clear();
        engine::LifecycleHold hold;
        engine::GameObject& data = engine::CreateGameObject("DataManager");
        DataManager& manager = data.AddComponent<DataManager>();
        // Row 0 needs 50 so that reading the wrong row shows: 70 + 30 at level 1 must leave 0,
        // while a need of 50 would leave 50.
        for (float need : {50.0f, 100.0f, 100.0f}) {
            levelUp row;
            row.expNeed = need;
            manager.dataLevelUp.push_back(row);
        }
        rule = &engine::CreateGameObject("HUD").AddComponent<ExperienceRule>();
        rule->onProgress = [this](float exp, float need, int level) {
            log.push_back("progress " + ExpProgressText(exp, need) + " L" + LevelText(level));
        };
        // What the level-up screen sees: the new level and the surplus, already saved.
        EventDispatcher::Instance().RegisterListener(
            EventID::OnLevelUp, Callback::Keyed(this, 1, [this](const std::any&) {
                // The need of 1 is a filler for the text, so a surplus of 20 is logged as "20/1".
                log.push_back("level up L" + LevelText(PlayerPrefSave::LevelCurrent()) + " exp " +
                              ExpProgressText(PlayerPrefSave::ExpCurrent(), 1));
            }));
    }

    // Starts at a saved level and experience, after the rule's first frame.
    void StartAt(int level, float exp) {
        // The save is written before the frame that first shows it, and the log is cleared
        // afterwards so that this first progress line is not counted as a result of a gain.
        PlayerPrefSave::SetLevelCurrent(level);
        PlayerPrefSave::SetExpCurrent(exp);
        world.Frames(1);
        log.clear();
    }
    int LevelUps() const {
        int n = 0;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        for (const std::string& line : log)
            n += line.rfind("level up", 0) == 0 ? 1 : 0;
        return n;
    }
    // The parameter type matters: Gain(30) converts the int to float, so the event carries a
    // float, the type the rule accepts.
    static void Gain(float exp) {
        EventDispatcher::Instance().PostEvent(EventID::OnChangeExp, exp);
    }

    testing::TestWorld world;
    ExperienceRule* rule = nullptr;
    std::vector<std::string> log;
};

// A starting level and experience, one gain, and the state expected afterwards. expectProgress is
// compared with the last log line.
struct GainCase {
    int level;
    float exp;
    float gain;
    int expectLevel;
    float expectExp;
    std::string expectProgress;
};

class ExperienceGainTest : public ExperienceRuleTest,
                           public ::testing::WithParamInterface<GainCase> {};

TEST_P(ExperienceGainTest, AGainAddsExperienceAndRaisesAtMostOneLevel) {
    const GainCase c = GetParam();
    StartAt(c.level, c.exp);
    Gain(c.gain);
    EXPECT_EQ(PlayerPrefSave::LevelCurrent(), c.expectLevel);
    EXPECT_FLOAT_EQ(PlayerPrefSave::ExpCurrent(), c.expectExp);
    EXPECT_EQ(LevelUps(), c.expectLevel - c.level);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.expectProgress);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ExperienceGainTest,
    ::testing::Values(GainCase{1, 90, 30, 2, 20, "progress 20/100 L2"},    // surplus carries over
                      GainCase{1, 0, 250, 2, 150, "progress 150/100 L2"},  // one level per gain
                      GainCase{1, 70, 30, 2, 0, "progress 0/100 L2"},      // exactly the need
                      GainCase{1, 0, 12.5f, 1, 12.5f, "progress 12.5/100 L1"},
                      GainCase{2, 99.5f, 0.5f, 3, 0, "progress 0/100 L3"},
                      GainCase{7, 99, 1, 8, 0, "progress 0/100 L8"},  // past the table: last row
                      GainCase{9, 40, 0.1f, 9, 40.1f, "progress 40.1/100 L9"},
                      // The top level is the last: the experience grows, no level follows.
                      GainCase{std::numeric_limits<int>::max(), 90, 30,
                               std::numeric_limits<int>::max(), 120,
                               "progress 120/100 L2147483647"}));

// Two of the largest gains: the sum stays the largest float instead of turning infinite, so
// the save keeps a number and the next gain still compares with the need.
TEST_F(ExperienceRuleTest, ASumPastTheLargestFloatStaysTheLargest) {
    // 50 + kMost rounds to kMost, and taking off 100 changes nothing at that size, so the first
    // gain ends at level 4. The second sum would be infinite without the cap; it ends at level 5.
    constexpr float kMost = std::numeric_limits<float>::max();
    StartAt(3, 50);
    Gain(kMost);
    Gain(kMost);
    EXPECT_EQ(PlayerPrefSave::ExpCurrent(), kMost);
    EXPECT_EQ(PlayerPrefSave::LevelCurrent(), 5);
    EXPECT_EQ(LevelUps(), 2);
}

TEST_F(ExperienceRuleTest, LevelUpListenersRunBeforeTheProgressIsShown) {
    StartAt(1, 90);
    Gain(30);
    EXPECT_EQ(log, (std::vector<std::string>{"level up L2 exp 20/1", "progress 20/100 L2"}));
}

TEST_F(ExperienceRuleTest, ASurplusBeyondTheNewNeedWaitsForTheNextGainOfAnyAmount) {
    StartAt(1, 0);
    // 250 - 100 leaves 150 at level 2, already above the next need. The gain of 0 triggers the
    // comparison again: 150 - 100 leaves 50 at level 3.
    Gain(250);
    EXPECT_EQ(PlayerPrefSave::LevelCurrent(), 2);
    EXPECT_FLOAT_EQ(ExpFillFraction(PlayerPrefSave::ExpCurrent(), 100), 1.0f);
    Gain(0);
    EXPECT_EQ(PlayerPrefSave::LevelCurrent(), 3);
    EXPECT_FLOAT_EQ(PlayerPrefSave::ExpCurrent(), 50);
    EXPECT_EQ(LevelUps(), 2);
}

TEST_F(ExperienceRuleTest, TheFirstFrameShowsTheSavedProgress) {
    // StartAt is not used here because it would clear the line under test.
    PlayerPrefSave::SetLevelCurrent(2);
    PlayerPrefSave::SetExpCurrent(42.5f);
    world.Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"progress 42.5/100 L2"});
    world.Frames(3);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ExperienceRuleTest, AHiddenRuleHearsNothingAndHearsOnceShownAgain) {
    StartAt(1, 0);
    // Two rounds show that hiding and showing does not pile up listeners: a doubled one would
    // count the last 10 more than once. Gains posted while hidden are lost, not queued.
    for (int i = 0; i < 2; ++i) {
        rule->gameObject().SetActive(false);
        Gain(10);
        rule->gameObject().SetActive(true);
    }
    Gain(10);
    EXPECT_FLOAT_EQ(PlayerPrefSave::ExpCurrent(), 10);
}

TEST_F(ExperienceRuleTest, GainsThatAreNotAFloatNumberAreDropped) {
    StartAt(1, 5);
    EventDispatcher::Instance().PostEvent(EventID::OnChangeExp, std::string("30"));
    EventDispatcher::Instance().PostEvent(EventID::OnChangeExp);
    // A NaN added to the save would stay there, since any sum with NaN is NaN and its comparison
    // with the need is false.
    Gain(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(PlayerPrefSave::ExpCurrent(), 5);
    EXPECT_TRUE(log.empty());
}

TEST(ExperienceTextTest, FillFractionAndTexts) {
    EXPECT_FLOAT_EQ(ExpFillFraction(50, 100), 0.5f);
    EXPECT_FLOAT_EQ(ExpFillFraction(150, 100), 1.0f);
    EXPECT_FLOAT_EQ(ExpFillFraction(0, 100), 0.0f);
    // A need of zero reads as a full bar, with no division result leaking out.
    EXPECT_FLOAT_EQ(ExpFillFraction(3, 0), 1.0f);
    EXPECT_EQ(ExpProgressText(12.5f, 100), "12.5/100");
    EXPECT_EQ(ExpProgressText(0.1f, 250), "0.1/250");
    EXPECT_EQ(ExpProgressText(0, 1500.75f), "0/1500.75");
    EXPECT_EQ(LevelText(1), "1");
    EXPECT_EQ(LevelText(23), "23");
}

}  // namespace
}  // namespace kestra
