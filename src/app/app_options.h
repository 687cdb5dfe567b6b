// Command-line options of kestra-farm.
#pragma once

#include <optional>
#include <string>

namespace kestra::app {

struct AppOptions {
    bool headless = false;
    std::string savePath;  // empty: the platform's default save
    std::string dataDir;   // empty: the data folder the build was made with
    std::string script;
    std::optional<unsigned long long> seed;
    bool speedMax = false;
    bool printSave = false;
    bool restoreSave = false;  // play on from the save's last good copy
    bool verbose = false;
    bool stats = false;    // print the renderer's draw calls and triangles
    std::string host;      // "" (off device) or "sim"
    std::string language;  // "zh", "en" or "vi" chosen before the start; "" keeps the save's
    // The economy simulator: play days to play, and the folder its tables and pictures go to.
    std::optional<int> simulateDays;
    std::string outDir;  // empty: ./simulation
};

// Parses argv; on a bad option returns nullopt and fills `error` with what was wrong.
std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();

}  // namespace kestra::app
