/*
 * Checks how the game's tables and settings are set up at start: DataManager takes the loaded
 * tables, RemoteConfigManager scales their production times by a factor, and onConfigured is
 * called once. Both managers sit on one object and publish themselves through static instance
 * pointers. The wallet tests run the same builder in a test world that restarts over its saved
 * values; the others call the managers directly.
 */
#include "core/data_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/player_pref_save.h"
#include "core/remote_config_manager.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "support/test_world.h"

namespace kestra {
namespace {

class DataManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::Clear(); }
    // The callback is static and tests store lambdas in it that refer to their own local counters,
    // so it must be emptied before the next test.
    void TearDown() override { DataManager::onConfigured = nullptr; }

    // The start scene's managers, as the scene builder makes them.
    void BuildManagers() {
        // A local, so the hold spans both components, the tables and the factor, and ends when the
        // function returns.
        engine::LifecycleHold hold;
        engine::GameObject& obj = engine::CreateGameObject("DataManager");
        data = &obj.AddComponent<DataManager>();
        data->SetData(testing::ShippedData());
        remote = &obj.AddComponent<RemoteConfigManager>();
        remote->default_Config_Time = 0.5f;
    }
    void SetTimes(std::initializer_list<float> times) {
        // data is null until BuildManagers has run, so call that first. Product ids are positions
        // in this list: Time(0) reads the first value given.
        data->dataProduct.listProduct.clear();
        for (float t : times) {
            ItemProduct product;
            product.timeProduce = t;
            data->dataProduct.listProduct.push_back(product);
        }
    }
    float Time(size_t id) const { return data->dataProduct.listProduct[id].timeProduce; }

    testing::TestWorld world;
    DataManager* data = nullptr;
    RemoteConfigManager* remote = nullptr;
};

TEST_F(DataManagerTest, TakesTheLoadedTablesAndPublishesItself) {
    BuildManagers();
    const GameData& shipped = testing::ShippedData();
    EXPECT_EQ(DataManager::instance, data);
    EXPECT_EQ(RemoteConfigManager::instance, remote);
    EXPECT_EQ(data->dataProduct.listProduct.size(), shipped.dataProduct.listProduct.size());
    EXPECT_EQ(data->dataMission.listMission.size(), shipped.dataMission.listMission.size());
    EXPECT_EQ(data->dataLevelUp.size(), shipped.dataLevelUp.size());
    EXPECT_EQ(data->listnameCustomer, shipped.listnameCustomer);
    engine::Destroy(data->gameObject());
    // The instances are read after a frame has run, so Destroy need not clear them at once. Both
    // go, since one object carries both components.
    world.Frames(1);
    EXPECT_EQ(DataManager::instance, nullptr);
    EXPECT_EQ(RemoteConfigManager::instance, nullptr);
}

TEST_F(DataManagerTest, TheFirstStartGetsItsWalletAndLaterStartsOnlyCount) {
    world.Build([this] { BuildManagers(); });
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), 400);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 5);
    EXPECT_EQ(PlayerPrefSave::CountPlayGame(), 1);
    const std::string firstStart = PlayerPrefSave::NowText();
    EXPECT_EQ(PlayerPrefSave::TimeTotalIdleDeco(), firstStart);

    PlayerPrefSave::SetGold(37);
    // Zero is a valid saved balance; a start that took it for a missing one would hand out 5 gems
    // again.
    PlayerPrefSave::SetGem(0);
    // Moved so that a restart which stamped the time again would store a text other than
    // firstStart.
    world.MoveClock(600);
    world.Restart();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), 37);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 0);
    EXPECT_EQ(PlayerPrefSave::TimeTotalIdleDeco(), firstStart);
    EXPECT_EQ(PlayerPrefSave::CountPlayGame(), 2);
}

// A start counter damaged into text reads as 0; the saved wallet must survive it.
TEST_F(DataManagerTest, ADamagedStartCountDoesNotWipeASavedWallet) {
    world.Build([this] { BuildManagers(); });
    PlayerPrefSave::SetGold(1234);
    PlayerPrefSave::SetGem(56);
    world.store().SetString("CountPlayGame", "oops");
    world.Restart();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), 1234);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 56);
    // The unreadable count is taken as 0 and this start adds 1. By the counter alone this would be
    // a first start, so the saved wallet has to decide whether the starting amounts are given.
    EXPECT_EQ(PlayerPrefSave::CountPlayGame(), 1);
    EXPECT_TRUE(engine::Debug::Contains("a wallet is saved; keeping it"));
}

// The expected value is the time cut to whole seconds, then multiplied: 12.7 becomes 12, and 12 *
// 0.5 = 6. A time below one second ends up as 0.
struct ScaleCase {
    float factor;
    float time;
    float expected;
};

class ConfigTimeTest : public DataManagerTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ConfigTimeTest, ProductionTimesAreScaledFromWholeSeconds) {
    const ScaleCase c = GetParam();
    BuildManagers();
    SetTimes({c.time, 30});
    // Set by hand and followed by SetData, because FetchComplete would replace the factor with the
    // default.
    remote->Config_Time = c.factor;
    remote->SetData();
    EXPECT_FLOAT_EQ(Time(0), c.expected);
    EXPECT_FLOAT_EQ(Time(1), 30 * c.factor);
    EXPECT_TRUE(engine::Debug::Contains("Load remote config success === assign data "));
}

INSTANTIATE_TEST_SUITE_P(Factors, ConfigTimeTest,
                         ::testing::Values(ScaleCase{0.5f, 12.7f, 6}, ScaleCase{1, 12.7f, 12},
                                           ScaleCase{2, 3.2f, 6}, ScaleCase{1, 0.9f, 0}));

// The host may report the fetch more than once; the times must not shrink again, nor the
// start-up sequence run twice.
TEST_F(DataManagerTest, OnlyTheFirstDataStepScalesAndStartsLoading) {
    BuildManagers();
    SetTimes({12.7f});
    int loads = 0;
    DataManager::onConfigured = [&] { ++loads; };
    // Scaling twice would leave 3 instead of 6. The guard has to cover both entry points, as the
    // third call comes in through SetData.
    remote->SetDataFail();
    remote->SetDataFail();
    remote->SetData();
    EXPECT_FLOAT_EQ(Time(0), 6);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(data->configured());
}

class FetchCompleteTest : public DataManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FetchCompleteTest, TheDefaultAppliesWhetherOrNotTheFetchCompleted) {
    const bool completed = GetParam();
    BuildManagers();
    SetTimes({12.7f});
    // A value that must be overwritten: with 3 still in force the time would come out as 36, not
    // 6.
    remote->Config_Time = 3;
    int loads = 0;
    DataManager::onConfigured = [&] { ++loads; };
    remote->FetchComplete(completed);
    EXPECT_FLOAT_EQ(remote->Config_Time, 0.5f);
    EXPECT_FLOAT_EQ(Time(0), 6);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(engine::Debug::Contains("Retrieval hasn't finished."), !completed);
}

INSTANTIATE_TEST_SUITE_P(Completed, FetchCompleteTest, ::testing::Bool());

TEST_F(DataManagerTest, RemoteConfigDefaults) {
    BuildManagers();
    EXPECT_EQ(RemoteConfigManager::Key_Config_Time, "Config_Time");
    const auto defaults = remote->InitData();
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_FLOAT_EQ(defaults.at("Config_Time"), 0.5f);
}

TEST_F(DataManagerTest, RandomNameDrawsEveryNameAndAlwaysTheOnlyOne) {
    BuildManagers();
    data->listnameCustomer = {"Mia"};
    // With one name the index can be nothing but 0; 20 seeds give a draw past the end many chances
    // to show.
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random::Seed(static_cast<uint64_t>(seed));
        EXPECT_EQ(data->RandomName(), "Mia");
    }
    data->listnameCustomer = {"Mia", "Leo", "Ava"};
    std::set<std::string> seen;
    // If the draws are even, the chance that 200 of them miss one of three names is about 3 *
    // (2/3)^200, which is negligible.
    for (int i = 0; i < 200; ++i)
        seen.insert(data->RandomName());
    EXPECT_EQ(seen, (std::set<std::string>{"Mia", "Leo", "Ava"}));
    data->listnameCustomer.clear();
    EXPECT_EQ(data->RandomName(), "");
}

TEST_F(DataManagerTest, LevelAndOrderRowsAreClampedIntoTheTables) {
    struct Row {
        int level, rows, levelRow, oderRow;
    };
    // Level rows clamp the level to 0..rows-1. Order rows start at level 1, so they clamp level -
    // 1: level 4 of 5 gives rows 4 and 3, level 5 gives 4 and 4.
    for (const Row& r : {Row{1, 5, 1, 0}, Row{0, 5, 0, 0}, Row{4, 5, 4, 3}, Row{5, 5, 4, 4},
                         Row{40, 5, 4, 4}, Row{-2, 5, 0, 0}, Row{3, 1, 0, 0}}) {
        EXPECT_EQ(DataManager::LevelRowIndex(r.level, r.rows), r.levelRow)
            << r.level << " of " << r.rows;
        EXPECT_EQ(DataManager::OderRowIndex(r.level, r.rows), r.oderRow)
            << r.level << " of " << r.rows;
    }
    BuildManagers();
    ASSERT_GE(data->dataLevelUp.size(), 2u);
    EXPECT_EQ(data->LevelRow(1), &data->dataLevelUp[1]);
    EXPECT_EQ(data->LevelRow(1000), &data->dataLevelUp.back());
    EXPECT_EQ(data->OderRow(1), &data->dataOders[0]);
    data->dataOders.clear();
    // An empty table has no row to clamp to, so callers must be ready for null.
    EXPECT_EQ(data->OderRow(1), nullptr);
}

}  // namespace
}  // namespace kestra
