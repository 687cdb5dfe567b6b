// The engine's debug log: development lines that tests and the runner can read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestra::engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Debug {
  public:
    // Where echoed lines go in place of stderr: the line as Lines() keeps it, and its level.
    using EchoSink = void (*)(LogLevel level, const std::string& line);

    static void Log(std::string_view line);
    static void LogWarning(std::string_view line);
    static void LogError(std::string_view line);

    // The most recent lines, oldest first (capped, so a long soak does not grow without end).
    static const std::vector<std::string>& Lines();
    static bool Contains(std::string_view text);
    static void Clear();
    // Echo every line to stderr as well (the runner turns this on with --verbose).
    static void SetEcho(bool echo);
    // Echo every line to `sink` (the browser's console, by level); null goes back to stderr.
    static void SetEchoSink(EchoSink sink);
};

}  // namespace kestra::engine
