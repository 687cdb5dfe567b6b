// A level that needs a hundred times the experience fails the economy checks, which name it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/sim/economy_bot.h"
#include "app/sim/economy_checks.h"
#include "app/sim/edited_data.h"

namespace kestra::app::sim {
namespace {

namespace fs = std::filesystem;

// Level `level` needing `factor` times its experience.
std::string DataWithLevelNeed(int level, float factor) {
    return EditedData("kestra_broken_level_need", "levels.json", [&](nlohmann::json& j) {
        auto& need = j["dataLevelUp"][static_cast<size_t>(level)]["expNeed"];
        need = need.get<float>() * factor;
    });
}

TEST(BrokenEconomy, ALevelNeedingAHundredTimesTheExperienceIsNamed) {
    SimSettings settings;
    settings.days = 3;
    settings.dataDir = DataWithLevelNeed(5, 100.0f);
    const SimResult r = RunSimulation(settings);
    fs::remove_all(settings.dataDir);

    ASSERT_FALSE(r.levels.empty());
    EXPECT_EQ(r.levels.back().level, 5) << "the bot should be held at level 5";
    const std::vector<std::string> problems = CheckEconomy(r, FirstDaysLimits());
    bool named = false;
    std::string all;
    for (const std::string& p : problems) {
        named |= p.find("level 5 has taken ") == 0;
        all += "\n  " + p;
    }
    EXPECT_TRUE(named) << "the checks said:" << all;
}

}  // namespace
}  // namespace kestra::app::sim
