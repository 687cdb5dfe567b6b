// The "SceneFarm" scene: the farm layout, the farmer, his camera, the customers and the guide.
#pragma once

#include "scenes/game_scenes.h"

namespace kestra::engine {
class Scene;
}

namespace kestra::scenes {

void FarmScene(engine::Scene& scene, const SceneContext& context);

}  // namespace kestra::scenes
