// The save on desktop and headless runs: a key-value store kept in one SQLite file.
#pragma once

#include <optional>
#include <string>

#include "engine/store/cached_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kestra::engine {

// $XDG_DATA_HOME/kestra-farm/save.db, else ~/.local/share/kestra-farm/save.db; the folder is
// created when missing.
std::string DefaultSavePath();

// The save file is damaged: cut short, failing SQLite's integrity check, not a database at all,
// or its table is not the game's (other column types, or it refuses the game's writes).
class DamagedSaveError : public StoreError {
  public:
    DamagedSaveError(const std::string& message, std::string cause, std::string asidePath)
        : StoreError(message), cause_(std::move(cause)), asidePath_(std::move(asidePath)) {}
    // What is wrong with the file, without its name.
    const std::string& cause() const { return cause_; }
    // Where the file was moved to keep it out of the game's way; "" when it was left in place.
    const std::string& asidePath() const { return asidePath_; }

  private:
    std::string cause_;
    std::string asidePath_;
};

// One table (key, kind, value). A single change is committed on its own as it is made, a batch
// in one transaction (WAL), so a killed process loses nothing it has written and never leaves
// half a deed. Reads come from a write-through copy of the table held in memory: an exclusive
// lock on the save file itself (whatever path or hard link it is opened by) makes this process
// the only writer. Every clean close keeps a copy of the save, the last good copy, offered when
// the save is later found damaged.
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

    // What opening does with a damaged file: leave it and say so (printing a save), or move it
    // aside so that the path is free for a new game or the last good copy (playing).
    enum class IfDamaged { Refuse, SetAside };

    // Opens the save at path, creating it when absent. Throws DamagedSaveError for a damaged
    // file and StoreError naming the file and the cause when another process holds it or it
    // cannot be read or written (a full disk, a read-only file).
    explicit SqliteStore(std::string path, IfDamaged ifDamaged = IfDamaged::Refuse);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const std::string& Path() const { return path_; }

    // Where the last good copy of the save at path is kept.
    static std::string LastGoodPath(const std::string& path);
    // When the last good copy of the save at path was made ("2026-12-24 18:18", local time),
    // if there is one that passes the integrity check.
    static std::optional<std::string> LastGoodTime(const std::string& path);
    // Whether closing this store refreshes the last good copy (on by default; off while a
    // damaged save's copy is on offer, so that a new game does not replace it unasked).
    void KeepLastGoodAtClose(bool keep) { keepLastGood_ = keep; }
    // Puts the last good copy's entries in place of this store's, as one commit; false with
    // the reason when there is no usable copy or the commit was refused.
    bool RestoreLastGood(std::string& why);

    // Kills the process (SIGKILL) right after a commit is kept that changed the key named by
    // this variable ("TotalProduct8", or "TotalProduct8=2" for that value): crash tests stop
    // the game at an exact point between two writes.
    static constexpr const char* kKillAfterSavingVariable = "KESTRA_KILL_AFTER_SAVING";

  private:
    void Lock();
    void Open(IfDamaged ifDamaged);
    // Why the file's table cannot be the save's, or "" when it can.
    std::string Damage();
    // Tries every kind of write and undoes it; a refusal is damage or a machine fault.
    void ProbeWrites(IfDamaged ifDamaged);
    void PrepareStatements();
    void LoadEntries();
    void Close();
    void WriteLastGood();
    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void FailDamaged(const std::string& cause, IfDamaged ifDamaged);
    std::string Commit(const std::vector<Change>& changes) override;
    int Write(const Change& change);
    int Step(sqlite3_stmt* stmt);
    // The cause of a refused write or open, in words ("the disk is full").
    std::string Cause(int rc) const;

    std::string path_;
    int lockFd_ = -1;
    unsigned long long device_ = 0, inode_ = 0;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool keepLastGood_ = true;
    std::string killAfterSaving_;
};

}  // namespace kestra::engine
