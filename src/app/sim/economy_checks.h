// Checks on a simulated economy: what a data change must not break, each failure named.
#pragma once

#include <string>
#include <vector>

#include "app/sim/sim_record.h"

namespace kestra::app::sim {

// The defaults hold for a month of play on the shipped data (docs/BALANCING.md): the late
// plots cost a week of saving, the late levels three days each.
struct EconomyLimits {
    // A plot must be bought within this many play days after its level was reached.
    double plotDaysAfterLevel = 7.0;
    // No level may take the bot longer than this many play days.
    double daysPerLevel = 3.5;
    // Products whose level was reached at least this many play days before the end must have
    // been made at least once.
    double productDaysAfterLevel = 7.0;
};

// The first play days go faster: the early plots are bought within a few sessions of their
// level, every early level takes less than a day and a half.
inline EconomyLimits FirstDaysLimits() {
    EconomyLimits l;
    l.plotDaysAfterLevel = 3.5;
    l.daysPerLevel = 1.5;
    l.productDaysAfterLevel = 3.5;
    return l;
}

// One line per broken rule ("plot Field_Corn (level 3, 400 gold) ..."); empty when all hold.
std::vector<std::string> CheckEconomy(const SimResult& r, const EconomyLimits& limits = {});

}  // namespace kestra::app::sim
