/*
 * Checks the conversion between calendar date-times and seconds counted from the start of 1970,
 * and the system clock built on the same count. The conversions are tested as inverses of each
 * other, first on fixed dates and then day by day over four centuries. The clock is compared with
 * the C library's local time and then shifted by hand.
 */
#include "engine/local_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace kestra::engine {
namespace {

// Compares field by field, down to the second.
bool Same(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

TEST(LocalClock, CivilDatesMapToKnownSeconds) {
    struct Case {
        LocalDateTime t;
        double seconds;
    };
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0.0},
        {{2026, 1, 1, 0, 0, 0}, 1767225600.0},
        {{2000, 2, 29, 12, 34, 56}, 951827696.0},
        {{1969, 12, 31, 23, 59, 59}, -1.0},
        {{1, 1, 1, 0, 0, 0}, -62135596800.0},
        {{9999, 12, 31, 23, 59, 59}, 253402300799.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToLocalSeconds(c.t), c.seconds) << c.t.year << "-" << c.t.month;
        EXPECT_TRUE(Same(FromLocalSeconds(c.seconds), c.t)) << c.seconds;
    }
}

TEST(LocalClock, RoundTripsEveryDayAcrossLeapYears) {
    // Four centuries cover every leap rule (1900 is not a leap year, 2000 is).
    for (double s = ToLocalSeconds({1899, 12, 1}); s < ToLocalSeconds({2301, 1, 1}); s += 86400.0) {
        // 3723 s is 1 h 2 min 3 s, so a mix-up between the time fields shows as well as a wrong
        // date.
        const LocalDateTime t = FromLocalSeconds(s + 3723.0);
        ASSERT_EQ(ToLocalSeconds(t), s + 3723.0);
        ASSERT_EQ(t.hour, 1);
        ASSERT_EQ(t.minute, 2);
        ASSERT_EQ(t.second, 3);
    }
    EXPECT_TRUE(Same(FromLocalSeconds(ToLocalSeconds({1900, 2, 28}) + 86400.0), {1900, 3, 1}));
    EXPECT_TRUE(Same(FromLocalSeconds(ToLocalSeconds({2000, 2, 28}) + 86400.0), {2000, 2, 29}));
}

TEST(LocalClock, FractionsShowTheSecondThatHasBegun) {
    EXPECT_EQ(FromLocalSeconds(59.9).second, 59);
    // Rounding goes down, not towards zero: -0.5 belongs to the second that began at -1.
    EXPECT_TRUE(Same(FromLocalSeconds(-0.5), {1969, 12, 31, 23, 59, 59}));
}

TEST(LocalClock, SystemClockFollowsTheLocalCalendarAndItsOffset) {
    SystemClock clock;
    const time_t now = time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    const double expected = ToLocalSeconds({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                            local.tm_hour, local.tm_min, local.tm_sec});
    // The clock is read slightly later than now, so the second may have changed in between.
    EXPECT_NEAR(clock.NowLocalSeconds(), expected, 2.0);
    clock.Move(3600.0);
    EXPECT_NEAR(clock.NowLocalSeconds(), expected + 3600.0, 2.0);
}

}  // namespace
}  // namespace kestra::engine
