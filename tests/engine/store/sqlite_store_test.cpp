/*
 * Checks the SQLite store on real files: values come back after a reopen, a killed process leaves
 * whole commits behind, and a second opener of the same save is refused. The fixture gives its
 * tests a folder and save path of their own. Stores live in inner scopes because one holds its
 * save until it is destroyed, so a scope has to end before the next store can open. Two helpers
 * fork: one brings back over a pipe what opening a path says in another process, the other waits
 * for a child's ready byte and then kills it.
 */
#include "engine/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/debug_log.h"

namespace kestra::engine {
namespace {

namespace fs = std::filesystem;

class SqliteStoreTest : public ::testing::Test {
  protected:
    // mkdtemp writes the unique name into its argument, so the pattern has to be a writable array.
    // The log is cleared because a test below searches it, and a line left by an earlier test in
    // the same process could satisfy that search.
    void SetUp() override {
        char pattern[] = "/tmp/kestra_sqlite_store_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "save.db").string();
        Debug::Clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs raw SQL on the file with a connection of our own, as another tool would.
    void RawSql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // The text is copied before its buffer is freed, and the connection closed before the
        // assertion, because a failed ASSERT returns at once and would leave it open.
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    // Opens the save and closes it again at once. An empty result means it opened, and the save is
    // then free for the next opener.
    std::string OpenError() {
        try {
            SqliteStore store(path_);
        } catch (const StoreError& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir_;
    std::string path_;
};

// Compares by position, so order counts too, and looks at all three value fields whatever the
// kind: those an entry does not use have to match as well. The size assertion returns early, which
// keeps b[i] in range.
void ExpectSameEntries(const std::vector<KeyValueStore::Entry>& a,
                       const std::vector<KeyValueStore::Entry>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].key);
        EXPECT_EQ(a[i].key, b[i].key);
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].intValue, b[i].intValue);
        EXPECT_EQ(a[i].floatValue, b[i].floatValue);
        EXPECT_EQ(a[i].stringValue, b[i].stringValue);
    }
}

TEST_F(SqliteStoreTest, EveryKindReadsBackKeyForKeyAfterReopening) {
    std::vector<KeyValueStore::Entry> written;
    {
        SqliteStore store(path_);
        store.SetInt("LevelCurrent", 7);
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetFloat("Music", 0.3f);
        store.SetFloat("tiny", FLT_TRUE_MIN);
        store.SetFloat("huge", -FLT_MAX);
        store.SetString("Gold", "1.5E+16");
        store.SetString("empty", "");
        // The length is spelled out because a string built from the bare literal would end at the
        // embedded nul, after 14 of the 19 characters.
        store.SetString("text", std::string("quote ' \" nul \0 end", 19));
        store.SetString("名前", "Dâu tây");
        store.SetInt("changed", 1);
        store.SetString("changed", "now text");  // a new kind replaces the old one
        store.SetInt("gone", 3);
        store.DeleteKey("gone");
        written = store.Entries();
        EXPECT_EQ(store.FailedWrites(), 0);
    }
    SqliteStore reopened(path_);
    ExpectSameEntries(reopened.Entries(), written);
    EXPECT_EQ(reopened.GetString("text"), std::string("quote ' \" nul \0 end", 19));
    EXPECT_EQ(reopened.GetInt("changed", -1), -1);
    EXPECT_FALSE(reopened.HasKey("gone"));
}

TEST_F(SqliteStoreTest, ReadingAnotherKindGivesTheDefault) {
    {
        SqliteStore store(path_);
        store.SetInt("i", 5);
        store.SetFloat("f", 2.5f);
        store.SetString("s", "12");
    }
    SqliteStore store(path_);
    EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1.0f), -1.0f);
    EXPECT_TRUE(store.HasKey("s"));
}

TEST_F(SqliteStoreTest, SavesInWriteAheadLogMode) {
    { SqliteStore store(path_); }
    // WAL mode is recorded in the database file itself, so a plain connection that sets nothing
    // still reports it after the store has closed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// What a store opened on path in a child process says: "opened", or its error.
std::string OpenInAnotherProcess(const std::string& path) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        std::string message = "opened";
        try {
            SqliteStore second(path);
        } catch (const StoreError& e) {
            message = e.what();
        }
        (void)!write(pipeFds[1], message.data(), message.size());
        // Leaves without unwinding: the child has a copy of the test's memory, and returning would
        // run the rest of the test a second time.
        _exit(0);
    }
    // The parent gives up its own write end, or the loop below would block for good: read returns
    // 0 once no write end is left open, which is when the child exits.
    close(pipeFds[1]);
    std::string message;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? message : "the child crashed";
}

TEST_F(SqliteStoreTest, SecondOpenerIsRefusedWhileTheFirstKeepsWriting) {
    auto first = std::make_unique<SqliteStore>(path_);
    first->SetInt("before", 1);

    // Another game process starting on the same save.
    const std::string message = OpenInAnotherProcess(path_);
    first->SetInt("during", 2);
    EXPECT_NE(message, "opened");
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_NE(message.find("another"), std::string::npos) << message;

    first->SetInt("after", 3);
    EXPECT_EQ(first->FailedWrites(), 0);
    EXPECT_NE(OpenError().find("another"), std::string::npos);  // a second store in-process too
    first.reset();  // closing frees the save for the next opener
    SqliteStore reopened(path_);
    EXPECT_EQ(reopened.GetInt("before"), 1);
    EXPECT_EQ(reopened.GetInt("during"), 2);
    EXPECT_EQ(reopened.GetInt("after"), 3);
}

// What a child process writes before it is killed, told through a pipe once it stands still.
template <class Work>
void KillAfter(Work work) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        work(pipeFds[1]);
        _exit(3);  // the work waits for its kill; getting here is a fault
    }
    close(pipeFds[1]);
    char ready = 0;
    // Blocks until the child has done its writes. If the child dies earlier the pipe closes and
    // read returns 0, so this fails instead of passing a half-done run on to the checks.
    ASSERT_EQ(read(pipeFds[0], &ready, 1), 1);
    close(pipeFds[0]);
    // SIGKILL cannot be caught, so no destructor runs in the child and its store gets no clean
    // close.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// Tells the parent that the work is done, then keeps the caller's store open by not returning.
// pause() comes back after a handled signal, hence the loop.
[[noreturn]] void StandStill(int fd) {
    (void)!write(fd, "w", 1);
    for (;;)
        pause();
}

TEST_F(SqliteStoreTest, KilledHolderKeepsItsWritesAndFreesTheSave) {
    KillAfter([this](int fd) {
        SqliteStore store(path_);
        store.SetString("Gold", "1234");
        store.SetFloat("TimeCooldown12.5-3", 42.5f);
        StandStill(fd);
    });
    SqliteStore store(path_);
    EXPECT_EQ(store.GetString("Gold"), "1234");
    EXPECT_EQ(store.GetFloat("TimeCooldown12.5-3"), 42.5f);
}

TEST_F(SqliteStoreTest, FileThatIsNotASaveGivesAClearErrorAtOpen) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // a store opens it.
    std::ofstream(path_) << "this is a farm diary, not a database, and long enough to matter\n";
    const std::string message = OpenError();
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_NE(message.find("not a"), std::string::npos) << message;
    // The failed open must not hold the lock.
    fs::remove(path_);
    EXPECT_EQ(OpenError(), "");
}

TEST_F(SqliteStoreTest, TableOfTheWrongShapeGivesAClearErrorAtOpen) {
    RawSql("CREATE TABLE entries(name TEXT, amount INTEGER)");
    const std::string message = OpenError();
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_NE(message.find("wrong shape"), std::string::npos) << message;
}

TEST_F(SqliteStoreTest, UnreadableRowsReadAsAbsentWithALogLine) {
    { SqliteStore store(path_); }
    // Kind 0 reads as an int, as 'good' shows. 'int_text' has text where the number belongs, and
    // 9999999999 is past INT_MAX (2147483647). Such rows must not stop the good one from loading.
    RawSql(
        "INSERT INTO entries VALUES('good', 0, 5), ('bad_kind', 9, 1), ('int_text', 0, 'x'),"
        " ('too_big', 0, 9999999999)");
    SqliteStore store(path_);
    EXPECT_EQ(store.GetInt("good"), 5);
    for (const char* key : {"bad_kind", "int_text", "too_big"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_TRUE(Debug::Contains(std::string("\"") + key + "\"")) << key;
    }
}

// A kill inside a batch leaves none of it; a kill after it leaves all of it.
TEST_F(SqliteStoreTest, ABatchIsKeptWholeOrNotAtAllAcrossAKill) {
    KillAfter([this](int fd) {
        SqliteStore store(path_);
        store.SetInt("TotalProduct8", 6);
        store.SetString("Gold", "400");
        store.BeginBatch();
        store.SetInt("TotalProduct8", 0);
        store.SetString("Gold", "512");
        StandStill(fd);
    });
    {
        // This scope has to end before the next child starts, or that child would be refused the
        // save. The values are the 6 and 400 written singly before the batch, each already
        // committed when the kill came.
        SqliteStore store(path_);
        EXPECT_EQ(store.GetInt("TotalProduct8"), 6);
        EXPECT_EQ(store.GetString("Gold"), "400");
    }
    KillAfter([this](int fd) {
        SqliteStore store(path_);
        {
            StoreBatch claim(store);
            store.SetInt("TotalProduct8", 0);
            store.SetString("Gold", "512");
            store.DeleteKey("never-there");
        }
        EXPECT_EQ(store.UnsavedCount(), 0);
        StandStill(fd);
    });
    SqliteStore store(path_);
    EXPECT_EQ(store.GetInt("TotalProduct8"), 0);
    EXPECT_EQ(store.GetString("Gold"), "512");
}

// The lock belongs to the file, so another name of it (a hard link, a path through a symbolic
// link to its folder) is the same save and is turned away.
TEST_F(SqliteStoreTest, AnotherNameOfTheSameFileIsRefused) {
    auto first = std::make_unique<SqliteStore>(path_);
    first->SetInt("before", 1);
    const std::string hardLink = (dir_ / "other-name.db").string();
    ASSERT_EQ(link(path_.c_str(), hardLink.c_str()), 0);
    const fs::path folderLink = dir_ / "folder-link";
    fs::create_directory_symlink(dir_, folderLink);
    for (const std::string& other : {hardLink, (folderLink / "save.db").string()}) {
        SCOPED_TRACE(other);
        const std::string message = OpenInAnotherProcess(other);
        EXPECT_NE(message.find("already open in another Kestra Farm process"), std::string::npos)
            << message;
        // In this process too, without disturbing the first store's own locks.
        try {
            // On POSIX, closing any descriptor of a file drops the process's record locks on it,
            // so this attempt could free the first store's save. The second pass of the loop would
            // show that, as its child would then get in.
            SqliteStore second(other);
            ADD_FAILURE() << "a second store opened " << other;
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("already open"), std::string::npos) << e.what();
        }
    }
    first->SetInt("after", 2);
    EXPECT_EQ(first->FailedWrites(), 0);
    // The close has to come first. SQLite names its log after the path used to open, so changes
    // still waiting in the log of save.db would not be found through the other name.
    first.reset();
    SqliteStore reopened(hardLink);
    EXPECT_EQ(reopened.GetInt("after"), 2);
}

// Each clean close leaves a copy that opens on its own; it is what a damaged save is rescued
// from.
TEST_F(SqliteStoreTest, ACleanCloseKeepsALastGoodCopyThatRestores) {
    EXPECT_FALSE(SqliteStore::LastGoodTime(path_).has_value());
    {
        SqliteStore store(path_);
        store.SetString("Gold", "1234");
        store.SetInt("LevelCurrent", 7);
    }
    ASSERT_TRUE(SqliteStore::LastGoodTime(path_).has_value());
    EXPECT_EQ(SqliteStore::LastGoodTime(path_)->size(), std::string("2026-12-24 18:18").size());
    {
        // A later run that the player decides to undo.
        SqliteStore store(path_);
        // Keeps the copy from the first run in place, with Gold at 1234. Replacing it at this
        // close would leave nothing older to go back to.
        store.KeepLastGoodAtClose(false);
        store.SetString("Gold", "1");
        store.SetInt("Extra", 5);
    }
    SqliteStore store(path_);
    EXPECT_EQ(store.GetString("Gold"), "1");
    std::string why;
    // Restoring replaces the content and does not merge: Extra, written after the copy was made,
    // has to disappear.
    ASSERT_TRUE(store.RestoreLastGood(why)) << why;
    EXPECT_EQ(store.GetString("Gold"), "1234");
    EXPECT_EQ(store.GetInt("LevelCurrent"), 7);
    EXPECT_FALSE(store.HasKey("Extra"));
    EXPECT_EQ(store.UnsavedCount(), 0);

    fs::remove(SqliteStore::LastGoodPath(path_));
    EXPECT_FALSE(store.RestoreLastGood(why));
    EXPECT_NE(why.find("no usable last good copy"), std::string::npos) << why;
}

TEST(SqliteStoreDefaultPath, UsesXdgDataHomeAndCreatesTheFolder) {
    char pattern[] = "/tmp/kestra_xdg_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string base = pattern;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied now because setenv may invalidate the pointer that getenv gave. After that, old just
    // tells whether the variable was set at all.
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    const std::string path = DefaultSavePath();
    EXPECT_EQ(path, base + "/kestra-farm/save.db");
    EXPECT_TRUE(fs::is_directory(base + "/kestra-farm"));
    if (old != nullptr) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(base);
}

}  // namespace
}  // namespace kestra::engine
