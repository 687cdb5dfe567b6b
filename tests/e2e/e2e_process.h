// What the end-to-end programs share: scratch folders and running kestra-farm as a real process.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestra::e2e {

// The executable under test, handed over by the build.
inline std::string FarmExe() {
#ifdef KESTRA_FARM_EXE
    return KESTRA_FARM_EXE;
#else
    return "kestra-farm";
#endif
}

// A fresh folder under $TMPDIR (else /tmp), removed with everything in it.
class TempDir {
  public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/kestra-e2e-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real folder name afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would share the folder, and the first of the two destroyed would delete it under the
    // other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened reads as "".
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// exitCode stays -1 unless exited is true, and signal stays 0 unless a signal ended the program.
struct RunResult {
    bool exited = false;  // ended through exit(); otherwise a signal ended it
    int exitCode = -1;
    int signal = 0;
    bool timedOut = false;
    std::string out;
    std::string err;

    // "exit 2" or "signal 11", for failure messages.
    std::string Describe() const {
        // Tested first because the kill at the limit normally leaves signal 9 behind as well,
        // which would read like a crash.
        if (timedOut) return "killed after the time limit";
        return exited ? "exit " + std::to_string(exitCode) : "signal " + std::to_string(signal);
    }
};

// Runs a program with these arguments, no standard input, and collects its output. The limit is
// only a safety net against a hung child (the child is killed and the run reported as such).
inline RunResult RunProgram(const std::vector<std::string>& args, int limitSeconds = 120) {
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec drops the original pipe ends in the new program. The dup2 copies on 1 and 2
    // don't inherit the flag, so they alone stay open there.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        // The pointers borrow from args, which must hold at least the program's path. execv does
        // not search PATH and needs the closing null.
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv fails. The message goes down the stderr pipe into err, and the
        // exit code is 127.
        std::fprintf(stderr, "exec %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    RunResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    // Both pipes are watched together: reading one to its end first could hang once the child
    // fills the other and blocks.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        // Recomputed on each pass, so steady output cannot stretch the limit. Fractions are cut
        // off: 0.4 ms left counts as 0 and ends the run.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            result.timedOut = true;
            break;
        }
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, and the cleanup below uses the same mark to
                // avoid closing twice.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Only pipes that had not reached their end are still open here, as after a timeout.
    for (pollfd& f : fds) {
        if (f.fd >= 0) ::close(f.fd);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

// kestra-farm with these options.
inline RunResult RunFarm(const std::vector<std::string>& options) {
    std::vector<std::string> args{FarmExe()};
    args.insert(args.end(), options.begin(), options.end());
    return RunProgram(args);
}

// How many lines of text contain needle.
inline int CountLinesWith(const std::string& text, const std::string& needle) {
    // A line counts once however often it holds needle: "aa\nb\na" with "a" gives 2.
    std::istringstream in(text);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        if (line.find(needle) != std::string::npos) ++count;
    }
    return count;
}

}  // namespace kestra::e2e
