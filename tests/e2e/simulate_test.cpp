// kestra-farm --simulate as a designer runs it: bad arguments named with exit 2, a day played
// into a folder of tables and pictures, a folder that cannot be made named with exit 1 before
// any play.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_process.h"

namespace kestra::e2e {
namespace {

namespace fs = std::filesystem;

TEST(Simulate, BadArgumentsStopWithExit2NamingThem) {
    TempDir tmp;
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--simulate", "abc"}, "--simulate takes a number of play days"},
        {{"--simulate", "0"}, "--simulate takes a number of play days"},
        {{"--simulate"}, "--simulate needs a value"},
        {{"--out", tmp / "x"}, "--out names the simulator's folder"},
        {{"--simulate", "1", "--data", tmp / "no-such-data"}, "bad game data"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunFarm(c.args);
        EXPECT_TRUE(r.exited && r.exitCode == 2) << c.args[0] << ": " << r.Describe();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(Simulate, OneDayWritesTheTablesAndPictures) {
    TempDir tmp;
    const std::string out = tmp / "sim";
    const RunResult r = RunFarm({"--simulate", "1", "--seed", "2", "--out", out});
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.Describe() << "\n" << r.err;
    // stderr is a pipe here: one progress line per play day, no bar.
    EXPECT_NE(r.err.find("simulated play day 1 of 1\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos);
    EXPECT_NE(r.out.find("simulated 1 play days"), std::string::npos) << r.out;
    const std::string days = ReadFile(fs::path(out) / "days.csv");
    EXPECT_EQ(days.rfind("day,level,gold,gems,", 0), 0u) << days;
    EXPECT_NE(days.find("\n1,"), std::string::npos) << days;
    for (const char* svg : {"level.svg", "wallet.svg", "level_times.svg"}) {
        const std::string text = ReadFile(fs::path(out) / svg);
        EXPECT_EQ(text.rfind("<svg ", 0), 0u) << svg;
        EXPECT_NE(text.find("</svg>"), std::string::npos) << svg;
    }
    for (const char* csv : {"products.csv", "levels.csv", "plots.csv"})
        EXPECT_TRUE(fs::file_size(fs::path(out) / csv) > 20) << csv;
}

TEST(Simulate, AFolderThatCannotBeMadeIsNamed) {
    TempDir tmp;
    WriteFile(tmp.path() / "file", "not a folder");
    const RunResult r = RunFarm({"--simulate", "1", "--out", tmp / "file"});
    EXPECT_TRUE(r.exited && r.exitCode == 1) << r.Describe();
    EXPECT_NE(r.err.find("cannot make the folder"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("simulated play day"), std::string::npos) << "played before asking";
}

}  // namespace
}  // namespace kestra::e2e
