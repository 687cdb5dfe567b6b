// The "MainUI" scene: the bus, the managers that live for the whole run, the start and loading
// screens.
#pragma once

#include "scenes/game_scenes.h"

namespace kestra::engine {
class Scene;
}

namespace kestra::scenes {

void MainUIScene(engine::Scene& scene, const SceneContext& context);

}  // namespace kestra::scenes
