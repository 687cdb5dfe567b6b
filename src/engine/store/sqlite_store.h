// The save on desktop and headless runs: a key-value store kept in one SQLite file.
#pragma once

#include <string>

#include "engine/store/cached_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kestra::engine {

// $XDG_DATA_HOME/kestra-farm/save.db, else ~/.local/share/kestra-farm/save.db; the folder is
// created when missing.
std::string DefaultSavePath();

// One table (key, kind, value). Every Set is committed on its own as it is made (autocommit, WAL),
// so a killed process loses nothing it has written. Reads come from a write-through copy of the
// table held in memory: an exclusive lock on "<path>.lock" makes this process the only writer.
class SqliteStore final : public CachedStore {
  public:
    // The settings every connection to a save runs; the storage benchmark applies the same ones.
    // NORMAL is enough in WAL mode: commits survive a crash of the process, not a power cut.
    static constexpr const char* kJournalModePragma = "PRAGMA journal_mode=WAL";
    static constexpr const char* kSynchronousPragma = "PRAGMA synchronous=NORMAL";
    static constexpr const char* kCreateTableSql =
        "CREATE TABLE IF NOT EXISTS entries("
        "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
    static constexpr const char* kSelectAllSql = "SELECT key, kind, value FROM entries";
    static constexpr const char* kUpsertSql =
        "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)";
    static constexpr const char* kDeleteSql = "DELETE FROM entries WHERE key = ?1";

    // Opens the save at path, creating it when absent. Throws StoreError naming the file when
    // another process holds it, when it is not a database, or when its table has the wrong shape.
    explicit SqliteStore(std::string path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const std::string& Path() const { return path_; }
    // Writes that SQLite refused since opening (each one logged); their values still read back
    // for the rest of the run.
    int FailedWrites() const { return failedWrites_; }

  private:
    void Lock();
    void OpenDatabase();
    void CheckTableShape();
    void LoadEntries();
    void Close();
    [[noreturn]] void Fail(const std::string& what) const;
    void Persist(const Entry& entry) override;
    void Forget(std::string_view key) override;
    void ReportWriteFailure(std::string_view key, int rc);

    std::string path_;
    int lockFd_ = -1;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    int failedWrites_ = 0;
};

}  // namespace kestra::engine
