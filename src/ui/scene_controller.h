// SceneController: swaps the farm and decor room scenes behind the loading screen on state changes.
#pragma once

#include <any>
#include <string>

#include "core/game_state_manager.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace kestra {

// One per game, kept across scene loads; a second one removes its own object. It also owns the
// start-up routine LoadFarm, which the data step starts once production times are scaled.
class SceneController : public engine::Component {
    KESTRA_COMPONENT(SceneController)
    KESTRA_FIELDS()
  public:
    static SceneController* Instance;

    // Seconds the loading screen stays at least, and the load progress that may then activate.
    static constexpr float kMinLoadingSeconds = 3.0f;
    static constexpr float kActivationProgress = 0.9f;
    static constexpr double kLoadMainSeconds = 2.0;
    // The scenes it swaps; the unload steps rely on the farm at build index 1 and the room at 2.
    static constexpr const char* kSceneFarm = "SceneFarm";
    static constexpr const char* kSceneDecorRoom = "SceneDecorRoom";
    static constexpr int kBuildIndexSceneFarm = 1;
    static constexpr int kBuildIndexSceneDecorRoom = 2;

    SceneController() = default;
    ~SceneController() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Unloads the scene being left (not waited for) and loads the next one.
    void OnStateChanged(GameState current, GameState last, const std::any& data);

    // The steps of one additive load behind the loading screen; the caller starts them as a
    // routine of its own object. The screen stays at least kMinLoadingSeconds.
    engine::Routine LoadYourAsyncScene(const std::string& sceneName);
    // Shows every direct child of the object named "UIMain"; nothing when there is none.
    void ActivateUIMainObjects();
    // LoadMain, 2 seconds, SceneFarm.
    void LoadFarm();

  private:
    bool refused_ = false;
};

}  // namespace kestra
