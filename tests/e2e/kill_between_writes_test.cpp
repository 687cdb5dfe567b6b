// The scripted game killed with SIGKILL at the exact moment a deed's first change reaches the
// save (the store's crash hook): the save holds the whole deed, never half of it. The tutorial of
// orders.kfs is played up to each deed.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/e2e_process.h"
#include "engine/store/sqlite_store.h"

namespace kestra::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct KillCase {
    const char* deed;
    // The script is orders.kfs up to and including the first line holding this.
    const char* lastLine;
    // The change after which the game dies, as the store's hook names it.
    const char* killAfter;
    // What the save must hold after the kill: the rest of the deed.
    std::vector<std::pair<std::string, json>> expected;
};

std::string ScriptUpTo(const TempDir& tmp, const std::string& lastLine) {
    const std::string all = ReadFile(fs::path(KESTRA_E2E_DIR) / "orders.kfs");
    const std::size_t at = all.find(lastLine);
    if (at == std::string::npos) throw std::runtime_error("orders.kfs has no line " + lastLine);
    const std::string path = tmp / "up_to_the_deed.kfs";
    // A second of play after the deed, which the kill cuts short.
    WriteFile(path, all.substr(0, all.find('\n', at) + 1) + "wait 1\n");
    return path;
}

TEST(KillBetweenWritesTest, TheSaveHoldsEveryDeedWholeAfterAKillInsideIt) {
    const std::vector<KillCase> cases = {
        // The slot is emptied first, then the bread is stored.
        {"collecting the bakery's bread",
         "press Row0/Unlock/BtnHarvest",
         "statusProduct09-18=none",
         {{"TotalProduct10", 1}, {"IdMissionCurrent", 6}}},
        // Six eggs leave first; the bread, the gold (112, the level-up's 80 and the mission's
        // 150) and the first-order flag follow.
        {"claiming the tutorial order",
         "press ItemOder0/BtnClaim",
         "TotalProduct8=2",
         {{"TotalProduct10", 0}, {"Gold", "682"}, {"FirstOder", 1}, {"IdMissionCurrent", 7}}},
        // The eggs are handed over first; the customer's gold and the mission's follow.
        {"serving the tutorial customer",
         "press UICustomer/Edge/Box/BtnSell",
         "TotalProduct8=0",
         {{"Gold", "868"}, {"IdMissionCurrent", 8}}},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.deed);
        TempDir tmp;
        const std::string save = tmp / "save.db";
        const std::string script = ScriptUpTo(tmp, c.lastLine);
        ASSERT_EQ(::setenv(engine::SqliteStore::kKillAfterSavingVariable, c.killAfter, 1), 0);
        const RunResult killed = RunFarm(
            {"--headless", "--script", script, "--save", save, "--seed", "1", "--speed", "max"});
        ::unsetenv(engine::SqliteStore::kKillAfterSavingVariable);
        ASSERT_FALSE(killed.exited) << "the game was not killed: " << killed.Describe() << "\n"
                                    << killed.out << killed.err;
        ASSERT_EQ(killed.signal, SIGKILL);

        const RunResult printed = RunFarm({"--print-save", "--save", save});
        ASSERT_TRUE(printed.exited && printed.exitCode == 0) << printed.err;
        const json saved = json::parse(printed.out);
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(saved.value(key, json()), value) << key << " in " << saved.dump();
    }
}

}  // namespace
}  // namespace kestra::e2e
