/*
 * Collects log lines in one process-wide list and optionally echoes them. The three log calls
 * differ only in level and prefix, and all go through Append, which echoes a line before storing
 * it.
 */
#include "engine/debug_log.h"

#include <cstdio>
#include <deque>

namespace kestra::engine {
namespace {

constexpr size_t kMaxLines = 4000;

struct LogState {
    std::vector<std::string> lines;
    bool echo = false;
    Debug::EchoSink sink = nullptr;
};

LogState& State() {
    // Built on first use, so logging works even from another file's static initializers.
    static LogState state;
    return state;
}

void Append(LogLevel level, std::string_view prefix, std::string_view line) {
    LogState& s = State();
    std::string text(prefix);
    text.append(line);
    // A sink alone does nothing: echo must be on too.
    if (s.echo && s.sink != nullptr) {
        s.sink(level, text);
    } else if (s.echo) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    // Drop the oldest half at once so appends stay cheap on average.
    if (s.lines.size() >= kMaxLines)
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
    // With 4000 lines held, the oldest 2000 have just gone, so this one makes 2001.
    s.lines.push_back(std::move(text));
}

}  // namespace

void Debug::Log(std::string_view line) {
    Append(LogLevel::Info, "", line);
}
void Debug::LogWarning(std::string_view line) {
    Append(LogLevel::Warning, "warning: ", line);
}
void Debug::LogError(std::string_view line) {
    Append(LogLevel::Error, "error: ", line);
}
const std::vector<std::string>& Debug::Lines() {
    return State().lines;
}
bool Debug::Contains(std::string_view text) {
    // Stored lines include their prefix, so a search for "warning: " finds warnings.
    for (const std::string& l : State().lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}
void Debug::Clear() {
    State().lines.clear();
}
void Debug::SetEcho(bool echo) {
    State().echo = echo;
}
void Debug::SetEchoSink(EchoSink sink) {
    State().sink = sink;
}

}  // namespace kestra::engine
