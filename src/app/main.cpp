// Entry point of kestra-farm. Until the window exists it runs the game core headless and says so.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/app_options.h"
#include "core/data_manager.h"
#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "core/remote_config_manager.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/sqlite_store.h"

using namespace kestra;

namespace {

// Exit codes: 0 played, 1 a problem of the machine (save in use, unwritable), 2 bad data.
constexpr int kExitBadData = 2;
constexpr int kExitStore = 1;

int PrintSave(engine::KeyValueStore& store) {
    std::printf("{\n");
    const auto entries = store.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        std::string value;
        switch (e.kind) {
            case engine::KeyValueStore::Kind::Int:
                value = std::to_string(e.intValue);
                break;
            case engine::KeyValueStore::Kind::Float: {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(e.floatValue));
                value = buf;
                break;
            }
            case engine::KeyValueStore::Kind::String: {
                value = "\"";
                for (char c : e.stringValue) {
                    if (c == '"' || c == '\\') value += '\\';
                    value += c;
                }
                value += "\"";
                break;
            }
        }
        std::printf("  \"%s\": %s%s\n", e.key.c_str(), value.c_str(),
                    i + 1 < entries.size() ? "," : "");
    }
    std::printf("}\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseOptions(argc, argv, error);
    if (!options) {
        if (!error.empty()) std::fprintf(stderr, "kestra-farm: %s\n", error.c_str());
        std::fprintf(error.empty() ? stdout : stderr, "%s", app::UsageText());
        return error.empty() ? 0 : kExitBadData;
    }
    engine::Debug::SetEcho(options->verbose);

    const std::string savePath =
        options->savePath.empty() ? engine::DefaultSavePath() : options->savePath;
    std::unique_ptr<engine::SqliteStore> store;
    try {
        store = std::make_unique<engine::SqliteStore>(savePath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestra-farm: %s\n", e.what());
        return kExitStore;
    }
    if (options->printSave) return PrintSave(*store);

    GameData data;
    try {
        data = LoadGameData(options->dataDir.empty() ? KESTRA_DATA_DIR : options->dataDir);
    } catch (const DataError& e) {
        std::fprintf(stderr, "kestra-farm: bad game data: %s\n", e.what());
        return kExitBadData;
    }

    std::printf("Kestra Farm — the window is not built yet, so the game runs headless.\n");
    std::printf("save: %s\n", savePath.c_str());

    engine::Services::SetStore(store.get());
    if (options->seed) engine::Random::Seed(*options->seed);
    {
        engine::Runtime runtime;
        engine::Scene& scene = runtime.CreateScene("MainUI", 0, false);
        runtime.SetActiveScene(scene);
        engine::GameObject& managers = runtime.CreateObject("Managers", nullptr, &scene);
        managers.AddComponent<DataManager>().SetData(data);
        managers.AddComponent<RemoteConfigManager>().default_Config_Time = data.default_Config_Time;
        managers.AddComponent<UIController>();
        runtime.MakeLive(scene);
        if (RemoteConfigManager::instance != nullptr) RemoteConfigManager::instance->SetDataFail();
        for (int i = 0; i < 120; ++i)
            runtime.Step(1.0f / 60.0f);
        std::printf("start %d: level %d, %s gold, %s gems, %zu products, %zu missions\n",
                    PlayerPrefSave::CountPlayGame(), PlayerPrefSave::LevelCurrent(),
                    std::to_string(static_cast<long long>(PlayerPrefSave::Gold())).c_str(),
                    std::to_string(static_cast<long long>(PlayerPrefSave::Gem())).c_str(),
                    data.dataProduct.listProduct.size(), data.dataMission.listMission.size());
        runtime.Quit();
    }
    engine::Services::SetStore(nullptr);
    return 0;
}
