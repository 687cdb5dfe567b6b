/*
 * Keeps one controller alive across scene loads and turns game state changes into additive loads
 * behind the loading screen. LoadFarm asks the state manager for the farm state; OnStateChanged
 * answers such changes by unloading the place being left and running LoadYourAsyncScene as a
 * routine. That routine talks to the loading screen through OnShowLoading posts and starts the
 * screen's percentage routine beside itself. Instance is the shared link: Awake sets it, and just
 * the object that holds it clears it.
 */
#include "ui/scene_controller.h"

#include <memory>
#include <utility>

#include "core/data_manager.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "engine/camera/camera.h"
#include "engine/debug_log.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/timers.h"
#include "ui/base_ui.h"
#include "ui/ui_loading.h"

namespace kestra {

SceneController* SceneController::Instance = nullptr;

namespace {

void PostShowLoading(bool isShow) {
    MessageUILoading msg;
    msg.isShow = isShow;
    Observer::Post<EventID::OnShowLoading>(msg);
}

// Waits `seconds` of real time, frame by frame: the loading pauses the player sits through
// last as long on a slow phone as on a quick one.
void WaitRealSeconds(engine::Routine& routine, double seconds) {
    // The counter is shared with the steps because they run after this function has returned. With
    // frames of 0.1 s and a wait of 2 s, 20 frames end it: the 1e-6 margin keeps a sum that rounds
    // to just under 2.0 from costing one more frame.
    auto waited = std::make_shared<double>(0.0);
    routine.Do([waited] { *waited = 0.0; })
        .While([waited, seconds] { return *waited + 1e-6 < seconds; },
               [waited](engine::Routine& body) {
                   body.WaitFrame().Do([waited] { *waited += engine::Time::unscaledDeltaTime(); });
               });
}

}  // namespace

SceneController::~SceneController() {
    // A refused copy is destroyed while the first controller lives on, so the pointer is cleared
    // by its holder alone.
    if (Instance == this) Instance = nullptr;
}

void SceneController::Awake() {
    if (Instance != nullptr && Instance != this) {
        // The one made first keeps the game's loads; this copy came with a reloaded scene.
        refused_ = true;
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    // The hook captures nothing and goes through Instance, so a call after the controller is gone
    // does nothing.
    DataManager::onConfigured = [] {
        if (Instance != nullptr) Instance->LoadFarm();
    };
}

void SceneController::OnEnable() {
    // A refused copy must not subscribe: two listeners would start two loads of the same scene for
    // one state change.
    if (refused_) return;
    GameStateManager::OnStateChanged.Add(
        this, [this](GameState current, GameState last, const std::any& data) {
            OnStateChanged(current, last, data);
        });
}

void SceneController::OnDisable() {
    GameStateManager::OnStateChanged.Remove(this);
}

void SceneController::OnDestroy() {
    // A refused copy stops here and leaves the pointer and the configured hook to the controller
    // in charge.
    if (Instance != this) return;
    Instance = nullptr;
    DataManager::onConfigured = nullptr;
}

void SceneController::OnStateChanged(GameState current, GameState last, const std::any&) {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    // A panel open on the place being left gives back what it took (the close-up, the HUD)
    // while that place is still there.
    if (current == GameState::SceneDecorRoom || current == GameState::SceneFarm)
        BaseUI::HideHoldingPanels();
    switch (current) {
        case GameState::SceneDecorRoom:
            scenes.UnloadSceneAsync(kBuildIndexSceneFarm);
            engine::StartRoutine(gameObject(), LoadYourAsyncScene(kSceneDecorRoom));
            break;
        case GameState::SceneFarm:
            // The farm is also entered at start-up, when there is no decor room to unload, so the
            // previous state decides.
            if (last == GameState::SceneDecorRoom)
                scenes.UnloadSceneAsync(kBuildIndexSceneDecorRoom);
            engine::StartRoutine(gameObject(), LoadYourAsyncScene(kSceneFarm));
            break;
        default:
            break;
    }
}

engine::Routine SceneController::LoadYourAsyncScene(const std::string& sceneName) {
    // Shared by the steps below and kept alive by their captures; the function itself returns
    // before the first of them runs.
    struct LoadState {
        engine::AsyncOperation op;
        float elapsed = 0.0f;
    };
    auto st = std::make_shared<LoadState>();
    engine::Routine routine;
    routine
        .Do([st, sceneName] {
            PostShowLoading(true);
            st->op = engine::SceneManager::Get().LoadSceneAsync(sceneName,
                                                                engine::LoadSceneMode::Additive);
            if (!st->op.valid())
                engine::Debug::LogError("SceneController: no scene named " + sceneName);
            // The new scene is held back here until the loop below lets it in, so it cannot appear
            // before the minimum time is over.
            st->op.SetAllowSceneActivation(false);
            // The percentage runs on the controller, so it outlives the screen's own routines.
            UILoading* loading = UILoading::instance;
            if (loading != nullptr && Instance != nullptr) {
                // The target is the progress at this moment times 100; it is passed by value and
                // does not follow the operation afterwards.
                engine::StartRoutine(Instance->gameObject(),
                                     loading->UpdateLoadingProgress(st->op.progress() * 100.0f));
            }
            st->elapsed = 0.0f;
        })
        .While([st] { return !st->op.isDone(); },
               [st](engine::Routine& body) {
                   body.Do([st] {
                           st->elapsed += engine::Time::unscaledDeltaTime();
                           // Both conditions must hold. A load at 0.9 after 1 second still waits
                           // until 3 seconds have passed; one that gets to 0.9 after 5 seconds is
                           // let in on that frame.
                           if (st->op.progress() >= kActivationProgress &&
                               st->elapsed >= kMinLoadingSeconds)
                               st->op.SetAllowSceneActivation(true);
                       })
                       .WaitFrame();
               })
        .Do([sceneName] {
            if (UILoading* loading = UILoading::instance) {
                if (loading->BG != nullptr) loading->BG->SetActive(false);
                if (loading->camera != nullptr) loading->camera->gameObject().SetActive(false);
            }
            engine::SceneManager::Get().SetActiveScene(sceneName);
            // This post sets loadComplete on the loading screen, whose percentage routine then
            // posts OnAnimationEndLoading. The HUD groups are activated in this same step, because
            // the HUD hides the other place's groups again on that later event.
            PostShowLoading(false);
            if (Instance != nullptr) Instance->ActivateUIMainObjects();
        });
    return routine;
}

void SceneController::ActivateUIMainObjects() {
    engine::GameObject* uiMain = engine::FindObject("UIMain");
    if (uiMain == nullptr) return;
    // A copy: showing a child may make new children under it in its OnEnable.
    const std::vector<engine::Transform*> children = uiMain->transform().children();
    // Direct children alone are switched on; objects deeper down keep their own active flag.
    for (engine::Transform* child : children)
        child->gameObject().SetActive(true);
}

void SceneController::LoadFarm() {
    engine::Routine routine;
    routine.Do([] { GameStateManager::LoadMain(); });
    WaitRealSeconds(routine, kLoadMainSeconds);
    routine.Do([] { GameStateManager::SceneFarm(); });
    engine::StartRoutine(gameObject(), std::move(routine));
}

}  // namespace kestra
