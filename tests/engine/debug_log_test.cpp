/*
 * Checks that the debug log keeps its lines whether or not they are echoed, and that the echo sink
 * gets them, with their level and prefix, only while echo is on. The sink under test is a plain
 * function, so what it receives goes into a global list, which the fixture empties together with
 * the log before a test runs.
 */
#include "engine/debug_log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace kestra::engine;

namespace {

std::vector<std::pair<LogLevel, std::string>> g_echoed;

void Keep(LogLevel level, const std::string& line) {
    g_echoed.emplace_back(level, line);
}

class DebugLogSinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_echoed.clear();
        Debug::Clear();
    }
    void TearDown() override {
        // The sink and the echo switch are static state: left set, they would carry over into the
        // next test.
        Debug::SetEchoSink(nullptr);
        Debug::SetEcho(false);
    }
};

TEST_F(DebugLogSinkTest, EchoesEachLineWithItsLevelAsTheLogKeepsIt) {
    Debug::SetEcho(true);
    Debug::SetEchoSink(Keep);
    Debug::Log("sound started");
    Debug::LogWarning("Gold is unreadable");
    Debug::LogError("the game stopped");
    const std::vector<std::pair<LogLevel, std::string>> expected = {
        {LogLevel::Info, "sound started"},
        {LogLevel::Warning, "warning: Gold is unreadable"},
        {LogLevel::Error, "error: the game stopped"},
    };
    EXPECT_EQ(g_echoed, expected);
    EXPECT_EQ(Debug::Lines(),
              (std::vector<std::string>{"sound started", "warning: Gold is unreadable",
                                        "error: the game stopped"}));
}

TEST_F(DebugLogSinkTest, NothingIsEchoedWhileEchoIsOff) {
    Debug::SetEchoSink(Keep);
    Debug::LogWarning("quiet");
    EXPECT_TRUE(g_echoed.empty());
    EXPECT_TRUE(Debug::Contains("quiet"));
}

}  // namespace
