// The "GamePlay_Kestra" scene: the HUD canvas with every panel and the effects, and the data step.
#pragma once

#include "scenes/game_scenes.h"

namespace kestra::engine {
class Scene;
}

namespace kestra::scenes {

void GamePlayScene(engine::Scene& scene, const SceneContext& context);

}  // namespace kestra::scenes
