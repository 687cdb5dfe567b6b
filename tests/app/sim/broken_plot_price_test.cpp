// A plot priced a hundred times too high fails the economy checks, which name the plot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sim/economy_bot.h"
#include "app/sim/economy_checks.h"
#include "core/player_pref_save.h"
#include "scenes/scene_query.h"
#include "world/unlock_item.h"

namespace kestra::app::sim {
namespace {

// Plot prices are scene data: the farm's plot table is changed as it is built, at every start
// (a price the save already holds, part paid, stays as saved).
void RaisePrice(const std::string& plot, float factor) {
    for (UnlockItem* u : scenes::AllComponents<UnlockItem>()) {
        if (u->gameObject().name() != plot || PlayerPrefSave::CheckUnlockItem(plot)) continue;
        if (u->price == static_cast<float>(u->originPrice)) u->price *= factor;
        u->originPrice = static_cast<int32_t>(u->price);
    }
}

TEST(BrokenEconomy, APlotPricedAHundredTimesTooHighIsNamed) {
    SimSettings settings;
    settings.days = 4;
    settings.onFarmUp = [] { RaisePrice("Field_Carrot", 100.0f); };
    const SimResult r = RunSimulation(settings);

    const std::vector<std::string> problems = CheckEconomy(r, FirstDaysLimits());
    bool named = false;
    for (const std::string& p : problems)
        named |= p.find("plot Field_Carrot (level 4, 60000 gold) was still not affordable") == 0;
    std::string all;
    for (const std::string& p : problems)
        all += "\n  " + p;
    EXPECT_TRUE(named) << "the checks said:" << all;
    // The other plots of the first day were bought as ever.
    for (const PlotMark& p : r.plots) {
        if (p.name == "Field_Corn" || p.name == "HenHouse" || p.name == "Machine_Bakery") {
            EXPECT_GE(p.dayBought, 0.0) << p.name;
        }
    }
}

}  // namespace
}  // namespace kestra::app::sim
