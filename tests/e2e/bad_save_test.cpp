// kestra-farm on a save with wrong texts under its keys, written into the SQLite file behind the
// game's back: it starts, reads those keys as their defaults with one log line each, keeps the
// bad texts until it writes the keys itself (the wallet at once), and plays on. A damaged file
// stops it with exit code 1 and a message naming the file, the cause and where the file was
// moved; its last good copy can be played on from.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/currency_manager.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "e2e/e2e_process.h"
#include "engine/debug_log.h"
#include "engine/services.h"
#include "engine/store/sqlite_store.h"

namespace kestra::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Value = std::variant<long long, double, std::string>;

// One row as another program (or a damaged disk) could leave it: any kind number, any value.
struct Row {
    std::string key;
    int kind;
    Value value;
};

constexpr int kInt = 0;
constexpr int kFloat = 1;
constexpr int kText = 2;

void PutRows(const std::string& path, const std::vector<Row>& rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, engine::SqliteStore::kUpsertSql, -1, &stmt, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    for (const Row& row : rows) {
        sqlite3_bind_text(stmt, 1, row.key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, row.kind);
        if (const auto* i = std::get_if<long long>(&row.value)) {
            sqlite3_bind_int64(stmt, 3, *i);
        } else if (const auto* d = std::get_if<double>(&row.value)) {
            sqlite3_bind_double(stmt, 3, *d);
        } else {
            const std::string& s = std::get<std::string>(row.value);
            sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

class BadSaveTest : public ::testing::Test {
  protected:
    // A save that has seen one ordinary start, as a player's would.
    void SetUp() override {
        const RunResult first = Run({});
        ASSERT_TRUE(first.exited && first.exitCode == 0) << first.Describe() << first.err;
    }

    RunResult Run(std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless", "--save", save_};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunFarm(args);
    }

    // The save as the game prints it.
    json PrintedSave() {
        const RunResult r = RunFarm({"--print-save", "--save", save_});
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.Describe() << r.err;
        return json::parse(r.out);
    }

    TempDir tmp_;
    std::string save_ = tmp_ / "save.db";
};

// The keys a headless start reads, each holding text that does not read back, together with
// saved states of farm objects that only the farm scene reads.
TEST_F(BadSaveTest, StartsOnDefaultsWithOneLogLinePerBadKeyAndPlaysOn) {
    PutRows(save_, {
                       {"Gold", kText, std::string("lots")},
                       {"Gem", kText, std::string("1,5")},
                       // An int key holding a text, a float key holding a text, and an int
                       // beyond the int range: rows no game ever wrote.
                       {"LevelCurrent", kInt, std::string("three")},
                       {"Music", kFloat, std::string("loud")},
                       {"IdMissionCurrent", kInt, 1LL << 40},
                       {"TimeExit", kText, std::string("31/02/2024 10:00:00")},
                       {"TimeTotalIdleDeco", kText, std::string("yesterday")},
                       {"statusField12.5-3", kText, std::string("rotten")},
                       {"StatusItemOnField12.5-1", kText, std::string("Maybe")},
                       {"statusAnimal4-20", kText, std::string("asleep")},
                       {"TimeCooldown12.5-3", kText, std::string("soon")},
                   });

    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const RunResult r = Run({"--verbose"});
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.Describe() << "\n" << r.err;
        // Not a first start (that would reset the wallet): defaults of a running game.
        EXPECT_NE(r.out.find("start " + std::to_string(start) + ": level 1, 400 gold, 10 gems"),
                  std::string::npos)
            << r.out;
        // The wallet is read once, found bad, and written back from its default when the HUD
        // controller refreshes it at start; the next start finds a good value.
        for (const char* key : {"\"Gold\"", "\"Gem\""}) {
            EXPECT_EQ(CountLinesWith(r.err, key), start == 2 ? 1 : 0) << key << " in\n" << r.err;
        }
        // Rows the store cannot read at all are reported once at every opening until the game
        // writes the key.
        for (const char* key : {"\"LevelCurrent\"", "\"Music\"", "\"IdMissionCurrent\""}) {
            EXPECT_EQ(CountLinesWith(r.err, key), 1) << key << " in\n" << r.err;
        }
    }

    const json saved = PrintedSave();
    EXPECT_EQ(saved["CountPlayGame"], 3);
    EXPECT_EQ(saved["Gold"], "400");
    EXPECT_EQ(saved["Gem"], "10");
    // Reading never writes: states of farm objects and dates the start does not read stay as
    // they are until the game changes them itself.
    EXPECT_EQ(saved["statusField12.5-3"], "rotten");
    EXPECT_EQ(saved["StatusItemOnField12.5-1"], "Maybe");
    EXPECT_EQ(saved["TimeTotalIdleDeco"], "yesterday");
    // The exit time is written at every quit, so a bad one lasts only until then.
    ASSERT_TRUE(saved["TimeExit"].is_string());
    EXPECT_TRUE(ParseDateTime(saved["TimeExit"].get<std::string>()).has_value()) << saved;
}

// The readers of the saved dates give "" (never) and no offline time for a text that is not one.
TEST_F(BadSaveTest, MalformedDatesReadAsNeverWithOneLine) {
    PutRows(save_, {{"TimeExit", kText, std::string("2024-01-05 10:00:00")},
                    {"TimeHighWater", kText, std::string("31/12/2024 24:00:00")},
                    {"TimeTotalIdleDeco", kText, std::string("13/01/2024 10:00:00")},
                    {"TimeIdleDeco2number0", kText, std::string("01/05/2024 25:00:00")}});
    engine::SqliteStore store(save_);
    engine::Services::SetStore(&store);
    engine::Debug::Clear();
    EXPECT_EQ(PlayerPrefSave::TimeExit(), "");
    EXPECT_EQ(PlayerPrefSave::TimeHighWater(), "");
    EXPECT_EQ(PlayerPrefSave::TimeTotalIdleDeco(), "");
    EXPECT_EQ(PlayerPrefSave::GetTimeSaveIdleDeco(2, 0), "");
    EXPECT_EQ(CurrencyManager::Offline(store.GetString("TimeExit")), 0);
    engine::Services::SetStore(nullptr);
    std::map<std::string, int> lines;
    for (const std::string& line : engine::Debug::Lines()) {
        for (const char* key :
             {"TimeExit", "TimeHighWater", "TimeTotalIdleDeco", "TimeIdleDeco2number0"}) {
            if (line.find(std::string("\"") + key + "\"") != std::string::npos) ++lines[key];
        }
    }
    EXPECT_EQ(lines["TimeExit"], 1);
    EXPECT_EQ(lines["TimeHighWater"], 1);
    EXPECT_EQ(lines["TimeTotalIdleDeco"], 1);
    EXPECT_EQ(lines["TimeIdleDeco2number0"], 1);
}

// Texts of every shape that is not a saved number: each reads as the default with one line.
TEST_F(BadSaveTest, GoldThatIsNotANumberReadsAsTheDefault) {
    for (const std::string bad : {"", " 12", "0x1F", "inf", "1.2.3"}) {
        SCOPED_TRACE("Gold = \"" + bad + "\"");
        PutRows(save_, {{"Gold", kText, bad}});
        const RunResult r = Run({"--verbose"});
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.Describe() << "\n" << r.err;
        EXPECT_NE(r.out.find(", 400 gold,"), std::string::npos) << r.out;
        EXPECT_EQ(CountLinesWith(r.err, "\"Gold\""), 1) << r.err;
    }
}

// A well-formed entry of another kind (the level saved as a text or a float) reads as the
// default; the game starts and its level is the default one.
TEST_F(BadSaveTest, KeyOfAnotherKindReadsAsTheDefault) {
    for (const Row& row :
         {Row{"LevelCurrent", kText, std::string("3")}, Row{"LevelCurrent", kFloat, 3.0}}) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        PutRows(save_, {row});
        const RunResult r = Run({});
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.Describe() << "\n" << r.err;
        EXPECT_NE(r.out.find(": level 1, "), std::string::npos) << r.out;
    }
}

// Runs SQL on a new file, as another program could leave one at the save's path.
std::string MadeBySql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    const std::string bytes = ReadFile(path);
    fs::remove(path);
    return bytes;
}

struct DamagedFile {
    const char* name;
    std::string bytes;
    // What the message says is wrong with it.
    std::string cause;
};

std::vector<DamagedFile> DamagedFiles(const std::string& good, const TempDir& tmp) {
    std::string garbage;
    for (int i = 0; i < 8192; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 251);
    std::string headerOnly = good.substr(0, 100);
    headerOnly.resize(4096, '\0');
    // Bits flipped in the header of the table's first page: the file still reads as a database.
    std::string flipped = good;
    for (std::size_t i = 4096 + 1; i < 4096 + 12; ++i)
        flipped[i] = static_cast<char>(~flipped[i]);
    const std::string rows = "INSERT INTO entries VALUES('Gold', 2, '900');";
    const std::string ours = std::string(engine::SqliteStore::kCreateTableSql) + ";";
    const std::string scratch = tmp / "made-by-sql.db";
    return {
        {"garbage", garbage, "it is not a SQLite database"},
        {"a text file", "Gold=400\nGem=5\n", "it is not a SQLite database"},
        {"cut inside a page", good.substr(0, 4096 + 1000), "it is cut short (5096 bytes"},
        {"cut at a page", good.substr(0, 4096),
         "SQLite cannot read it (database disk image is malformed)"},
        {"header only", headerOnly, "SQLite cannot read it (database disk image is malformed)"},
        {"bits flipped", flipped, "it fails SQLite's integrity check (Page 2"},
        {"another program's database", MadeBySql(scratch, "CREATE TABLE notes(text);"),
         "it holds no Kestra Farm save (no table \"entries\")"},
        {"columns of other types",
         MadeBySql(scratch, "CREATE TABLE entries(key INTEGER PRIMARY KEY, kind TEXT, value);"),
         "has the wrong shape (columns key INTEGER primary key, kind TEXT, value"},
        {"a strict table",
         MadeBySql(scratch,
                   "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                   "value TEXT) STRICT;" +
                       rows),
         "has the wrong shape"},
        {"a check on the kind",
         MadeBySql(scratch,
                   "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL "
                   "CHECK(kind = 2), value) WITHOUT ROWID;" +
                       rows),
         "its table refuses the game's writes (CHECK constraint failed"},
        {"a trigger refusing gold",
         MadeBySql(scratch, ours + rows +
                                "CREATE TRIGGER no_gold BEFORE UPDATE ON entries WHEN "
                                "NEW.key = 'Gold' BEGIN SELECT RAISE(ABORT, 'no'); END;"),
         "it holds triggers the game does not make (\"no_gold\")"},
    };
}

// Damaged files at the save's path are never taken as a new game: the file is moved aside
// untouched, the message names both paths and the cause, and the next start begins anew.
// Printing such a save names the damage and leaves the file where it is.
TEST_F(BadSaveTest, DamagedFileIsSetAsideWithAMessageNamingBothPaths) {
    const std::string good = ReadFile(save_);
    ASSERT_GT(good.size(), 4096u);
    for (const DamagedFile& f : DamagedFiles(good, tmp_)) {
        SCOPED_TRACE(f.name);
        const std::string path = tmp_ / (std::string("broken-") + f.name + ".db");
        WriteFile(path, f.bytes);
        const RunResult printed = RunFarm({"--print-save", "--save", path});
        EXPECT_TRUE(printed.exited && printed.exitCode == 1) << printed.Describe();
        EXPECT_NE(printed.err.find("save \"" + path + "\" is damaged: "), std::string::npos)
            << printed.err;
        EXPECT_NE(printed.err.find(f.cause), std::string::npos) << printed.err;
        EXPECT_EQ(ReadFile(path), f.bytes) << "printing changed the damaged file";

        const RunResult r = RunFarm({"--headless", "--save", path});
        ASSERT_TRUE(r.exited) << "crashed: " << r.Describe() << "\n" << r.err;
        EXPECT_EQ(r.exitCode, 1) << r.err;
        const std::string said = "save \"" + path + "\" is damaged: ";
        ASSERT_NE(r.err.find(said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(f.cause), std::string::npos) << r.err;
        const std::string moved = "; it was moved to \"";
        const std::size_t at = r.err.find(moved);
        ASSERT_NE(at, std::string::npos) << r.err;
        const std::string aside =
            r.err.substr(at + moved.size(), r.err.find('"', at + moved.size()) - at - moved.size());
        EXPECT_EQ(ReadFile(aside), f.bytes) << "the damaged file was changed";
        EXPECT_FALSE(fs::exists(path));
        EXPECT_NE(r.err.find("There is no earlier copy of it to play on from: run again to start "
                             "a new game."),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("not a usable save"), std::string::npos) << r.err;
    }
}

// The copy kept at every clean close is offered for a damaged save, and --restore-save plays on
// from it.
TEST_F(BadSaveTest, DamagedSavePlaysOnFromItsLastGoodCopy) {
    const std::string good = ReadFile(save_);
    WriteFile(save_, good.substr(0, 4096 + 1000));
    const RunResult r = Run({});
    ASSERT_TRUE(r.exited && r.exitCode == 1) << r.Describe() << r.err;
    const std::string copy = engine::SqliteStore::LastGoodPath(save_);
    EXPECT_NE(r.err.find("A last good copy from "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("is kept at \"" + copy +
                         "\": run again with --restore-save to play on "
                         "from it"),
              std::string::npos)
        << r.err;

    const RunResult restored = Run({"--restore-save"});
    ASSERT_TRUE(restored.exited && restored.exitCode == 0) << restored.Describe() << restored.err;
    EXPECT_NE(restored.out.find("restored from its last good copy"), std::string::npos);
    // The copy's one start, and this one.
    EXPECT_NE(restored.out.find("start 2:"), std::string::npos) << restored.out;
    EXPECT_EQ(PrintedSave()["CountPlayGame"], 2);

    // A save that opens well is not replaced by asking for the copy.
    const RunResult refused = Run({"--restore-save"});
    EXPECT_TRUE(refused.exited && refused.exitCode == 1) << refused.Describe();
    EXPECT_NE(refused.err.find("opens well"), std::string::npos) << refused.err;
    EXPECT_EQ(PrintedSave()["CountPlayGame"], 2);
}

// A second game on the same save is turned away before it reads or writes anything, whatever
// name of the file it is given (a hard link is the same file).
TEST_F(BadSaveTest, SaveInUseStopsWithExitOne) {
    const std::string link = tmp_ / "same-file.db";
    ASSERT_EQ(::link(save_.c_str(), link.c_str()), 0);
    engine::SqliteStore holder(save_);
    for (const std::string& path : {save_, link}) {
        SCOPED_TRACE(path);
        const RunResult r = RunFarm({"--headless", "--save", path});
        ASSERT_TRUE(r.exited) << r.Describe();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("already open in another Kestra Farm process"), std::string::npos)
            << r.err;
    }
    EXPECT_EQ(holder.GetInt("CountPlayGame"), 1);
}

}  // namespace
}  // namespace kestra::e2e
