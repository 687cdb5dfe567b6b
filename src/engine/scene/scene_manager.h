// Scene loading by name: builders registered with a build index, additive async loads with
// progress and held activation, unloads, the active scene.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"
#include "engine/scene/async_operation.h"

namespace kestra::engine {

enum class LoadSceneMode { Single = 0, Additive = 1 };

const char* ToString(LoadSceneMode mode);
std::optional<LoadSceneMode> LoadSceneModeFromString(std::string_view text);

// A load stands for a disk read on a device; here it takes simulated time, so the loading
// screen and its held activation behave as they would there.
//
// When things happen: requests are advanced at the end of each frame (EndFrame, after
// destroys). A load counts game time from the frame after it was asked for; once its load time
// has passed its progress is 0.9, and at the first frame end where its activation is also
// allowed the scene is built, made live (Awake/OnEnable run then, Start before the next
// frame's Update) and the operation is done. Unloads happen at the end of the frame they were
// asked in. Scenes leaving are no longer reported by the queries below from the moment they
// are asked to go.
class SceneManager : public System {
  public:
    using Builder = std::function<void(Scene&)>;
    static constexpr float kDefaultLoadSeconds = 0.05f;

    // The current runtime's scene manager, added to it the first time anything asks.
    static SceneManager& Get();
    static SceneManager* Find();

    SceneManager();

    // `build` fills a scene that is not live yet: objects it makes (CreateGameObject lands in
    // that scene while it runs) wake only after it returns, with every field set.
    void Register(std::string name, int buildIndex, Builder build,
                  float loadSeconds = kDefaultLoadSeconds);
    bool IsRegistered(std::string_view name) const;
    // Simulated load time of one scene, seconds.
    void SetLoadTime(std::string_view name, float seconds);

    AsyncOperation LoadSceneAsync(std::string_view name,
                                  LoadSceneMode mode = LoadSceneMode::Single);
    // Builds the scene now; in Single mode the other scenes (not the kept objects) are
    // unloaded at the end of this frame, or right away between frames. Null when unknown.
    Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // The loaded scene with that build index (or name): its objects get OnDisable/OnDestroy and
    // are deleted, and their timers, routines and tweens end with them.
    AsyncOperation UnloadSceneAsync(int buildIndex);
    AsyncOperation UnloadSceneAsync(std::string_view name);

    // False (with a log line) when no loaded scene has that name.
    bool SetActiveScene(std::string_view name);
    Scene* GetActiveScene() const;
    Scene* GetSceneByName(std::string_view name) const;
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    // Loaded scenes, not counting the one that holds objects kept across loads.
    int sceneCount() const;
    Scene* GetSceneAt(int index) const;

    void BeginFrame(float dt) override;
    void EndFrame() override;

  private:
    struct Entry {
        std::string name;
        int buildIndex;
        Builder build;
        float loadSeconds;
    };
    const Entry* FindEntry(std::string_view name) const;
    std::vector<Scene*> LoadedScenes() const;
    bool Leaving(const Scene* scene) const;
    Scene& Build(const Entry& entry);
    void UnloadOthers(const Scene* keep);
    void UnloadNow(Scene* scene);
    void Finish(AsyncOperation::State& op);

    std::vector<Entry> entries_;
    std::vector<std::shared_ptr<AsyncOperation::State>> ops_;
    // Scenes asked to go; removed at the end of the frame.
    std::vector<Scene*> leaving_;
    bool betweenFrames_;
};

}  // namespace kestra::engine
