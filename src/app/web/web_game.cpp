#include "app/web/web_game.h"

#include <GLES3/gl3.h>

#include "core/data_manager.h"
#include "core/data_tables.h"
#include "core/remote_config_manager.h"
#include "core/ui_controller.h"
#include "engine/camera/camera.h"
#include "engine/runtime.h"
#include "host/constant.h"
#include "host/reward_node.h"

namespace kestra::app {
namespace {

// The sky behind the farm, also what shows before any camera is live.
constexpr engine::Color kSky = engine::Color(0.55f, 0.78f, 0.93f, 1.0f);

}  // namespace

bool StartWebGame(engine::Runtime& runtime, const std::string& dataDir, std::string& error) {
    GameData data;
    try {
        data = LoadGameData(dataDir);
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
    // The start scene's managers and the host bridge: enough for the save to count starts and
    // for the page's host to be called and to call back.
    engine::Scene& scene = runtime.CreateScene("MainUI", 0, false);
    runtime.SetActiveScene(scene);
    engine::GameObject& managers = runtime.CreateObject("Managers", nullptr, &scene);
    managers.AddComponent<DataManager>().SetData(data);
    managers.AddComponent<RemoteConfigManager>().default_Config_Time = data.default_Config_Time;
    managers.AddComponent<UIController>();
    managers.AddComponent<Constant>().isTest = false;
    runtime.CreateObject("RewardNode", nullptr, &scene).AddComponent<RewardNode>();
    runtime.MakeLive(scene);
    if (RemoteConfigManager::instance != nullptr) RemoteConfigManager::instance->SetDataFail();
    // Asked once at start as the language choice does on a first run; on a page with a host
    // the answer comes from it.
    if (Constant::instance != nullptr) Constant::instance->getChannel();
    return true;
}

void StepWebGame(engine::Runtime& runtime, float dt, int width, int height) {
    runtime.Step(dt);
    const engine::Camera* camera = engine::Camera::main();
    const engine::Color sky = camera != nullptr ? camera->backgroundColor : kSky;
    glViewport(0, 0, width, height);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace kestra::app
