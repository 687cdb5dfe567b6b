// A level that needs a hundred times the experience fails the economy checks, which name it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/sim/economy_bot.h"
#include "app/sim/economy_checks.h"

namespace kestra::app::sim {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped data in a folder of the test's own, with level `level` needing
// `factor` times its experience.
std::string DataWithLevelNeed(int level, float factor) {
    const fs::path dir = fs::temp_directory_path() / "kestra_broken_level_need";
    fs::remove_all(dir);
    fs::copy(KESTRA_TEST_DATA_DIR, dir, fs::copy_options::recursive);
    const fs::path levels = dir / "levels.json";
    nlohmann::json j;
    {
        std::ifstream in(levels);
        in >> j;
    }
    auto& need = j["dataLevelUp"][static_cast<size_t>(level)]["expNeed"];
    need = need.get<float>() * factor;
    std::ofstream(levels) << j.dump(2);
    return dir.string();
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
