// A save on a real file system that fills up: a small tmpfs mounted in a mount namespace of the
// test's own (it vanishes with the test, whatever happens). Writes the disk refuses are told,
// kept in memory and tried again; a headless run exits 1 naming the save and the cause. Skips
// where no namespace or mount is allowed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/e2e_process.h"
#include "engine/store/sqlite_store.h"

namespace kestra::e2e {
namespace {

namespace fs = std::filesystem;

// Enters a mount namespace of this process's own (with a user namespace when not root) and
// mounts a tmpfs of `size` on dir; "" when done, else why not.
std::string MountSmallDisk(const std::string& dir, const char* size) {
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace: ") + std::strerror(errno);
        WriteFile("/proc/self/setgroups", "deny");
        WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    // Nothing mounted here reaches the rest of the machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return {};
}

// Takes every free byte of the file system at dir, in a file that Free() gives back.
class Filler {
  public:
    explicit Filler(std::string path) : path_(std::move(path)) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char> block(64 * 1024, 'x');
        for (std::size_t size = block.size(); size >= 1; size /= 2) {
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        }
        ::close(fd);
    }
    void Free() { fs::remove(path_); }

  private:
    std::string path_;
};

class FullDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        disk_ = (tmp_.path() / "disk").string();
        fs::create_directory(disk_);
        const std::string why = MountSmallDisk(disk_, "8m");
        if (!why.empty()) GTEST_SKIP() << why;
        mounted_ = true;
        save_ = disk_ + "/save.db";
    }
    // Off again, so that the scratch folder goes with everything in it.
    void TearDown() override {
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
    }

    TempDir tmp_;
    std::string disk_;
    std::string save_;
    bool mounted_ = false;
};

// The store on a disk that fills up: refused writes read back, wait, and are all kept once the
// disk has room again.
TEST_F(FullDiskTest, RefusedWritesAreKeptWhenTheDiskHasRoomAgain) {
    engine::SqliteStore store(save_);
    store.SetString("Gold", "400");
    Filler filler(disk_ + "/filler");
    // Enough changes to need new pages of the log, as a session of play does.
    for (int i = 0; i < 2000; ++i)
        store.SetString("Key" + std::to_string(i), std::string(200, 'v'));
    {
        engine::StoreBatch claim(store);
        store.SetInt("TotalProduct8", 0);
        store.SetString("Gold", "512");
    }
    ASSERT_GT(store.UnsavedCount(), 0);
    EXPECT_EQ(store.SaveProblem(), "cannot write \"" + save_ + "\": the disk is full");
    EXPECT_EQ(store.GetString("Gold"), "512");
    EXPECT_FALSE(store.RetryUnsaved());

    filler.Free();
    EXPECT_TRUE(store.RetryUnsaved()) << store.SaveProblem();
    EXPECT_EQ(store.UnsavedCount(), 0);
    EXPECT_EQ(store.SaveProblem(), "");
}

TEST_F(FullDiskTest, AHeadlessRunOnAFullDiskFailsNamingTheSaveAndTheCause) {
    // A first start makes the save; then the disk fills up before the next one.
    const RunResult first = RunFarm({"--headless", "--save", save_});
    ASSERT_TRUE(first.exited && first.exitCode == 0) << first.Describe() << first.err;
    Filler filler(disk_ + "/filler");

    // The first mission and a half of the tutorial: each harvest and sowing is refused.
    std::string script;
    std::ifstream tutorial(fs::path(KESTRA_E2E_DIR) / "tutorial.kfs");
    for (std::string line; std::getline(tutorial, line) && line != "wait 40";)
        script += line + "\n";
    WriteFile(tmp_ / "play.kfs", script + "wait 20\n");
    const RunResult play = RunFarm({"--headless", "--script", tmp_ / "play.kfs", "--save", save_,
                                    "--seed", "1", "--speed", "max"});
    ASSERT_TRUE(play.exited) << play.Describe() << play.err;
    EXPECT_EQ(play.exitCode, 1) << play.out << play.err;
    EXPECT_NE(play.err.find("kestra-farm: progress could not be saved: cannot write \"" + save_ +
                            "\": the disk is full"),
              std::string::npos)
        << play.err;

    // A new save on the full disk is refused at once, with the same cause.
    const std::string fresh = disk_ + "/new.db";
    const RunResult refused = RunFarm({"--headless", "--save", fresh});
    ASSERT_TRUE(refused.exited) << refused.Describe();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("save \"" + fresh + "\""), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("the disk is full"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("not a usable save"), std::string::npos) << refused.err;

    // What was kept is a whole save that opens, and the game plays on it once there is room.
    filler.Free();
    const RunResult printed = RunFarm({"--print-save", "--save", save_});
    ASSERT_TRUE(printed.exited && printed.exitCode == 0) << printed.err;
    EXPECT_EQ(nlohmann::json::parse(printed.out).value("CountPlayGame", 0), 1);
    const RunResult again = RunFarm({"--headless", "--script", tmp_ / "play.kfs", "--save", save_,
                                     "--seed", "1", "--speed", "max"});
    EXPECT_TRUE(again.exited && again.exitCode == 0) << again.Describe() << again.err;
}

}  // namespace
}  // namespace kestra::e2e
