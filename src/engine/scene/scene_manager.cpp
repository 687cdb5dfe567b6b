/*
 * Turns requests by scene name into scenes built in, or removed from, the current runtime. Async
 * requests become shared State records in ops_, which EndFrame advances and completes, while
 * LoadScene builds within the call. A scene on its way out sits in leaving_, which hides it from
 * LoadedScenes and the lookups built on it until UnloadNow takes it out of the runtime. BeginFrame
 * and EndFrame toggle betweenFrames_, which tells LoadScene whether old scenes can go at once or
 * must wait for the frame's end.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <iterator>

#include "engine/debug_log.h"
#include "engine/scene.h"

namespace kestra::engine {
namespace {

// Indexed by the enum's numeric value in both directions, so the order must match LoadSceneMode:
// "Additive" is found at index 1 and cast to LoadSceneMode(1).
constexpr const char* kModeNames[] = {"Single", "Additive"};
// Float sums of frame times land a hair under the total they add up to.
constexpr float kTimeSlack = 1e-4f;

// The runtime's scene of objects kept across loads; never loaded, unloaded or counted here.
bool IsKeptScene(const Scene& scene) {
    // Both tests are needed: -1 is also CreateScene's default build index, so the index alone
    // would match ordinary scenes created without one.
    return scene.buildIndex() == -1 && scene.name() == "DontDestroyOnLoad";
}

// Compares addresses and does not dereference `scene`, so it can be asked about a pointer whose
// scene may already be gone.
bool StillLoaded(const Scene* scene) {
    for (const auto& s : Runtime::Current().scenes()) {
        if (s.get() == scene) return true;
    }
    return false;
}

}  // namespace

const char* ToString(LoadSceneMode mode) {
    return mode == LoadSceneMode::Additive ? kModeNames[1] : kModeNames[0];
}

std::optional<LoadSceneMode> LoadSceneModeFromString(std::string_view text) {
    for (int i = 0; i < static_cast<int>(std::size(kModeNames)); ++i) {
        if (text == kModeNames[i]) return static_cast<LoadSceneMode>(i);
    }
    return std::nullopt;
}

SceneManager& SceneManager::Get() {
    Runtime& rt = Runtime::Current();
    // GetSystem does not cache a miss, so the manager added below is found by the next call.
    if (SceneManager* m = rt.GetSystem<SceneManager>()) return *m;
    return rt.AddSystem<SceneManager>();
}

SceneManager* SceneManager::Find() {
    if (!Runtime::HasCurrent()) return nullptr;
    return Runtime::Current().GetSystem<SceneManager>();
}

// Made before the first frame we know we are between frames; made later (from inside some
// callback) we cannot tell, so unloads wait for the frame's end to be safe.
SceneManager::SceneManager() : betweenFrames_(Runtime::Current().frameCount() == 0) {}

// --- registry ------------------------------------------------------------------------------

void SceneManager::Register(std::string name, int buildIndex, Builder build, float loadSeconds) {
    // Registering a known name replaces its entry in place, which keeps names unique and lets
    // FindEntry stop at the first match.
    for (Entry& e : entries_) {
        if (e.name == name) {
            e.buildIndex = buildIndex;
            e.build = std::move(build);
            e.loadSeconds = loadSeconds;
            return;
        }
    }
    entries_.push_back(Entry{std::move(name), buildIndex, std::move(build), loadSeconds});
}

bool SceneManager::IsRegistered(std::string_view name) const {
    return FindEntry(name) != nullptr;
}

// Affects later requests only, because LoadSceneAsync copies the load time into its State. An
// unknown name is ignored.
void SceneManager::SetLoadTime(std::string_view name, float seconds) {
    for (Entry& e : entries_) {
        if (e.name == name) e.loadSeconds = seconds;
    }
}

const SceneManager::Entry* SceneManager::FindEntry(std::string_view name) const {
    for (const Entry& e : entries_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// --- requests ------------------------------------------------------------------------------

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    const Entry* entry = FindEntry(name);
    if (entry == nullptr) {
        Debug::LogError("SceneManager: scene \"" + std::string(name) +
                        "\" cannot be loaded: it was never registered");
        return {};
    }
    auto op = std::make_shared<AsyncOperation::State>();
    op->sceneName = entry->name;
    op->buildIndex = entry->buildIndex;
    op->additive = mode == LoadSceneMode::Additive;
    op->loadSeconds = entry->loadSeconds;
    // EndFrame adds time only once the frame count has passed this value, so the frame that made
    // the request does not count towards the load.
    op->requestFrame = Runtime::Current().frameCount();
    ops_.push_back(op);
    return AsyncOperation(op);
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    const Entry* entry = FindEntry(name);
    if (entry == nullptr) {
        Debug::LogError("SceneManager: scene \"" + std::string(name) +
                        "\" cannot be loaded: it was never registered");
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // The list is taken before Build, so the new scene is not in it, and it is a copy, so
        // unloading inside the loop does not disturb the iteration.
        for (Scene* s : LoadedScenes()) {
            leaving_.push_back(s);
            // Between frames nobody is running; inside one, the caller may sit in one of them.
            if (betweenFrames_) UnloadNow(s);
        }
    }
    Scene& scene = Build(*entry);
    // Inside a frame the old active scene is still loaded although it is leaving, and Build makes
    // it active again, so Single mode has to set the new one afterwards.
    if (mode == LoadSceneMode::Single) Runtime::Current().SetActiveScene(scene);
    return &scene;
}

AsyncOperation SceneManager::UnloadSceneAsync(int buildIndex) {
    Scene* scene = GetSceneByBuildIndex(buildIndex);
    if (scene == nullptr) {
        Debug::LogWarning("SceneManager: no loaded scene has build index " +
                          std::to_string(buildIndex) + " to unload");
        return {};
    }
    return UnloadSceneAsync(scene->name());
}

AsyncOperation SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (scene == nullptr) {
        Debug::LogWarning("SceneManager: no loaded scene \"" + std::string(name) + "\" to unload");
        return {};
    }
    auto op = std::make_shared<AsyncOperation::State>();
    op->sceneName = scene->name();
    op->buildIndex = scene->buildIndex();
    op->unload = true;
    op->target = scene;
    op->requestFrame = Runtime::Current().frameCount();
    // From here on name and index lookups skip the scene, so asking again gives a warning and an
    // empty handle unless another loaded scene matches.
    leaving_.push_back(scene);
    ops_.push_back(op);
    return AsyncOperation(op);
}

// --- queries -------------------------------------------------------------------------------

bool SceneManager::Leaving(const Scene* scene) const {
    return std::find(leaving_.begin(), leaving_.end(), scene) != leaving_.end();
}

// Returns a fresh list in the runtime's scene order. GetSceneAt indexes into it, so an index can
// shift as soon as an earlier scene is asked to leave.
std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : Runtime::Current().scenes()) {
        if (!IsKeptScene(*s) && !Leaving(s.get())) out.push_back(s.get());
    }
    return out;
}

bool SceneManager::SetActiveScene(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (scene == nullptr) {
        Debug::LogWarning("SceneManager: cannot make \"" + std::string(name) +
                          "\" the active scene: it is not loaded");
        return false;
    }
    Runtime::Current().SetActiveScene(*scene);
    return true;
}

Scene* SceneManager::GetActiveScene() const {
    Scene* active = Runtime::Current().activeScene();
    if (active == nullptr || IsKeptScene(*active)) return nullptr;
    return active;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (Scene* s : LoadedScenes()) {
        if (s->name() == name) return s;
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    for (Scene* s : LoadedScenes()) {
        if (s->buildIndex() == buildIndex) return s;
    }
    return nullptr;
}

int SceneManager::sceneCount() const {
    return static_cast<int>(LoadedScenes().size());
}

Scene* SceneManager::GetSceneAt(int index) const {
    const std::vector<Scene*> loaded = LoadedScenes();
    if (index < 0 || index >= static_cast<int>(loaded.size())) return nullptr;
    return loaded[static_cast<size_t>(index)];
}

// --- work ----------------------------------------------------------------------------------

Scene& SceneManager::Build(const Entry& entry) {
    Runtime& rt = Runtime::Current();
    Scene* previous = rt.activeScene();
    Scene& scene = rt.CreateScene(entry.name, entry.buildIndex, false);
    // A fresh scene may sit where a forgotten one was; it is not leaving.
    leaving_.erase(std::remove(leaving_.begin(), leaving_.end(), &scene), leaving_.end());
    // Objects the builder makes without a parent belong to the scene being built.
    rt.SetActiveScene(scene);
    {
        LifecycleHold hold;
        // An entry without a builder gives an empty scene. The enclosing block closes this hold
        // before MakeLive is reached, so the builder has finished by then.
        if (entry.build) entry.build(scene);
    }
    // Loading on top leaves the active scene as it was, until the game sets it.
    if (previous != nullptr && StillLoaded(previous) && !IsKeptScene(*previous))
        rt.SetActiveScene(*previous);
    rt.MakeLive(scene);
    return scene;
}

void SceneManager::UnloadNow(Scene* scene) {
    // Dropped from the list even when the scene is already gone, so that a stale address does not
    // stay behind. The check below then makes a repeated unload do nothing, as when an earlier
    // request already removed the scene.
    leaving_.erase(std::remove(leaving_.begin(), leaving_.end(), scene), leaving_.end());
    if (scene == nullptr || !StillLoaded(scene)) return;
    Runtime::Current().UnloadScene(*scene);
}

// A null `keep` spares no loaded scene except the kept one. Scenes already in leaving_ are not
// touched here; their own unload request or the sweep at the end of EndFrame removes them.
void SceneManager::UnloadOthers(const Scene* keep) {
    for (Scene* s : LoadedScenes()) {
        if (s != keep) UnloadNow(s);
    }
}

void SceneManager::Finish(AsyncOperation::State& op) {
    op.progress = 1;
    // Set before the callbacks run, so they see a finished operation, and a callback that calls
    // OnCompleted again has its function run at once instead of queued.
    op.done = true;
    std::vector<std::function<void()>> callbacks;
    // Moving the list out of the State also releases the captures on return; a callback that
    // captured its own handle would otherwise keep the State alive through itself.
    callbacks.swap(op.completed);
    for (auto& fn : callbacks)
        fn();
}

void SceneManager::BeginFrame(float /*dt*/) {
    betweenFrames_ = false;
}

void SceneManager::EndFrame() {
    Runtime& rt = Runtime::Current();
    // Requests made while these run (in Awake, in a completion) wait for the next frame end.
    const std::vector<std::shared_ptr<AsyncOperation::State>> ops = ops_;
    for (const auto& op : ops) {
        if (op->done) continue;
        if (op->unload) {
            UnloadNow(op->target);
            // Cleared once the scene is gone and before the callbacks run, so the State does not
            // hold on to a deleted scene.
            op->target = nullptr;
            Finish(*op);
            continue;
        }
        if (rt.frameCount() > op->requestFrame) op->elapsed += rt.deltaTime();
        // With a load time of 0.05 and frames of 0.02, elapsed reads 0.02, 0.04, 0.06 and progress
        // 0.36, 0.72, 0.9. A load time of 0 passes at the first frame end, even in the frame of
        // the request.
        const bool loaded = op->elapsed + kTimeSlack >= op->loadSeconds;
        op->progress = loaded || op->loadSeconds <= 0
                           ? 0.9f
                           : std::min(0.9f, 0.9f * op->elapsed / op->loadSeconds);
        // A held load stays in ops_ and is checked again at the next frame end, with its progress
        // resting at 0.9.
        if (!loaded || !op->allowActivation) continue;
        // Looked up by name again because Register can move the entries while a load is pending; a
        // builder replaced in the meantime is the one that runs.
        const Entry* entry = FindEntry(op->sceneName);
        if (entry == nullptr) continue;
        // Here the old scenes are destroyed before the new one is built, whereas LoadScene inside
        // a frame builds first and removes them later.
        if (!op->additive) UnloadOthers(nullptr);
        Scene& scene = Build(*entry);
        // UnloadOthers skips scenes already leaving, so Build may have found the old active scene
        // still loaded and made it active again.
        if (!op->additive) rt.SetActiveScene(scene);
        // Set before Finish so that completion callbacks can read the scene from their handle.
        op->scene = &scene;
        Finish(*op);
    }
    ops_.erase(std::remove_if(ops_.begin(), ops_.end(), [](const auto& op) { return op->done; }),
               ops_.end());
    // Scenes a single LoadScene left behind during the frame.
    const std::vector<Scene*> leaving = leaving_;
    // Walks a copy because UnloadNow erases from leaving_.
    for (Scene* s : leaving) {
        bool pendingOp = false;
        for (const auto& op : ops_) {
            if (op->unload && op->target == s) pendingOp = true;
        }
        // An unload requested while this function was running keeps its scene until the next
        // EndFrame, so the scene goes and its handle completes together.
        if (!pendingOp) UnloadNow(s);
    }
    // Set last, so a Single LoadScene called from a callback above still defers its unloads
    // instead of destroying scenes in the middle of this work.
    betweenFrames_ = true;
}

}  // namespace kestra::engine
