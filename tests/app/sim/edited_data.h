// A copy of the shipped data with one JSON file edited, for the simulator's broken-economy tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace kestra::app::sim {

// Copies the shipped data into a folder named `folder` under the temporary directory and lets
// `edit` change `file` there; returns the folder, which the caller removes.
inline std::string EditedData(const std::string& folder, const std::string& file,
                              const std::function<void(nlohmann::json&)>& edit) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / folder;
    fs::remove_all(dir);
    fs::copy(KESTRA_TEST_DATA_DIR, dir, fs::copy_options::recursive);
    nlohmann::json j;
    {
        std::ifstream in(dir / file);
        in >> j;
    }
    edit(j);
    std::ofstream(dir / file) << j.dump(2);
    return dir.string();
}

}  // namespace kestra::app::sim
