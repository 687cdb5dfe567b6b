// The "health" scene: the host bridge, kept for the whole run, and the advice screen.
#pragma once

#include "scenes/game_scenes.h"

namespace kestra::engine {
class Scene;
}

namespace kestra::scenes {

void HealthScene(engine::Scene& scene, const SceneContext& context);

}  // namespace kestra::scenes
