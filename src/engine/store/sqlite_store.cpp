// The save on desktop and headless runs: a key-value store kept in one SQLite file.
#include "engine/store/sqlite_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "engine/debug_log.h"

namespace kestra::engine {
namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// SQLite's own words for a damaged file can run long (integrity reports list every page).
std::string FirstLine(std::string text) {
    // The integrity report opens with the name of the database it is about.
    if (text.rfind("*** ", 0) == 0 && text.find('\n') != std::string::npos)
        text.erase(0, text.find('\n') + 1);
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) text.resize(end);
    constexpr std::size_t kMax = 120;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

bool IsDamageCode(int rc) {
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

// Files this process holds as a save, by device and inode. A second store on one of them is
// refused before it opens a descriptor of its own: closing any descriptor of a file drops every
// POSIX lock the process holds on it, SQLite's own locks through the first store included.
std::set<std::pair<unsigned long long, unsigned long long>>& HeldSaves() {
    static std::set<std::pair<unsigned long long, unsigned long long>> held;
    return held;
}

// "20261224-181804": a name part for a file set aside now.
std::string StampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Every row of the table as entries; rows no game writes are logged and left out, so they read
// as absent. Returns SQLite's result of the read.
int ReadRows(sqlite3* db, const std::string& path, std::vector<KeyValueStore::Entry>& out) {
    using Kind = KeyValueStore::Kind;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, SqliteStore::kSelectAllSql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string key(keyText != nullptr ? keyText : "",
                              static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const int kind = sqlite3_column_int(stmt, 1);
        const int type = sqlite3_column_type(stmt, 2);
        KeyValueStore::Entry entry;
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
            Debug::Log("SqliteStore: " + Quoted(path) + " holds an unreadable entry " +
                       Quoted(key) + "; ignored");
            continue;
        }
        out.push_back(std::move(entry));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The first row of a one-column pragma ("ok" from a clean integrity check), or SQLite's error.
std::string PragmaText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return sqlite3_errmsg(db);
    std::string text;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        text = t != nullptr ? t : "";
        rc = SQLITE_OK;
    } else {
        text = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return text;
}

// Whether "KEY" or "KEY=VALUE" names this change (the value as --print-save shows it).
bool Describes(const std::string& wanted, const CachedStore::Change& change) {
    const std::size_t eq = wanted.find('=');
    if (wanted.compare(0, eq, change.key) != 0) return false;
    if (eq == std::string::npos) return true;
    if (!change.entry) return false;
    const std::string value = wanted.substr(eq + 1);
    const KeyValueStore::Entry& e = *change.entry;
    switch (e.kind) {
        case KeyValueStore::Kind::Int:
            return value == std::to_string(e.intValue);
        case KeyValueStore::Kind::Float: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(e.floatValue));
            return value == buf;
        }
        case KeyValueStore::Kind::String:
            return value == e.stringValue;
    }
    return false;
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
        // With neither variable usable, the save lands under the working directory and so depends
        // on where the process was started.
        base = ".";
    }
    const std::filesystem::path dir = base / "kestra-farm";
    std::error_code ignored;  // opening the save reports a folder that could not be made
    std::filesystem::create_directories(dir, ignored);
    return (dir / "save.db").string();
}

SqliteStore::SqliteStore(std::string path, IfDamaged ifDamaged) : path_(std::move(path)) {
    if (const char* kill = std::getenv(kKillAfterSavingVariable); kill != nullptr)
        killAfterSaving_ = kill;
    try {
        Lock();
        Open(ifDamaged);
    } catch (...) {
        keepLastGood_ = false;
        Close();
        throw;
    }
}

SqliteStore::~SqliteStore() {
    Close();
}

std::string SqliteStore::LastGoodPath(const std::string& path) {
    return path + ".last-good";
}

void SqliteStore::Fail(const std::string& what) const {
    throw StoreError("save " + Quoted(path_) + ": " + what);
}

void SqliteStore::Lock() {
    // flock on the file itself, not SQLite's locks: the OS drops it when the holder dies, even
    // by SIGKILL, it holds for every path and hard link to the file, and a second game on the
    // same save is turned away before it reads anything.
    const std::string taken =
        "already open in another Kestra Farm process, perhaps under another "
        "name of the same file; close that one first";
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 &&
        HeldSaves().count({static_cast<unsigned long long>(st.st_dev),
                           static_cast<unsigned long long>(st.st_ino)}) > 0) {
        Fail(taken);
    }
    lockFd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) Fail(std::string("cannot open it for writing: ") + std::strerror(errno));
    if (::fstat(lockFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(lockFd_);
        lockFd_ = -1;
        Fail("it is not a regular file");
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(lockFd_);
        lockFd_ = -1;
        if (err == EWOULDBLOCK) Fail(taken);
        Fail(std::string("cannot lock it: ") + std::strerror(err));
    }
    device_ = static_cast<unsigned long long>(st.st_dev);
    inode_ = static_cast<unsigned long long>(st.st_ino);
    HeldSaves().insert({device_, inode_});
}

void SqliteStore::Open(IfDamaged ifDamaged) {
    struct stat st {};
    ::fstat(lockFd_, &st);
    const bool fresh = st.st_size == 0;
    std::error_code ignored;
    const bool walPending = std::filesystem::file_size(path_ + "-wal", ignored) > 0 && !ignored;
    if (!fresh) {
        // SQLite only ever writes whole pages; without a write-ahead log to bring pages back, a
        // file of another length was cut short.
        unsigned char header[100] = {};
        const ssize_t got = ::pread(lockFd_, header, sizeof header, 0);
        if (got < static_cast<ssize_t>(sizeof header) ||
            std::memcmp(header, "SQLite format 3", 16) != 0) {
            FailDamaged("it is not a SQLite database", ifDamaged);
        }
        long pageSize = header[16] * 256 + header[17];
        if (pageSize == 1) pageSize = 65536;
        if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
            FailDamaged("its header is damaged (page size " + std::to_string(pageSize) + ")",
                        ifDamaged);
        }
        if (!walPending && st.st_size % pageSize != 0) {
            FailDamaged("it is cut short (" + std::to_string(st.st_size) +
                            " bytes, not a whole number of its " + std::to_string(pageSize) +
                            "-byte pages)",
                        ifDamaged);
        }
    }

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) Fail("cannot open it: " + Cause(rc));
    if (sqlite3_db_readonly(db_, "main") == 1) Fail("the file is read-only");

    // The first read is where SQLite discovers a file that is not a database, and where it
    // opens the write-ahead log of one. Nothing is written before the file is known good, so a
    // damaged file stays exactly as it was found.
    const char* kFirstRead = "SELECT count(*) FROM sqlite_master";
    std::string first = PragmaText(db_, kFirstRead, rc);
    if (!fresh && Cause(rc) == "the disk is full") {
        // No room for the log's shared index: it can live in this process's memory instead, as
        // no other process opens the save while we hold it. The game starts, shows what it has
        // and tells the player that progress is not saved until there is room.
        Debug::LogError("SqliteStore: " + Quoted(path_) +
                        " opens on a full disk; its log index stays in memory");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) first = PragmaText(db_, kFirstRead, rc);
    }
    if (IsDamageCode(rc)) FailDamaged("SQLite cannot read it (" + first + ")", ifDamaged);
    if (rc != SQLITE_OK) Fail("cannot open it: " + Cause(rc));
    rc = sqlite3_exec(db_, kSynchronousPragma, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail("cannot open it: " + Cause(rc));
    if (!fresh) {
        const std::string integrity = PragmaText(db_, "PRAGMA integrity_check", rc);
        if (IsDamageCode(rc) || (rc == SQLITE_OK && integrity != "ok")) {
            FailDamaged("it fails SQLite's integrity check (" + FirstLine(integrity) + ")",
                        ifDamaged);
        }
        if (rc != SQLITE_OK) Fail("cannot check it: " + Cause(rc));
        if (std::string damage = Damage(); !damage.empty()) FailDamaged(damage, ifDamaged);
        PrepareStatements();
        ProbeWrites(ifDamaged);
    }

    const std::string mode = PragmaText(db_, kJournalModePragma, rc);
    if (rc != SQLITE_OK) Fail("cannot open it: " + Cause(rc));
    if (mode != "wal") {
        // Still safe, only slower per write; some file systems cannot share memory for WAL.
        Debug::Log("SqliteStore: " + Quoted(path_) + " runs in journal mode " + Quoted(mode) +
                   ", not WAL");
    }
    rc = sqlite3_exec(db_, kCreateTableSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail((fresh ? "cannot create it: " : "cannot open it: ") + Cause(rc));
    if (fresh) PrepareStatements();

    std::vector<Entry> entries;
    rc = ReadRows(db_, path_, entries);
    if (IsDamageCode(rc)) FailDamaged("SQLite cannot read it (" + Cause(rc) + ")", ifDamaged);
    if (rc != SQLITE_OK) Fail("cannot read its entries: " + Cause(rc));
    for (Entry& entry : entries)
        Preload(std::move(entry));
}

void SqliteStore::ProbeWrites(IfDamaged ifDamaged) {
    // Every kind of write the game makes, tried and undone: a table that refuses one (a CHECK,
    // a STRICT type, a trigger) would lose progress the player believes saved.
    int refused = sqlite3_exec(db_, "SAVEPOINT probe", nullptr, nullptr, nullptr);
    const std::string probeKey = "\x01kestra-probe";
    Entry probe;
    probe.key = probeKey;
    probe.intValue = 1;
    probe.floatValue = 0.5f;
    probe.stringValue = "True";
    std::vector<Change> probes;
    for (Kind kind : {Kind::Int, Kind::Float, Kind::String}) {
        probe.kind = kind;
        probes.push_back(Change{probeKey, probe});
    }
    probes.push_back(Change{probeKey, std::nullopt});
    for (const Change& change : probes) {
        if (refused != SQLITE_OK) break;
        if (const int written = Write(change); written != SQLITE_DONE) refused = written;
    }
    const std::string refusal = refused != SQLITE_OK ? Cause(refused) : "";
    sqlite3_exec(db_, "ROLLBACK TO probe", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE probe", nullptr, nullptr, nullptr);
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (refused == SQLITE_OK) return;
    const int primary = refused & 0xff;
    if (primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_ERROR ||
        IsDamageCode(refused)) {
        FailDamaged("its table refuses the game's writes (" + refusal + ")", ifDamaged);
    }
    Fail("cannot write it: " + refusal);
}

std::string SqliteStore::Damage() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA table_info(entries)", -1, &stmt, nullptr) != SQLITE_OK) {
        return std::string("its table layout cannot be read (") + sqlite3_errmsg(db_) + ")";
    }
    // The columns as the game makes them: the key as a text primary key, the kind as a whole
    // number, the value of any type.
    std::string columns;
    std::string expected = "key TEXT primary key, kind INTEGER, value";
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        std::string column = name != nullptr ? name : "";
        std::string declared = type != nullptr ? type : "";
        for (char& c : declared)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!declared.empty()) column += " " + declared;
        if (sqlite3_column_int(stmt, 5) != 0) column += " primary key";
        columns += (columns.empty() ? "" : ", ") + column;
    }
    sqlite3_finalize(stmt);
    if (columns.empty()) return "it holds no Kestra Farm save (no table \"entries\")";
    if (columns != expected) {
        return "its table \"entries\" has the wrong shape (columns " + columns + "; expected " +
               expected + ")";
    }
    // The game makes no triggers: one could change or refuse what the game writes.
    if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'trigger'", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        return std::string("its table layout cannot be read (") + sqlite3_errmsg(db_) + ")";
    }
    std::string triggers;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        triggers += (triggers.empty() ? "" : ", ") + Quoted(name != nullptr ? name : "");
    }
    sqlite3_finalize(stmt);
    if (!triggers.empty()) return "it holds triggers the game does not make (" + triggers + ")";
    return {};
}

void SqliteStore::PrepareStatements() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {{&upsert_, kUpsertSql},
                                                                 {&delete_, kDeleteSql},
                                                                 {&begin_, "BEGIN IMMEDIATE"},
                                                                 {&commit_, "COMMIT"},
                                                                 {&rollback_, "ROLLBACK"}};
    for (const auto& [stmt, sql] : statements) {
        if (sqlite3_prepare_v2(db_, sql, -1, stmt, nullptr) != SQLITE_OK)
            Fail(std::string("cannot prepare its statements (") + sqlite3_errmsg(db_) + ")");
    }
}

void SqliteStore::FailDamaged(const std::string& cause, IfDamaged ifDamaged) {
    // Our connection goes first: nothing of it may touch the file once it has moved.
    keepLastGood_ = false;
    const int fd = lockFd_;
    lockFd_ = -1;
    Close();
    lockFd_ = fd;
    std::string aside;
    std::string moveFault;
    if (ifDamaged == IfDamaged::SetAside) {
        const std::string base = path_ + ".damaged-" + StampNow();
        aside = base;
        for (int n = 2; std::filesystem::exists(aside); ++n)
            aside = base + "-" + std::to_string(n);
        if (std::rename(path_.c_str(), aside.c_str()) != 0) {
            moveFault = std::strerror(errno);
            aside.clear();
        } else {
            // The log belongs to the damaged file; the shared-memory index is rebuilt from it.
            std::rename((path_ + "-wal").c_str(), (aside + "-wal").c_str());
            std::remove((path_ + "-shm").c_str());
        }
    }
    Close();
    std::string message = "save " + Quoted(path_) + " is damaged: " + cause;
    if (!aside.empty()) message += "; it was moved to " + Quoted(aside);
    if (!moveFault.empty()) message += "; it could not be moved aside (" + moveFault + ")";
    throw DamagedSaveError(message, cause, aside);
}

void SqliteStore::Close() {
    if (db_ != nullptr && keepLastGood_ && UnsavedCount() == 0) WriteLastGood();
    for (sqlite3_stmt** stmt : {&upsert_, &delete_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    // Released last, so nobody opens the file while our connection is still checkpointing.
    if (lockFd_ >= 0) {
        HeldSaves().erase({device_, inode_});
        ::close(lockFd_);
    }
    lockFd_ = -1;
}

void SqliteStore::WriteLastGood() {
    int rc = SQLITE_OK;
    const std::string check = PragmaText(db_, "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK || check != "ok") {
        Debug::LogError("SqliteStore: " + Quoted(path_) + " fails its check at close (" +
                        FirstLine(check) + "); the last good copy is kept as it was");
        return;
    }
    const std::string target = LastGoodPath(path_);
    const std::string fresh = target + ".new";
    std::remove(fresh.c_str());
    sqlite3* copy = nullptr;
    rc = sqlite3_open_v2(fresh.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
        rc = backup != nullptr ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy);
        sqlite3_backup_finish(backup);
        // A copy without a log of its own, so that it opens read-only anywhere.
        if (rc == SQLITE_DONE)
            rc = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    sqlite3_close(copy);
    if (rc != SQLITE_OK || std::rename(fresh.c_str(), target.c_str()) != 0) {
        std::remove(fresh.c_str());
        Debug::LogError("SqliteStore: the last good copy " + Quoted(target) +
                        " could not be written; the one before stays");
    }
}

std::optional<std::string> SqliteStore::LastGoodTime(const std::string& path) {
    const std::string copyPath = LastGoodPath(path);
    struct stat st {};
    if (::stat(copyPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    sqlite3* copy = nullptr;
    bool usable = false;
    if (sqlite3_open_v2(copyPath.c_str(), &copy, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        int rc = SQLITE_OK;
        usable = PragmaText(copy, "PRAGMA integrity_check", rc) == "ok" && rc == SQLITE_OK;
        std::vector<Entry> ignored;
        usable = usable && ReadRows(copy, copyPath, ignored) == SQLITE_OK;
    }
    sqlite3_close(copy);
    if (!usable) return std::nullopt;
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return std::string(buf);
}

bool SqliteStore::RestoreLastGood(std::string& why) {
    const std::string copyPath = LastGoodPath(path_);
    if (!LastGoodTime(path_)) {
        why = "there is no usable last good copy at " + Quoted(copyPath);
        return false;
    }
    sqlite3* copy = nullptr;
    std::vector<Entry> entries;
    int rc = sqlite3_open_v2(copyPath.c_str(), &copy, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) rc = ReadRows(copy, copyPath, entries);
    sqlite3_close(copy);
    if (rc != SQLITE_OK) {
        why = "the last good copy " + Quoted(copyPath) + " cannot be read (" + sqlite3_errstr(rc) +
              ")";
        return false;
    }
    ReplaceAll(std::move(entries));
    if (UnsavedCount() > 0) {
        why = SaveProblem();
        return false;
    }
    keepLastGood_ = true;
    return true;
}

int SqliteStore::Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

int SqliteStore::Write(const Change& change) {
    const std::string& key = change.key;
    if (!change.entry) {
        sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        return Step(delete_);
    }
    const Entry& entry = *change.entry;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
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
    return Step(upsert_);
}

std::string SqliteStore::Commit(const std::vector<Change>& changes) {
    // One change commits on its own; several go in one transaction, all or none.
    const bool together = changes.size() > 1;
    int rc = together ? Step(begin_) : SQLITE_DONE;
    for (std::size_t i = 0; rc == SQLITE_DONE && i < changes.size(); ++i)
        rc = Write(changes[i]);
    if (rc == SQLITE_DONE && together) rc = Step(commit_);
    if (rc != SQLITE_DONE) {
        const std::string why = "cannot write " + Quoted(path_) + ": " + Cause(rc);
        if (sqlite3_get_autocommit(db_) == 0) Step(rollback_);
        return why;
    }
    if (!killAfterSaving_.empty()) {
        for (const Change& change : changes) {
            if (Describes(killAfterSaving_, change)) ::raise(SIGKILL);
        }
    }
    return {};
}

std::string SqliteStore::Cause(int rc) const {
    const int err = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_READONLY:
            return "the file cannot be written (read-only)";
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            if (err == ENOSPC || err == EDQUOT) return "the disk is full";
            return std::string(sqlite3_errstr(rc)) +
                   (err != 0 ? std::string(" (") + std::strerror(err) + ")" : "");
        default:
            // SQLite's message says more ("CHECK constraint failed: kind < 2") when it is the
            // one of this fault.
            if (db_ != nullptr && (sqlite3_errcode(db_) & 0xff) == (rc & 0xff))
                return sqlite3_errmsg(db_);
            return sqlite3_errstr(rc);
    }
}

}  // namespace kestra::engine
