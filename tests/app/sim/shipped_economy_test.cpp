// The shipped data keeps the economy's promises over the first play days of a greedy player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sim/economy_bot.h"
#include "app/sim/economy_checks.h"

namespace kestra::app::sim {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += "\n  " + l;
    return out;
}

// Four play days of four five-minute sessions: past the tutorial, the first dozen levels and
// the first plots of every kind.
TEST(ShippedEconomy, TheFirstFourDaysKeepEveryPromise) {
    SimSettings settings;
    settings.days = 4;
    settings.seed = 1;
    const SimResult r = RunSimulation(settings);

    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_GE(r.lowestGold, 0.0);
    EXPECT_GE(r.lowestGems, 0.0);
    const std::vector<std::string> problems = CheckEconomy(r, FirstDaysLimits());
    EXPECT_TRUE(problems.empty()) << "the shipped data broke:" << Lines(problems);

    // The bot really played: through the tutorial, on to the machines and the trade.
    EXPECT_GE(r.rows.back().level, 12);
    EXPECT_GE(r.rows.back().plotsOwned, 8);
    int sold = 0;
    for (const DayRow& d : r.rows) {
        for (int n : d.sold)
            sold += n;
        EXPECT_GT(d.minutesPlayed, 20.0) << "day " << d.day;
        EXPECT_LT(d.minutesPlayed, 25.0) << "day " << d.day;
    }
    EXPECT_GT(sold, 100);
    // Levels come in order, each at or after the one before.
    for (size_t i = 1; i < r.levels.size(); ++i) {
        EXPECT_EQ(r.levels[i].level, r.levels[i - 1].level + 1);
        EXPECT_GE(r.levels[i].day, r.levels[i - 1].day);
    }
}

}  // namespace
}  // namespace kestra::app::sim
