// The Game Loop: owns the scenes, the game clock, timers, routines and the per-frame order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/disposable.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace kestra::engine {

class TimerService;
class RoutineService;

// A subsystem stepped by the loop at fixed points of the frame (input, physics, tweens, ...).
class System {
  public:
    virtual ~System() = default;
    // Before anything else of the frame: input is read here.
    virtual void BeginFrame(float /*dt*/) {}
    // Each fixed step, after the components' FixedUpdate: bodies move, triggers are sent.
    virtual void FixedStep(float /*fixedDt*/) {}
    // After Update, timers and routines: tweens advance here.
    virtual void AfterUpdate(float /*dt*/) {}
    // After LateUpdate, before destroyed objects go away.
    virtual void AfterLateUpdate(float /*dt*/) {}
    // Last thing of the frame, after destroys.
    virtual void EndFrame() {}
    // An object is about to be deleted (its components have had OnDestroy).
    virtual void OnObjectDeleted(GameObject& /*obj*/) {}
};

class Runtime {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaxDeltaTime = 0.1f;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this process; there is one at a time (tests make a fresh one per case).
    static Runtime& Current();
    static bool HasCurrent();

    // --- frame ---------------------------------------------------------------------------
    // One frame of `dt` seconds of game time (capped at kMaxDeltaTime).
    void Step(float dt);
    double time() const { return time_; }
    double fixedTime() const { return fixedTime_; }
    float deltaTime() const { return deltaTime_; }
    // The frame's own length before the cap: what waits measured in real time count, so a slow
    // frame (a scene being built, a busy phone) does not stretch them.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    long frameCount() const { return frameCount_; }
    // True while Step is running (between the first system's BeginFrame and the last EndFrame).
    bool inFrame() const { return inFrame_; }

    // --- application ---------------------------------------------------------------------
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // Tells every live component the app quits and marks the quit request for the platform.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // --- scenes --------------------------------------------------------------------------
    // A scene that is not live keeps its objects inactive until MakeLive (used while building).
    Scene& CreateScene(std::string name, int buildIndex = -1, bool live = true);
    void MakeLive(Scene& scene);
    // Destroys every object of the scene now (OnDisable, OnDestroy) and forgets the scene.
    void UnloadScene(Scene& scene);
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
    // Objects kept across scene loads live here.
    Scene& persistentScene();
    bool IsPersistentScene(const Scene& scene) const { return &scene == persistent_; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* FindScene(std::string_view name) const;

    // --- objects -------------------------------------------------------------------------
    GameObject& CreateObject(std::string name, Transform* parent = nullptr, Scene* scene = nullptr);
    // Deep copy of `original` (children and components); active as the original is.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    // Marks for destruction at the end of the frame.
    void Destroy(GameObject& obj);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& obj);
    // First active object with that name in the loaded scenes (active scene first).
    GameObject* Find(std::string_view name) const;

    // --- systems -------------------------------------------------------------------------
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    // Systems are looked up many times a frame (every Input::Get), so a lookup that found its
    // system is remembered by type: systems are only ever added, and a new one never changes
    // which system an earlier lookup found first.
    template <class T>
    T* GetSystem() const {
        const void* key = SystemKey<T>();
        for (const SystemCacheEntry& e : systemCache_) {
            if (e.key == key) return static_cast<T*>(e.system);
        }
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                systemCache_.push_back({key, t});
                return t;
            }
        }
        return nullptr;
    }

    TimerService& timers() { return *timers_; }
    RoutineService& routines() { return *routines_; }

    // Components whose Awake/OnEnable run while a builder is still filling in their fields wait:
    // objects created while a hold is open are brought to life when the last hold closes.
    void BeginHold() { ++hold_; }
    void EndHold();

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void ComponentWentLive(Component& c);
    void ComponentWentDead(Component& c);
    void RunPendingStarts();
    void ProcessDestroys();
    void DeleteObjectTree(GameObject& obj);
    void MoveToScene(GameObject& obj, Scene& scene);
    void CloneTree(const GameObject& src, Transform* parent, bool isRoot, ReferenceMap& map,
                   std::vector<Component*>& clones);
    template <class Fn>
    void ForEachLiveComponent(Fn&& fn);

    template <class T>
    static const void* SystemKey() {
        static const char key = 0;
        return &key;
    }
    struct SystemCacheEntry {
        const void* key;
        void* system;
    };

    struct CallbackList {
        std::vector<Component*> items;
        void Add(Component& c, int which);
        void Remove(Component& c, int which);
        void Compact(int which);
        bool dirty = false;
    };

    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    long frameCount_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    int hold_ = 0;
    bool inFrame_ = false;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistent_ = nullptr;
    CallbackList lists_[3];
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<GameObject*> heldObjects_;
    std::vector<std::unique_ptr<System>> systems_;
    mutable std::vector<SystemCacheEntry> systemCache_;
    std::unique_ptr<TimerService> timers_;
    std::unique_ptr<RoutineService> routines_;
};

// Short forms used throughout the game, as the engine's API reads in a component.
GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
void Destroy(GameObject& obj);
void DontDestroyOnLoad(GameObject& obj);
GameObject* FindObject(std::string_view name);

// RAII form of BeginHold/EndHold for builders.
class LifecycleHold {
  public:
    LifecycleHold() { Runtime::Current().BeginHold(); }
    ~LifecycleHold() { Runtime::Current().EndHold(); }
    LifecycleHold(const LifecycleHold&) = delete;
    LifecycleHold& operator=(const LifecycleHold&) = delete;
};

// Game time, read the way components read it.
struct Time {
    static double time() { return Runtime::Current().time(); }
    static float deltaTime() { return Runtime::Current().deltaTime(); }
    static float unscaledDeltaTime() { return Runtime::Current().unscaledDeltaTime(); }
    static long frameCount() { return Runtime::Current().frameCount(); }
};

}  // namespace kestra::engine
