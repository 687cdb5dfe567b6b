/*
 * Turns a finished simulation record into a list of sentences, one for each balance rule the bot's
 * run broke. CheckEconomy looks in turn at the wallet's low points, the plots, the time spent in
 * each level and the products never made. DayOfLevel ties a plot or product to the moment its
 * level was reached, so whatever belongs to a level the bot never reached is not judged. It only
 * reads the record, and an empty list means that no rule was broken.
 */
#include "app/sim/economy_checks.h"

#include <cstdio>

namespace kestra::app::sim {

namespace {

std::string Days(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", d);
    return buf;
}

// The play day the bot first stood at `level`; -1 when it never did.
double DayOfLevel(const SimResult& r, int level) {
    for (const LevelMark& l : r.levels) {
        if (l.level == level) return l.day;
    }
    // No real mark is negative, as level 1 stands at day 0, so callers test for a value below 0.
    return -1;
}

}  // namespace

std::vector<std::string> CheckEconomy(const SimResult& r, const EconomyLimits& limits) {
    std::vector<std::string> out;
    const double end = r.days;
    if (r.lowestGold < 0) out.push_back("gold went below 0 (" + Days(r.lowestGold) + ")");
    if (r.lowestGems < 0) out.push_back("gems went below 0 (" + Days(r.lowestGems) + ")");

    for (const PlotMark& p : r.plots) {
        const double reached = DayOfLevel(r, p.levelUnlock);
        if (reached < 0) continue;
        const double deadline = reached + limits.plotDaysAfterLevel;
        const std::string name = "plot " + p.name + " (level " + std::to_string(p.levelUnlock) +
                                 ", " + std::to_string(static_cast<long long>(p.price)) + " gold)";
        // With a level reached on day 10 and 7 days allowed, the deadline is day 17: a purchase on
        // day 17.5 is reported as 7.50 days. An unbought plot is reported only once the run itself
        // has passed the deadline.
        if (p.dayBought >= 0) {
            if (p.dayBought > deadline)
                out.push_back(name + " was bought on play day " + Days(p.dayBought) + ", " +
                              Days(p.dayBought - reached) + " play days after its level (at most " +
                              Days(limits.plotDaysAfterLevel) + ")");
        } else if (end > deadline) {
            out.push_back(name + " was still not affordable " + Days(end - reached) +
                          " play days after its level (at most " + Days(limits.plotDaysAfterLevel) +
                          ")");
        }
    }

    for (size_t i = 0; i < r.levels.size(); ++i) {
        const LevelMark& l = r.levels[i];
        // The last level has no successor, so it is measured up to the end of the run and worded
        // "has taken".
        const double until = i + 1 < r.levels.size() ? r.levels[i + 1].day : end;
        const bool finished = i + 1 < r.levels.size();
        if (until - l.day > limits.daysPerLevel)
            out.push_back("level " + std::to_string(l.level) +
                          (finished ? " took " : " has taken ") + Days(until - l.day) +
                          " play days (at most " + Days(limits.daysPerLevel) + ")");
    }

    std::vector<int> made(r.productNames.size(), 0);
    for (const DayRow& d : r.rows) {
        for (size_t i = 0; i < made.size() && i < d.made.size(); ++i)
            made[i] += d.made[i];
    }
    for (size_t i = 0; i < made.size(); ++i) {
        const int level = i < r.productLevels.size() ? r.productLevels[i] : 1;
        const double reached = DayOfLevel(r, level);
        // A product unlocked too near the end is passed over: in 30 days with 7 allowed, level day
        // 24 leaves 6 and is skipped, day 23 leaves 7 and is judged.
        if (made[i] > 0 || reached < 0 || end - reached < limits.productDaysAfterLevel) continue;
        out.push_back("product " + r.productNames[i] + " (level " + std::to_string(level) +
                      ") was never made, though level " + std::to_string(level) +
                      " was reached on play day " + Days(reached));
    }
    return out;
}

}  // namespace kestra::app::sim
