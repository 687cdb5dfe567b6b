// The cost of the game's saves (the countdown pattern through BaseFarm, the wallet through
// PlayerPrefSave) into a SqliteStore file, side by side with the same writes made through bare
// sqlite3 prepared statements, and the ratio of the two.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/sqlite_store.h"
#include "farm/base_farm.h"
#include "median_reporter.h"

namespace {

using kestra::BaseFarm;
using kestra::engine::Services;
using kestra::engine::SqliteStore;

// Thirty running countdowns: a busy farm after the tutorial (fields, pens, machine slots).
constexpr int kObjects = 30;

class CountdownProbe : public BaseFarm {
    KESTRA_COMPONENT(CountdownProbe)
    KESTRA_FIELDS_AFTER(BaseFarm)
};

// A fresh folder for one benchmark's save file, on the same file system as a real save would be
// ($TMPDIR, else /tmp), removed afterwards.
class TempDir {
  public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                              "/kestra-save-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const char* name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// The positions of the countdown objects: a grid with both halves of every key distinct.
float ObjectX(int i) {
    return -20.5f + 4.0f * static_cast<float>(i % 6);
}
float ObjectZ(int i) {
    return -30.0f + 7.5f * static_cast<float>(i / 6);
}

// --- through the game ---------------------------------------------------------------------------

// One iteration is one simulated second: every running object writes its remaining time.
void BM_CountdownSave_Game(benchmark::State& state) {
    TempDir dir;
    SqliteStore store(dir.File("save.db"));
    Services::SetStore(&store);
    {
        kestra::engine::Runtime runtime;
        std::vector<CountdownProbe*> probes;
        for (int i = 0; i < kObjects; ++i) {
            kestra::engine::GameObject& obj =
                kestra::engine::CreateGameObject("Countdown" + std::to_string(i));
            obj.transform().SetPosition({ObjectX(i), 0.0f, ObjectZ(i)});
            probes.push_back(&obj.AddComponent<CountdownProbe>());
        }
        runtime.Step(1.0f / 60.0f);
        float remaining = 3600.0f;
        for (auto _ : state) {
            remaining = remaining > 1.0f ? remaining - 1.0f : 3600.0f;
            for (CountdownProbe* probe : probes) {
                probe->time = remaining;
                probe->SaveFollowPosition("TimeCooldown", probe->time);
            }
        }
    }
    Services::SetStore(nullptr);
    if (store.FailedWrites() != 0) state.SkipWithError("the store refused writes");
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// One gold change, as every sale, order and reward makes it.
void BM_WalletSave_Game(benchmark::State& state) {
    TempDir dir;
    SqliteStore store(dir.File("save.db"));
    Services::SetStore(&store);
    double gold = 400.0;
    for (auto _ : state) {
        gold += 5.0;
        kestra::PlayerPrefSave::SetGold(gold);
    }
    Services::SetStore(nullptr);
    if (store.FailedWrites() != 0) state.SkipWithError("the store refused writes");
    state.SetItemsProcessed(state.iterations());
}

// --- bare sqlite3, the same pragmas, table and statement -------------------------------------

struct BareDb {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;

    explicit BareDb(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK ||
            sqlite3_exec(db, SqliteStore::kJournalModePragma, nullptr, nullptr, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(db, SqliteStore::kSynchronousPragma, nullptr, nullptr, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(db, SqliteStore::kCreateTableSql, nullptr, nullptr, nullptr) !=
                SQLITE_OK ||
            sqlite3_prepare_v2(db, SqliteStore::kUpsertSql, -1, &upsert, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("bare sqlite3: ") + sqlite3_errmsg(db));
        }
    }
    ~BareDb() {
        sqlite3_finalize(upsert);
        sqlite3_close_v2(db);
    }

    // One autocommitted upsert, as the store makes it; false when SQLite refused it.
    template <class Bind>
    bool Upsert(const std::string& key, int kind, Bind bindValue) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, kind);
        bindValue(upsert);
        const int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        return rc == SQLITE_DONE;
    }
};

constexpr int kKindFloat = static_cast<int>(kestra::engine::KeyValueStore::Kind::Float);
constexpr int kKindString = static_cast<int>(kestra::engine::KeyValueStore::Kind::String);

void BM_CountdownSave_Bare(benchmark::State& state) {
    TempDir dir;
    BareDb bare(dir.File("bare.db"));
    // The keys are made once: the least any caller could do.
    std::vector<std::string> keys;
    for (int i = 0; i < kObjects; ++i)
        keys.push_back(kestra::PositionKey("TimeCooldown", ObjectX(i), ObjectZ(i)));
    float remaining = 3600.0f;
    bool ok = true;
    for (auto _ : state) {
        remaining = remaining > 1.0f ? remaining - 1.0f : 3600.0f;
        for (const std::string& key : keys) {
            ok &= bare.Upsert(key, kKindFloat, [&](sqlite3_stmt* s) {
                sqlite3_bind_double(s, 3, static_cast<double>(remaining));
            });
        }
    }
    if (!ok) state.SkipWithError("sqlite refused writes");
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_WalletSave_Bare(benchmark::State& state) {
    TempDir dir;
    BareDb bare(dir.File("bare.db"));
    const std::string key = "Gold";
    double gold = 400.0;
    bool ok = true;
    for (auto _ : state) {
        gold += 5.0;
        char text[40];
        const int n = std::snprintf(text, sizeof text, "%.15G", gold);
        ok &= bare.Upsert(key, kKindString, [&](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 3, text, n, SQLITE_STATIC);
        });
    }
    if (!ok) state.SkipWithError("sqlite refused writes");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_CountdownSave_Game)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountdownSave_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalletSave_Game)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalletSave_Bare)->Unit(benchmark::kMicrosecond);

// The budget: a game save may cost at most this many times the bare statement.
constexpr double kBudgetRatio = 1.5;

bool PrintRatio(const kestra::bench::MedianReporter& reporter, const char* what,
                const std::string& game, const std::string& bare, int writes) {
    const double g = reporter.Median(game);
    const double b = reporter.Median(bare);
    if (g < 0 || b <= 0) return true;  // filtered out by --benchmark_filter
    const double ratio = g / b;
    std::printf("%-16s game %8.3f us/write  bare %8.3f us/write  ratio %.3f (budget %.1f) %s\n",
                what, g / writes, b / writes, ratio, kBudgetRatio,
                ratio <= kBudgetRatio ? "met" : "NOT MET");
    return ratio <= kBudgetRatio;
}

}  // namespace

int main(int argc, char** argv) {
    // Game and bare runs alternate, several times each, so a slow patch of the disk or a busy
    // neighbour hits both sides alike; flags on the command line still take precedence.
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=7";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleave});
    kestra::bench::MedianReporter reporter;
    if (!kestra::bench::RunBenchmarks(static_cast<int>(args.size()), args.data(), reporter))
        return 1;

    std::printf("\nmedian of the repetitions (times from the benchmark's clock, real time):\n");
    bool met = PrintRatio(reporter, "countdown save", "BM_CountdownSave_Game",
                          "BM_CountdownSave_Bare", kObjects);
    met &= PrintRatio(reporter, "wallet save", "BM_WalletSave_Game", "BM_WalletSave_Bare", 1);
    return met ? 0 : 3;
}
