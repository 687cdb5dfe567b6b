#include "scenes/health_scene.h"

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "host/constant.h"
#include "scenes/states_builders.h"

namespace kestra::scenes {

namespace {

// The bridge comes first of all: the advice screen asks it for the store channel on its first
// frame, and every later scene reaches the host through it.
void BuildHostBridge() {
    if (Constant::instance != nullptr) return;
    engine::LifecycleHold hold;
    engine::GameObject& obj = engine::CreateGameObject("Constant");
    auto& bridge = obj.AddComponent<Constant>();
    // Never the bridge's test mode: that answers as channel "none" and would skip the advice
    // screen and the publisher buttons a player sees. Without a host the bridge answers from
    // its own fields (a "xiaomi" phone); with the simulated host it asks the host.
    bridge.isTest = false;
    engine::DontDestroyOnLoad(obj);
}

}  // namespace

void HealthScene(engine::Scene& scene, const SceneContext&) {
    BuildHostBridge();
    BuildHealthScene(scene);
}

}  // namespace kestra::scenes
