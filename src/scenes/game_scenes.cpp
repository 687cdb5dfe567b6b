#include "scenes/game_scenes.h"

#include "core/data_tables.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "presentation/localization_manager.h"
#include "scenes/decor_room_scene.h"
#include "scenes/farm_scene.h"
#include "scenes/gameplay_scene.h"
#include "scenes/health_scene.h"
#include "scenes/main_ui_scene.h"
#include "scenes/scene_names.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"
#include "ui/ui_loading.h"

namespace kestra::scenes {

void RegisterGameScenes(const SceneContext& context) {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    // A start of the game: the keyed texts are there before the advice screen's first label,
    // and the language is read again from this run's save.
    if (context.data != nullptr) LocalizationManager::SetResource(context.data->keyedTexts);
    LocalizationManager::Reset();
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

// Scenes can be loaded together, so the furthest stage is tested first. With both gameplay and
// farm loaded the answer is "farm"; testing gameplay earlier would give "loading" instead.
std::string GamePhase() {
    const engine::SceneManager* scenes = engine::SceneManager::Find();
    if (scenes == nullptr) return {};
    // Outranks every scene: a loaded farm still reads as "loading" until the screen has faded out.
    if (LoadingScreenVisible()) return "loading";
    if (scenes->GetSceneByName(kSceneFarm) != nullptr) return "farm";
    if (scenes->GetSceneByName(kSceneDecorRoom) != nullptr) return "decor";
    // Between the gameplay scene coming up and the farm arriving the game is still loading.
    if (scenes->GetSceneByName(kGamePlay) != nullptr) return "loading";
    if (scenes->GetSceneByName(kMainUI) != nullptr) return "MainUI";
    if (scenes->GetSceneByName(kHealth) != nullptr) return "health";
    return {};
}

bool LoadingScreenVisible() {
    const UILoading* loading = UILoading::instance;
    if (loading == nullptr || loading->popup == nullptr) return false;
    const engine::CanvasGroup* group = loading->popup->canvasGroup;
    if (group == nullptr || !loading->gameObject().activeInHierarchy()) return false;
    // The small threshold absorbs the tail of a fade: alpha 0.0005 counts as hidden, 0.01 as
    // visible.
    return group->alpha > 0.001f;
}

// Depends on the farm scene alone, not on GamePhase(), so it can return the farmer while the phase
// is still "loading".
engine::GameObject* FarmerObject() {
    const engine::SceneManager* scenes = engine::SceneManager::Find();
    if (scenes == nullptr || scenes->GetSceneByName(kSceneFarm) == nullptr) return nullptr;
    // The guide's player is preferred; the search by name covers a missing manager or one without
    // a player.
    if (GameManager::instance != nullptr && GameManager::instance->player != nullptr)
        return &GameManager::instance->player->gameObject();
    return engine::FindObject("Farmer");
}

}  // namespace kestra::scenes
