// The save on desktop and headless runs: a key-value store kept in one SQLite file.
#include "engine/store/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/debug_log.h"

namespace kestra::engine {
namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

std::string DefaultSavePath() {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (home != nullptr && home[0] != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    const std::filesystem::path dir = base / "kestra-farm";
    std::error_code ignored;  // opening the save reports a folder that could not be made
    std::filesystem::create_directories(dir, ignored);
    return (dir / "save.db").string();
}

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {
    try {
        Lock();
        OpenDatabase();
        CheckTableShape();
        LoadEntries();
    } catch (...) {
        Close();
        throw;
    }
}

SqliteStore::~SqliteStore() {
    Close();
}

void SqliteStore::Fail(const std::string& what) const {
    throw StoreError("save " + Quoted(path_) + ": " + what);
}

void SqliteStore::Lock() {
    // flock, not the database's own locks: the OS drops it when the holder dies, even by SIGKILL,
    // and a second game on the same save is turned away before it reads anything.
    const std::string lockPath = path_ + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        Fail("cannot create the lock file " + Quoted(lockPath) + ": " + std::strerror(errno));
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            Fail("already open in another Kestra Farm process (it holds " + Quoted(lockPath) +
                 "); close that one first");
        }
        Fail("cannot lock " + Quoted(lockPath) + ": " + std::strerror(err));
    }
}

void SqliteStore::OpenDatabase() {
    const int rc =
        sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Fail(std::string("cannot open: ") +
             (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
    }
    if (sqlite3_db_readonly(db_, "main") == 1) Fail("the file is read-only");

    // The first statement is where SQLite discovers a file that is not a database.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, kJournalModePragma, -1, &stmt, nullptr) != SQLITE_OK) {
        Fail(std::string("not a usable save database (") + sqlite3_errmsg(db_) + ")");
    }
    const int step = sqlite3_step(stmt);
    std::string mode;
    if (step == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr) {
        mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    if (step != SQLITE_ROW) {
        Fail(std::string("not a usable save database (") + sqlite3_errmsg(db_) + ")");
    }
    if (mode != "wal") {
        // Still safe, only slower per write; some file systems cannot share memory for WAL.
        Debug::Log("SqliteStore: " + Quoted(path_) + " runs in journal mode " + Quoted(mode) +
                   ", not WAL");
    }
    char* error = nullptr;
    if (sqlite3_exec(db_, kSynchronousPragma, nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_exec(db_, kCreateTableSql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        Fail("not a usable save database (" + message + ")");
    }
}

void SqliteStore::CheckTableShape() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA table_info(entries)", -1, &stmt, nullptr) != SQLITE_OK) {
        Fail(std::string("cannot read the table layout (") + sqlite3_errmsg(db_) + ")");
    }
    std::string columns;
    bool keyIsPrimary = false;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const std::string column = name != nullptr ? name : "";
        if (column == "key" && sqlite3_column_int(stmt, 5) == 1) keyIsPrimary = true;
        columns += (columns.empty() ? "" : ", ") + column;
    }
    sqlite3_finalize(stmt);
    if (columns != "key, kind, value" || !keyIsPrimary) {
        Fail("its table \"entries\" has the wrong shape (columns " + columns +
             "; expected key as primary key, kind, value)");
    }
    if (sqlite3_prepare_v2(db_, kUpsertSql, -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, kDeleteSql, -1, &delete_, nullptr) != SQLITE_OK) {
        Fail(std::string("cannot prepare its statements (") + sqlite3_errmsg(db_) + ")");
    }
}

void SqliteStore::LoadEntries() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, kSelectAllSql, -1, &stmt, nullptr) != SQLITE_OK) {
        Fail(std::string("cannot read its entries (") + sqlite3_errmsg(db_) + ")");
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string key(keyText != nullptr ? keyText : "",
                              static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const int kind = sqlite3_column_int(stmt, 1);
        const int type = sqlite3_column_type(stmt, 2);
        Entry entry;
        entry.key = key;
        bool readable = sqlite3_column_type(stmt, 0) == SQLITE_TEXT;
        if (readable && kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            readable = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
            entry.kind = Kind::Int;
            entry.intValue = static_cast<int>(v);
        } else if (readable && kind == static_cast<int>(Kind::Float) &&
                   (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            entry.kind = Kind::Float;
            entry.floatValue = StoredFloat(sqlite3_column_double(stmt, 2));
        } else if (readable && kind == static_cast<int>(Kind::String) && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            entry.kind = Kind::String;
            entry.stringValue.assign(text != nullptr ? text : "",
                                     static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        } else {
            readable = false;
        }
        if (!readable) {
            // Hand-edited or foreign rows read as absent, so the game falls back to its defaults.
            Debug::Log("SqliteStore: " + Quoted(path_) + " holds an unreadable entry " +
                       Quoted(key) + "; ignored");
            continue;
        }
        Preload(std::move(entry));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        Fail(std::string("cannot read its entries (") + sqlite3_errmsg(db_) + ")");
}

void SqliteStore::Close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    upsert_ = nullptr;
    delete_ = nullptr;
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    // Released last, so nobody opens the file while our connection is still checkpointing.
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

void SqliteStore::Persist(const Entry& entry) {
    sqlite3_bind_text(upsert_, 1, entry.key.data(), static_cast<int>(entry.key.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(entry.kind));
    switch (entry.kind) {
        case Kind::Int:
            sqlite3_bind_int(upsert_, 3, entry.intValue);
            break;
        case Kind::Float:
            sqlite3_bind_double(upsert_, 3, static_cast<double>(entry.floatValue));
            break;
        case Kind::String:
            sqlite3_bind_text(upsert_, 3, entry.stringValue.data(),
                              static_cast<int>(entry.stringValue.size()), SQLITE_STATIC);
            break;
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) ReportWriteFailure(entry.key, rc);
}

void SqliteStore::Forget(std::string_view key) {
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(delete_);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
    if (rc != SQLITE_DONE) ReportWriteFailure(key, rc);
}

void SqliteStore::ReportWriteFailure(std::string_view key, int rc) {
    // Play goes on: the value stays readable for this run, only its persistence is lost.
    ++failedWrites_;
    Debug::LogError("SqliteStore: writing " + Quoted(key) + " to " + Quoted(path_) +
                    " failed: " + sqlite3_errstr(rc));
}

}  // namespace kestra::engine
