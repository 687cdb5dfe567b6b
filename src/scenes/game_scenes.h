// The five scenes of the game, registered with the scene manager by name and build index.
#pragma once

namespace kestra {
struct GameData;
}

namespace kestra::scenes {

// What the scene builders need from the app. `data` must outlive every runtime it builds in.
struct SceneContext {
    const GameData* data = nullptr;
};

// Registers "health", "MainUI", "GamePlay_Kestra", "SceneFarm" and "SceneDecorRoom" with the
// current runtime's scene manager.
void RegisterGameScenes(const SceneContext& context);

}  // namespace kestra::scenes
