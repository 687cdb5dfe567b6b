// Checks on a simulated economy: what a data change must not break, each failure named.
#pragma once

#include <string>
#include <vector>

#include "app/sim/sim_record.h"

namespace kestra::app::sim {

struct EconomyLimits {
    // A plot must be bought within this many play days after its level was reached.
    double plotDaysAfterLevel = 3.0;
    // No level may take the bot longer than this many play days.
    double daysPerLevel = 4.0;
    // Products whose level was reached at least this many play days before the end must have
    // been made at least once.
    double productDaysAfterLevel = 1.5;
};

// One line per broken rule ("plot Field_Corn (level 3, 400 gold) ..."); empty when all hold.
std::vector<std::string> CheckEconomy(const SimResult& r, const EconomyLimits& limits = {});

}  // namespace kestra::app::sim
