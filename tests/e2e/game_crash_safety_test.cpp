// The scripted game itself is killed with SIGKILL at 30 random moments while it plays, and
// started again after each: the save passes SQLite's integrity check, the game
// starts and plays on it, and no key that was in the save a moment before the kill has gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/text_format.h"
#include "core/ui_controller.h"
#include "e2e/e2e_process.h"
#include "engine/local_clock.h"

namespace kestra::e2e {
namespace {

// Every key of the save and its kind and value as text, read as a second process would.
std::map<std::string, std::string> ReadSave(const std::string& path, std::string& error) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM entries", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            rows[key != nullptr ? key : ""] =
                std::to_string(sqlite3_column_int(stmt, 1)) + ":" + (value != nullptr ? value : "");
        }
    } else {
        // A save the game has not created yet has no table: nothing to compare.
        error.clear();
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string e = sqlite3_errmsg(db);
        sqlite3_close(db);
        return "cannot open: " + e;
    }
    std::string result;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            result += (result.empty() ? "" : "; ") + std::string(text != nullptr ? text : "");
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// Up to the farm, then on and on: the trees' growth and the farm's own timers keep writing the
// save every second of game time, from any state the previous kill left.
std::string WriteEndlessScript(const TempDir& tmp) {
    std::string text = "start\n";
    for (int i = 0; i < 400; ++i)
        text += "wait 30\n";
    const std::string path = tmp / "endless.kfs";
    WriteFile(path, text);
    return path;
}

pid_t StartGame(const std::string& script, const std::string& save) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        const std::string exe = FarmExe();
        ::execl(exe.c_str(), exe.c_str(), "--headless", "--script", script.c_str(), "--save",
                save.c_str(), "--seed", "1", "--speed", "max", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

TEST(GameCrashSafetyTest, TheScriptedGameSurvivesThirtyKills) {
    TempDir tmp;
    const std::string save = tmp / "save.db";
    const std::string script = WriteEndlessScript(tmp);
    std::mt19937 random(20261222u);
    // From the first frames (the save being made) to well into the farm.
    std::uniform_int_distribution<int> playMillis(50, 2500);

    for (int kill = 1; kill <= 30; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t pid = StartGame(script, save);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(playMillis(random)));
        // What the save holds now was written at least a frame before the kill below.
        std::string error;
        const auto before = ReadSave(save, error);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        // Still playing: the game started on the save the previous kill left (a refused save,
        // bad data or a failed script would have ended it by now).
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0)
            << "the game ended by itself, status " << status;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);

        ASSERT_EQ(IntegrityOf(save), "ok");
        const auto after = ReadSave(save, error);
        ASSERT_TRUE(error.empty()) << error;
        for (const auto& [key, value] : before) {
            EXPECT_TRUE(after.count(key) > 0) << "the key " << key << " (" << value << ") is gone";
        }
    }
    // And after the last kill, a plain start up to the farm.
    const RunResult start = RunFarm({"--headless", "--save", save});
    EXPECT_TRUE(start.exited && start.exitCode == 0) << start.err;
}

// Killed while the farm runs, the game leaves an exit time of its last seconds, so the next
// start counts only the time it was really away (the exit time used to be the last quit's, or
// none at all on a save that had never been quit).
TEST(GameCrashSafetyTest, AKilledGameLeavesAnExitTimeOfItsLastSeconds) {
    TempDir tmp;
    const std::string save = tmp / "save.db";
    const pid_t pid = StartGame(WriteEndlessScript(tmp), save);
    ASSERT_GT(pid, 0);
    // Up to the farm: its first field saves its state on the farm's first frame.
    bool farm = false;
    for (int i = 0; i < 200 && !farm; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string error;
        for (const auto& [key, value] : ReadSave(save, error))
            farm = farm || key.rfind("statusField", 0) == 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double killedAt = engine::SystemClock().NowLocalSeconds();
    ASSERT_TRUE(farm) << "the game did not reach the farm";

    std::string error;
    const auto rows = ReadSave(save, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(rows.count("TimeExit") > 0) << "no exit time in the save";
    const std::string text = rows.at("TimeExit").substr(2);  // "2:" is the kind, a text
    const auto exit = ParseDateTime(text);
    ASSERT_TRUE(exit.has_value()) << text;
    const double age = killedAt - engine::ToLocalSeconds(*exit);
    EXPECT_GE(age, -1.0) << text;
    EXPECT_LE(age, UIController::kExitTimeBeat + 1.0) << text;
}

}  // namespace
}  // namespace kestra::e2e
