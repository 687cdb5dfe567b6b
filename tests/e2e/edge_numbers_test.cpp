// kestra-farm on a save holding values at the edges of what their kinds can carry, as another
// program or a hand edit could leave them: the game starts and plays on them without turning
// any into infinity or overflowing, and --print-save prints JSON a parser takes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/e2e_process.h"
#include "engine/store/sqlite_store.h"

namespace kestra::e2e {
namespace {

using nlohmann::json;

constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindText = 2;

// One row written straight into the save file, the value bound as SQLite holds it.
void PutRow(sqlite3* db, const std::string& key, int kind,
            const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, engine::SqliteStore::kUpsertSql, -1, &stmt, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 2, kind);
    bind(stmt);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
}

json PrintedSave(const std::string& save) {
    const RunResult r = RunFarm({"--print-save", "--save", save});
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.Describe() << r.err;
    try {
        return json::parse(r.out);
    } catch (const json::exception& e) {
        ADD_FAILURE() << "--print-save is no JSON (" << e.what() << "):\n" << r.out;
        return json::object();
    }
}

bool NearLargestFloat(const json& value) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    return v > 3.40e38 && v < 3.41e38;
}

TEST(EdgeNumbers, TheGamePlaysOnValuesAtTheEdgesAndPrintsTheSaveAsJson) {
    TempDir tmp;
    const std::string save = tmp / "save.db";
    const RunResult first = RunFarm({"--headless", "--save", save});
    ASSERT_TRUE(first.exited && first.exitCode == 0) << first.Describe() << first.err;

    const std::string oddText = std::string("say \"hi\" \\ tab\t line\n bell\x07 ") +
                                "cut \xC3 stray \xFF\xFE fine \xC3\xA9 \xF0\x9F\x99\x82 end";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    // Beyond the float range, either way: read as the largest float of that sign.
    PutRow(db, "ExpCurrent", kKindFloat, [](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, 1e39); });
    PutRow(db, "TimeCooldownEdge", kKindFloat,
           [](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, -1e39); });
    PutRow(db, "LevelCurrent", kKindInt,
           [](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, std::numeric_limits<int>::max()); });
    PutRow(db, "Gold", kKindText, [](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, "1.79769313486232E+308", -1, SQLITE_STATIC);
    });
    PutRow(db, std::string("note\xC3"), kKindText, [&oddText](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, oddText.data(), static_cast<int>(oddText.size()), SQLITE_STATIC);
    });
    sqlite3_close(db);

    json printed = PrintedSave(save);
    EXPECT_TRUE(NearLargestFloat(printed["ExpCurrent"])) << printed["ExpCurrent"];
    ASSERT_TRUE(printed["TimeCooldownEdge"].is_number());
    EXPECT_LT(printed["TimeCooldownEdge"].get<double>(), -3.40e38);
    // Bytes that are not UTF-8 print as U+FFFD; everything else as it was.
    EXPECT_EQ(printed["note\xEF\xBF\xBD"],
              "say \"hi\" \\ tab\t line\n bell\x07 cut \xEF\xBF\xBD stray \xEF\xBF\xBD\xEF\xBF\xBD "
              "fine \xC3\xA9 \xF0\x9F\x99\x82 end");

    // The heads-up display adds the experience at start: the top level gains no level, the
    // largest experience stays a number, the largest gold stays the largest.
    const RunResult played = RunFarm({"--headless", "--save", save});
    ASSERT_TRUE(played.exited && played.exitCode == 0) << played.Describe() << played.err;
    json after = PrintedSave(save);
    EXPECT_EQ(after["LevelCurrent"], std::numeric_limits<int>::max());
    EXPECT_TRUE(NearLargestFloat(after["ExpCurrent"])) << after["ExpCurrent"];
    EXPECT_EQ(after["Gold"], "1.79769313486232E+308");
}

}  // namespace
}  // namespace kestra::e2e
