// The "SceneDecorRoom" scene: the decor room the decor screen furnishes.
#pragma once

#include "scenes/game_scenes.h"

namespace kestra::engine {
class Scene;
}

namespace kestra::scenes {

void DecorRoomScene(engine::Scene& scene, const SceneContext& context);

}  // namespace kestra::scenes
