// libFuzzer target: one data file, picked by the first byte, checked as the loader checks it
// against an otherwise complete shipped game. Only a DataError naming the file may come out.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/data_tables.h"

namespace {

// The order LoadGameData reads them in; scripts/fuzz.sh writes its seeds with these numbers.
constexpr std::string_view kFiles[] = {
    kestra::kLooksFile,  kestra::kLanguageFile,  kestra::kProductsFile, kestra::kLevelsFile,
    kestra::kOrdersFile, kestra::kMissionsFile,  kestra::kDecorFile,    kestra::kCustomersFile,
    kestra::kConfigFile, kestra::kKeyedTextFile, kestra::kFarmFile};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

const kestra::GameData* g_shipped = nullptr;
std::filesystem::path g_inputDir;
std::string g_inputPath;

void RemoveInputDir() {
    std::error_code ignored;
    std::filesystem::remove_all(g_inputDir, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const kestra::GameData shipped = kestra::LoadGameData(KESTRA_DATA_DIR);
    g_shipped = &shipped;
    const char* base = std::getenv("TMPDIR");
    g_inputDir = std::filesystem::path(base != nullptr && base[0] != '\0' ? base : "/tmp") /
                 ("kestra-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_inputDir);
    std::atexit(RemoveInputDir);
    g_inputPath = (g_inputDir / "input").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view file = kFiles[data[0] % kFileCount];
    {
        std::ofstream out(g_inputPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    kestra::GameData game = *g_shipped;
    try {
        kestra::LoadDataFile(file, g_inputPath, game);
    } catch (const kestra::DataError& e) {
        // The player is told which file to fix.
        if (std::string_view(e.what()).find(g_inputPath) == std::string_view::npos) {
            std::fprintf(stderr, "message without the file: %s\n", e.what());
            std::abort();
        }
    }
    return 0;
}
