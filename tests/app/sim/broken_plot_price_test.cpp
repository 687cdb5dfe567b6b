// A plot priced a hundred times too high fails the economy checks, which name the plot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/sim/economy_bot.h"
#include "app/sim/economy_checks.h"
#include "app/sim/edited_data.h"

namespace kestra::app::sim {
namespace {

// The field sold by `plot` costing `factor` times its price.
std::string DataWithFieldPrice(const std::string& plot, float factor) {
    return EditedData("kestra_broken_plot_price", "farm.json", [&](nlohmann::json& j) {
        for (auto& field : j["fields"]) {
            if (field["plot"] == plot) field["price"] = field["price"].get<float>() * factor;
        }
    });
}

TEST(BrokenEconomy, APlotPricedAHundredTimesTooHighIsNamed) {
    SimSettings settings;
    settings.days = 4;
    settings.dataDir = DataWithFieldPrice("Field_Carrot", 100.0f);
    const SimResult r = RunSimulation(settings);
    std::filesystem::remove_all(settings.dataDir);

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
