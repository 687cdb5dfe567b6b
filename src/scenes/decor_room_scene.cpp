#include "scenes/decor_room_scene.h"

#include "scenes/states_builders.h"

namespace kestra::scenes {

// The room alone: its screen lives on the gameplay canvas, which stays while the room and the
// farm swap.
void DecorRoomScene(engine::Scene& scene, const SceneContext&) {
    BuildDecorRoomScene(scene);
}

}  // namespace kestra::scenes
