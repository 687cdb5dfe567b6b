// The names and build order of the game's scenes, shared by the builders and the loading code.
#pragma once

namespace kestra::scenes {

inline constexpr const char* kHealth = "health";
inline constexpr const char* kMainUI = "MainUI";
inline constexpr const char* kGamePlay = "GamePlay_Kestra";
inline constexpr const char* kSceneFarm = "SceneFarm";
inline constexpr const char* kSceneDecorRoom = "SceneDecorRoom";

// Build indices: the unload steps of the state changes rely on the farm at 1 and the room at 2.
inline constexpr int kBuildIndexMainUI = 0;
inline constexpr int kBuildIndexSceneFarm = 1;
inline constexpr int kBuildIndexSceneDecorRoom = 2;
inline constexpr int kBuildIndexGamePlay = 3;
inline constexpr int kBuildIndexHealth = 4;

// Build index of a scene name, or -1 for a name the game does not have.
int BuildIndexOf(const char* sceneName);

}  // namespace kestra::scenes
