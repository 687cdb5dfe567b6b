// The five scenes of the game, registered with the scene manager by name and build index.
#pragma once

#include <string>

namespace kestra {
struct GameData;
}
namespace kestra::engine {
class GameObject;
}

namespace kestra::scenes {

// What the scene builders need from the app. `data` must outlive every runtime it builds in.
struct SceneContext {
    const GameData* data = nullptr;
};

// Registers "health", "MainUI", "GamePlay_Kestra", "SceneFarm" and "SceneDecorRoom" with the
// current runtime's scene manager.
void RegisterGameScenes(const SceneContext& context);

// Where the running game stands, for the app, its scripts and the browser tests: "health",
// "MainUI", "loading", "farm", "decor", or "" before anything is loaded.
std::string GamePhase();
// The loading screen is up (it is faded, never switched off).
bool LoadingScreenVisible();
// The farmer's object once the farm is loaded, else null.
engine::GameObject* FarmerObject();

}  // namespace kestra::scenes
