// A process writing its save at a steady rate is killed with SIGKILL at 30 random moments and
// started again after each: the save must pass SQLite's integrity check every time, open again,
// and hold every value the process had reported as written before it died.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/text_format.h"
#include "e2e/e2e_process.h"
#include "engine/store/sqlite_store.h"

namespace kestra::e2e {
namespace {

// The objects whose countdowns the writer saves each round, as the farm's timed objects do.
constexpr float kObjectX[] = {12.5f, -3.0f, 20.0f, 4.0f};
constexpr float kObjectZ[] = {-3.0f, 7.5f, 0.0f, 20.0f};
constexpr int kObjects = 4;

std::string CountdownKey(int i) {
    return PositionKey("TimeCooldown", kObjectX[i], kObjectZ[i]);
}

// What round n leaves in the save; the check derives every expected value from the counter.
float CountdownAt(long long round, int i) {
    return static_cast<float>((round * 7 + i * 13) % 3600);
}
std::string GoldAt(long long round) {
    return DoubleText(400.0 + 5.0 * static_cast<double>(round));
}

void WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(3);
        p += n;
        size -= static_cast<size_t>(n);
    }
}

// The work of the process that is killed: rounds of writes through the store, each round
// reported on reportFd once every Set of it has returned. It continues from the saved counter,
// so rounds rise across restarts. (When scripted play exists, this becomes a run of the game.)
[[noreturn]] void WriterWork(const std::string& savePath, int reportFd) {
    engine::SqliteStore store(savePath);
    long long round = store.GetInt("Counter", 0);
    while (true) {
        ++round;
        store.SetInt("Counter", static_cast<int>(round));
        for (int i = 0; i < kObjects; ++i)
            store.SetFloat(CountdownKey(i), CountdownAt(round, i));
        store.SetString("Gold", GoldAt(round));
        if (store.FailedWrites() != 0) ::_exit(4);
        WriteAll(reportFd, &round, sizeof round);
        // A steady rate rather than a flat-out loop, so kills land inside and between rounds.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

struct Child {
    pid_t pid = -1;
    int reports = -1;  // read end of the report pipe
};

Child StartChild(const std::function<void(const std::string&, int)>& work,
                 const std::string& savePath) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        try {
            work(savePath, fds[1]);
        } catch (...) {
            ::_exit(5);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    return Child{pid, fds[0]};
}

// Reads whole reports until the pipe closes (after the kill); the last one is the latest round
// the child finished before it died. Returns -1 when it reported nothing.
long long DrainReports(int fd, long long& latestSeen, const std::function<void()>& onFirst) {
    long long latest = -1;
    long long value = 0;
    size_t have = 0;
    bool first = true;
    while (true) {
        const ssize_t n = ::read(fd, reinterpret_cast<char*>(&value) + have, sizeof value - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<size_t>(n);
        if (have < sizeof value) continue;
        have = 0;
        latest = value;
        if (latest > latestSeen) latestSeen = latest;
        if (first) {
            first = false;
            onFirst();
        }
    }
    return latest;
}

// "ok" from SQLite's own check, on a plain connection that replays the write-ahead log.
std::string IntegrityCheck(const std::string& path) {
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
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

unsigned Seed() {
    const char* s = std::getenv("KESTRA_CRASH_SEED");
    return s != nullptr ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : 20240917u;
}

TEST(CrashSafetyTest, SaveSurvivesThirtyKills) {
    TempDir tmp;
    const std::string save = tmp / "save.db";
    const unsigned seed = Seed();
    std::mt19937 random(seed);
    // From a few writes in to tens of rounds in, so kills fall into start-up and steady writing.
    std::uniform_int_distribution<int> delayMicros(0, 40000);
    long long latestSeen = 0;

    for (int kill = 1; kill <= 30; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " (seed " + std::to_string(seed) + ")");
        const Child child = StartChild(WriterWork, save);
        const int delay = delayMicros(random);
        const pid_t pid = child.pid;
        // The kill lands a random time after the child's first finished round of this run.
        std::thread killer;
        const long long reported = DrainReports(child.reports, latestSeen, [&] {
            killer = std::thread([pid, delay] {
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
                ::kill(pid, SIGKILL);
            });
        });
        ::close(child.reports);
        if (killer.joinable()) killer.join();
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;
        ASSERT_GE(reported, 1) << "the writer reported no round";

        ASSERT_EQ(IntegrityCheck(save), "ok");

        // The lock died with the process, so the save opens again at once.
        engine::SqliteStore store(save);
        const long long counter = store.GetInt("Counter", -1);
        // Every reported round is there; at most the round in progress went further.
        ASSERT_GE(counter, reported);
        ASSERT_LE(counter, reported + 1);
        for (int i = 0; i < kObjects; ++i) {
            const float saved = store.GetFloat(CountdownKey(i), -1.0f);
            if (counter == reported) {
                EXPECT_EQ(saved, CountdownAt(counter, i)) << CountdownKey(i);
            } else {
                EXPECT_TRUE(saved == CountdownAt(counter, i) || saved == CountdownAt(reported, i))
                    << CountdownKey(i) << " = " << saved;
            }
        }
        const std::string gold = store.GetString("Gold");
        if (counter == reported) {
            EXPECT_EQ(gold, GoldAt(counter));
        } else {
            EXPECT_TRUE(gold == GoldAt(counter) || gold == GoldAt(reported)) << gold;
        }
        EXPECT_EQ(store.FailedWrites(), 0);
    }
    // The restarts really continued from the save: rounds add up across all the runs.
    EXPECT_GE(latestSeen, 30);
}

}  // namespace
}  // namespace kestra::e2e
