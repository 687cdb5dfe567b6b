// The layers of src/ as docs/ARCHITECTURE.md draws them, held by the build: a file may include
// headers of its own layer and of the layers below it, never of one above.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first. A path is in the layer of its longest matching prefix.
const std::vector<std::pair<std::string, int>>& Layers() {
    static const std::vector<std::pair<std::string, int>> layers = {
        {"engine/", 0},
        {"core/", 1},
        // The bridge to the host SDK: every game layer may ask it for a video or the channel.
        {"host/constant.h", 1},
        {"presentation/", 2},
        {"ui/", 3},
        {"world/", 4},
        {"farm/", 5},
        {"trade/", 6},
        {"decor/", 7},
        // The host's own components (videos, rewards, the service buttons) sit on the game.
        {"host/", 8},
        {"scenes/", 9},
        {"app/", 10},
    };
    return layers;
}

int LayerOf(const std::string& path) {
    int layer = -1;
    size_t best = 0;
    for (const auto& [prefix, rank] : Layers()) {
        if (path.rfind(prefix, 0) == 0 && prefix.size() > best) {
            best = prefix.size();
            layer = rank;
        }
    }
    return layer;
}

fs::path SourceDir() {
    return fs::path(KESTRA_DATA_DIR).parent_path() / "src";
}

struct Upward {
    std::string file;
    int line;
    std::string include;
};

std::vector<Upward> UpwardIncludes(const fs::path& src) {
    std::vector<Upward> out;
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        const int own = LayerOf(file);
        if (own < 0) continue;
        std::ifstream in(entry.path());
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(text, m, include)) continue;
            const int theirs = LayerOf(m[1].str());
            if (theirs > own) out.push_back({file, number, m[1].str()});
        }
    }
    return out;
}

TEST(IncludeLayersTest, NoFileIncludesAHeaderOfAHigherLayer) {
    const fs::path src = SourceDir();
    ASSERT_TRUE(fs::is_directory(src)) << src;
    std::ostringstream report;
    for (const Upward& u : UpwardIncludes(src))
        report << "\n  " << u.file << ":" << u.line << " includes " << u.include;
    EXPECT_EQ(report.str(), "") << "includes that run upwards:" << report.str();
}

TEST(IncludeLayersTest, EveryFolderOfSrcHasALayer) {
    const fs::path src = SourceDir();
    for (const auto& entry : fs::directory_iterator(src)) {
        if (!entry.is_directory()) continue;
        const std::string folder = entry.path().filename().string() + "/";
        EXPECT_GE(LayerOf(folder), 0) << folder << " has no place in the layer order";
    }
}

}  // namespace
