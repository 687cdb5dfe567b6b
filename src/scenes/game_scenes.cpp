#include "scenes/game_scenes.h"

#include "engine/scene/scene_manager.h"
#include "scenes/decor_room_scene.h"
#include "scenes/farm_scene.h"
#include "scenes/gameplay_scene.h"
#include "scenes/health_scene.h"
#include "scenes/main_ui_scene.h"
#include "scenes/scene_names.h"

namespace kestra::scenes {

void RegisterGameScenes(const SceneContext& context) {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    // Each builder gets its own copy of the context: registrations outlive the caller's.
    auto with = [context](void (*build)(engine::Scene&, const SceneContext&)) {
        return [context, build](engine::Scene& scene) { build(scene, context); };
    };
    scenes.Register(kHealth, kBuildIndexHealth, with(HealthScene));
    scenes.Register(kMainUI, kBuildIndexMainUI, with(MainUIScene));
    scenes.Register(kGamePlay, kBuildIndexGamePlay, with(GamePlayScene));
    scenes.Register(kSceneFarm, kBuildIndexSceneFarm, with(FarmScene));
    scenes.Register(kSceneDecorRoom, kBuildIndexSceneDecorRoom, with(DecorRoomScene));
}

}  // namespace kestra::scenes
