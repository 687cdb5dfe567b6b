/*
 * Checks how amounts and durations become display text, which step ReduceMoney returns, and how
 * many seconds lie between a saved time and the clock. The text and step tests run tables of
 * inputs through static functions. The offline tests use a fixture that swaps in a clock they set
 * by hand. The debug log is shared, so tests that read it start from a cleared one.
 */
#include "core/currency_manager.h"

#include <gtest/gtest.h>

#include "core/text_format.h"
#include "engine/debug_log.h"
#include "engine/local_clock.h"
#include "engine/services.h"

namespace kestra {
namespace {

TEST(CurrencyManager, ConvertShortensAmountsWithADecimalComma) {
    struct Case {
        double input;
        const char* text;
    };
    // The unit is picked before rounding, so 999600 stays in K and shows 1000K. One decimal is
    // kept below 100 units and dropped when zero. Below 1000 the fraction is cut, not rounded:
    // 999.9 gives 999.
    const Case cases[] = {
        {0, "0"},
        {999.9, "999"},
        {-0.5, "0"},
        {-5000, "-5000"},
        {1000, "1K"},
        {1234, "1,2K"},
        {1500, "1,5K"},
        {1250, "1,2K"},  // 12.5 rounds half to even
        {1350, "1,4K"},
        {9999, "10K"},
        {98765, "98,8K"},
        {99960, "100K"},
        {123456, "123K"},
        {999600, "1000K"},
        {1234567, "1,2M"},
        {2000000000, "2B"},
        {3500000000000, "3,5T"},
        {1000000000000000, "1aa"},
        {456000000000000000, "456aa"},
        {2.5e89, "250ay"},
        {2.5e92, "250az"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyManager::Convert(c.input), c.text) << c.input;
}

TEST(CurrencyManager, ConvertBeyondTheSuffixTableLogsTheBareNumber) {
    engine::Debug::Clear();
    // az stands for 1e90 and 1.5e93 is 1500 times that. With no suffix above az the count is
    // printed alone and also logged.
    EXPECT_EQ(CurrencyManager::Convert(1.5e93), "1500");
    EXPECT_EQ(CurrencyManager::Convert(1.25e95), "125000");
    EXPECT_TRUE(engine::Debug::Contains("offline: 1500"));
    EXPECT_TRUE(engine::Debug::Contains("offline: 125000"));
}

TEST(CurrencyManager, SuffixTableRunsFromKToAz) {
    const auto& f = CurrencyManager::format();
    EXPECT_EQ(f[0], "K");
    EXPECT_EQ(f[3], "T");
    EXPECT_EQ(f[4], "aa");
    EXPECT_EQ(f[5], "ab");
    EXPECT_EQ(f[29], "az");
}

TEST(CurrencyManager, ConvertTimeShowsTheTwoLargestUnits) {
    struct Case {
        int second;
        const char* text;
    };
    // A second unit of zero is left out but the space before it stays, as in "1m ". Smaller units
    // are dropped: 3661 shows 1h 1m without its last second.
    const Case cases[] = {
        {0, "0s"},      {59, "59s"},      {60, "1m "},       {61, "1m 1s"},
        {125, "2m 5s"}, {3600, "1h "},    {3661, "1h 1m"},   {86399, "23h 59m"},
        {86400, "1d "}, {90061, "1d 1h"}, {183600, "2d 3h"}, {-65, "-5s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyManager::ConvertTime(c.second), c.text);
}

TEST(CurrencyManager, ConvertTime2ShowsAClock) {
    struct Case {
        int second;
        const char* text;
    };
    // Minutes and seconds show even at zero, hours and days once the time reaches them. 90061 is
    // 86400 + 3600 + 60 + 1, so all four fields read 01.
    const Case cases[] = {
        {0, "00:00"},        {59, "00:59"},          {3599, "59:59"},        {3600, "01:00:00"},
        {86399, "23:59:59"}, {86400, "01:00:00:00"}, {90061, "01:01:01:01"}, {-65, "-01:-05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyManager::ConvertTime2(c.second), c.text);
}

TEST(CurrencyManager, ReduceMoneyStepsByTheAmountLeft) {
    struct Case {
        double reduce;
        double total;
        float step;
    };
    // The rows fit a step picked by the smaller of the two amounts: 250 of 30 counts as 30 and
    // gives 5. A bound belongs to the lower step, so 1000 gives 50 and 1001 gives 500. With no
    // money in total the step is 0.
    const Case cases[] = {
        {250, 1000, 50}, {250, 30, 5},     {20000, 1e6, 5000}, {20000, 0, 0},        {8, 8, 1},
        {5, 100, 1},     {100, 100, 5},    {100.5, 100, 5},    {10001, 50000, 5000}, {0, 100, 1},
        {-3, 100, 1},    {1000, 5000, 50}, {1001, 5000, 500},  {10000, 20000, 500},  {500, -10, 0},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyManager::ReduceMoney(c.reduce, c.total), c.step)
            << c.reduce << " of " << c.total;
    }
}

class OfflineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Services::SetClock(&clock_);
        engine::Debug::Clear();
    }
    // The clock is a member of the fixture, so the service must drop its address before the
    // fixture is destroyed.
    void TearDown() override { engine::Services::SetClock(nullptr); }

    // Puts the clock `seconds` after the saved text.
    void ClockAfter(const char* saved, double seconds) {
        // The parse result is dereferenced unchecked, so the saved text must be a valid date.
        clock_.Set(engine::ToLocalSeconds(*ParseDateTime(saved)) + seconds);
    }

    engine::ManualClock clock_;
};

TEST_F(OfflineTest, CountsWholeSecondsSinceTheSavedTimeHalvesToEven) {
    struct Case {
        double elapsed;
        int seconds;
    };
    const Case cases[] = {{0, 0},     {90.5, 90},   {91.5, 92}, {90.4, 90},
                          {90.6, 91}, {3600, 3600}, {-30, -30}, {-2.5, -2}};
    for (const auto& c : cases) {
        ClockAfter("06/15/2026 10:00:00", c.elapsed);
        EXPECT_EQ(CurrencyManager::Offline("06/15/2026 10:00:00"), c.seconds) << c.elapsed;
    }
    clock_.Set(engine::ToLocalSeconds({2026, 1, 1, 0, 0, 30}));
    EXPECT_EQ(CurrencyManager::Offline("12/31/2025 23:59:30"), 60);  // across the year's end
    clock_.Set(engine::ToLocalSeconds({2024, 3, 1, 0, 0, 0}));
    EXPECT_EQ(CurrencyManager::Offline("02/28/2024 00:00:00"), 2 * 86400);  // leap day
}

TEST_F(OfflineTest, NothingSavedOrUnreadableMeansNoTimePassed) {
    EXPECT_EQ(CurrencyManager::Offline(""), 0);
    EXPECT_TRUE(engine::Debug::Lines().empty());
    EXPECT_EQ(CurrencyManager::Offline("yesterday"), 0);
    ASSERT_EQ(engine::Debug::Lines().size(), 1u);
    EXPECT_NE(engine::Debug::Lines()[0].find("\"yesterday\""), std::string::npos);
}

TEST_F(OfflineTest, CenturiesOfClockSkewStayInRange) {
    clock_.Set(engine::ToLocalSeconds({9999, 12, 31, 23, 59, 59}));
    // The dates lie about 3.2e11 seconds apart and an int ends near 2.1e9, so the count is clamped
    // to the int's limits, in both directions.
    EXPECT_EQ(CurrencyManager::Offline("01/01/0001 00:00:00"), std::numeric_limits<int>::max());
    clock_.Set(engine::ToLocalSeconds({1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(CurrencyManager::Offline("12/31/9999 23:59:59"), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace kestra
