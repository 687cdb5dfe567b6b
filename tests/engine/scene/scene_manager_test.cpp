// Scene loading by name: held activation at 0.9, load times, builder fields seen in Awake,
// unload by build index with the objects' timers, the active scene and objects kept across loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/debug_log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/timers.h"

namespace kestra::engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The list of the running test, or null once TearDown has run, so that markers destroyed along
// with the runtime write nothing.
std::vector<std::string>* g_log = nullptr;

// Logs its lifecycle with the value the builder gave it, to show Awake sees built fields.
class Marker : public Component {
    KESTRA_COMPONENT(Marker)
    KESTRA_FIELDS(value)
  public:
    int value = 0;
    void Awake() override { Log("Awake " + std::to_string(value)); }
    void Start() override { Log("Start"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

  private:
    void Log(const std::string& what) {
        if (g_log) g_log->push_back(gameObject().name() + ": " + what);
    }
};

// Registers four scenes, each building one object named after the scene plus "Root" with a Marker
// on it. Tests load them by name or build index and move time forward through the frame helpers.
class SceneManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log = &log;
        SceneManager& sm = SceneManager::Get();
        for (auto [name, index] : {std::pair{"MainUI", 0},
                                   {"SceneFarm", 1},
                                   {"SceneDecorRoom", 2},
                                   {"GamePlay_Kestra", 3}}) {
            // The builder runs long after this loop has ended, so it captures its own string by
            // value. A std::string also makes n + "Root" work, which a plain character pointer
            // would not.
            const std::string n = name;
            sm.Register(n, index, [n](Scene&) {
                GameObject& root = CreateGameObject(n + "Root");
                Marker& m = root.AddComponent<Marker>();
                // The value is set after AddComponent, so Awake can log 42 only if the lifecycle
                // is held until the builder has returned.
                m.value = 42;
            });
        }
    }
    void TearDown() override { g_log = nullptr; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Step(kFrame);
    }
    // Frames until `op` is done, at most `limit`; the number taken.
    int FramesUntilDone(const AsyncOperation& op, int limit) {
        // Counts from 1, so the result is the number of frames stepped. Running out gives -1,
        // which callers catch by requiring more than 0.
        for (int i = 1; i <= limit; ++i) {
            rt.Step(kFrame);
            if (op.isDone()) return i;
        }
        return -1;
    }
    std::vector<std::string> log;
    Runtime rt;
    // Members are initialised in the order they are declared, so the manager is fetched after the
    // runtime has been built.
    SceneManager& sm = SceneManager::Get();
};

TEST_F(SceneManagerTest, HeldActivationStopsAtNinetyPercentUntilAllowed) {
    sm.SetLoadTime("SceneFarm", 0.5f);
    AsyncOperation op = sm.LoadSceneAsync("SceneFarm", LoadSceneMode::Additive);
    op.SetAllowSceneActivation(false);
    // Fifteen frames are 0.25 s, half of the load time. Loading fills progress only up to 0.9, so
    // half of it reads 0.45.
    Frames(15);
    EXPECT_NEAR(op.progress(), 0.45f, 0.02f);
    Frames(285);  // 5 s: long past the load time
    EXPECT_FLOAT_EQ(op.progress(), 0.9f);
    EXPECT_FALSE(op.isDone());
    // While activation is held, the scene cannot be found and its builder has made no objects.
    EXPECT_EQ(sm.GetSceneByName("SceneFarm"), nullptr);
    EXPECT_EQ(FindObject("SceneFarmRoot"), nullptr);

    op.SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_FLOAT_EQ(op.progress(), 1.0f);
    ASSERT_NE(op.scene(), nullptr);
    EXPECT_EQ(op.scene(), sm.GetSceneByName("SceneFarm"));
    EXPECT_NE(FindObject("SceneFarmRoot"), nullptr);
}

TEST(SceneLoadTime, EachSceneTakesItsOwnLoadTime) {
    // As the loading screen does: allow once at 0.9 and at least 3 s in.
    struct Case {
        float loadSeconds;
        int expectFrames;
    };
    // Whichever takes longer decides: a load of 0.5 s waits for the 3 s minimum, 180 frames, while
    // a load of 10 s takes 600.
    for (Case c : {Case{0.5f, 180}, Case{10.0f, 600}}) {
        Runtime local;
        SceneManager& m = SceneManager::Get();
        m.Register(
            "SceneFarm", 1, [](Scene&) {}, c.loadSeconds);
        AsyncOperation op = m.LoadSceneAsync("SceneFarm", LoadSceneMode::Additive);
        op.SetAllowSceneActivation(false);
        float elapsed = 0;
        int frames = 0;
        // The limit of 1000 frames ends the loop if the load never completes, and the count check
        // then fails.
        while (!op.isDone() && frames < 1000) {
            elapsed += kFrame;
            // The small allowance absorbs rounding from adding up 1/60 many times; without it the
            // sum could miss 3.0 and cost a frame. Permission is given before Step, so the scene
            // can activate within that same frame.
            if (op.progress() >= 0.9f && elapsed >= 3.0f - 1e-4f) op.SetAllowSceneActivation(true);
            local.Step(kFrame);
            ++frames;
        }
        EXPECT_NEAR(frames, c.expectFrames, 1) << c.loadSeconds;
    }
}

TEST_F(SceneManagerTest, BuilderFieldsAreSetBeforeAwakeAndStartFollowsNextFrame) {
    AsyncOperation op = sm.LoadSceneAsync("MainUI");
    EXPECT_EQ(FramesUntilDone(op, 10), 3);
    // At the moment the load reports done, Awake has run but Start has not; Start belongs to the
    // next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"MainUIRoot: Awake 42"}));
    Frames(1);
    EXPECT_EQ(log.back(), "MainUIRoot: Start");
}

TEST_F(SceneManagerTest, UnloadByBuildIndexDestroysObjectsAndCancelsTheirTimers) {
    // LoadScene finishes before it returns, so the objects can be looked up without a frame in
    // between.
    sm.LoadScene("MainUI");
    sm.LoadScene("SceneFarm", LoadSceneMode::Additive);
    GameObject* farm = FindObject("SceneFarmRoot");
    ASSERT_NE(farm, nullptr);
    int ticks = 0;
    Disposable timer = Timers::Every(*farm, 0.1, [&ticks] { ++ticks; });
    // Twelve frames are 0.2 s, which gives two ticks of the 0.1 s timer.
    Frames(12);
    EXPECT_EQ(ticks, 2);
    log.clear();

    AsyncOperation op = sm.UnloadSceneAsync(1);
    ASSERT_TRUE(op.valid());
    EXPECT_EQ(sm.GetSceneByName("SceneFarm"), nullptr);  // already on its way out
    Frames(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(log,
              (std::vector<std::string>{"SceneFarmRoot: OnDisable", "SceneFarmRoot: OnDestroy"}));
    EXPECT_EQ(FindObject("SceneFarmRoot"), nullptr);
    // Half a second more would have brought five ticks if the timer had outlived its object.
    Frames(30);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(timer.IsActive());
    EXPECT_EQ(sm.sceneCount(), 1);
    EXPECT_NE(FindObject("MainUIRoot"), nullptr);
}

TEST_F(SceneManagerTest, UnknownScenesAreRefusedWithALogLineAndNeverReportDone) {
    // Empties the log first, so the name found below must come from this test's own refused load.
    Debug::Clear();
    AsyncOperation op = sm.LoadSceneAsync("Nowhere");
    // A refused load still returns an operation that can be queried: it is invalid and stays not
    // done however many frames pass.
    EXPECT_FALSE(op.valid());
    Frames(10);
    EXPECT_FALSE(op.isDone());
    EXPECT_TRUE(Debug::Contains("Nowhere"));
    EXPECT_FALSE(sm.UnloadSceneAsync(7).valid());
    EXPECT_FALSE(sm.SetActiveScene("Nowhere"));
    EXPECT_EQ(sm.LoadScene("Nowhere"), nullptr);
}

TEST_F(SceneManagerTest, AdditiveLoadsKeepTheActiveSceneUntilTheGameSetsIt) {
    sm.LoadScene("MainUI");
    AsyncOperation op = sm.LoadSceneAsync("GamePlay_Kestra", LoadSceneMode::Additive);
    ASSERT_GT(FramesUntilDone(op, 10), 0);
    EXPECT_EQ(sm.sceneCount(), 2);
    // An additive load does not change the active scene; it moves only when SetActiveScene is
    // called.
    EXPECT_EQ(sm.GetActiveScene()->name(), "MainUI");
    EXPECT_TRUE(sm.SetActiveScene("GamePlay_Kestra"));
    EXPECT_EQ(sm.GetActiveScene()->name(), "GamePlay_Kestra");
    // Objects made without a parent go to the active scene.
    GameObject& made = CreateGameObject("Spawned");
    EXPECT_EQ(made.scene(), sm.GetSceneByName("GamePlay_Kestra"));
    EXPECT_EQ(sm.GetSceneByBuildIndex(3), sm.GetActiveScene());
}

TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsObjectsMarkedToStay) {
    sm.LoadScene("MainUI");
    GameObject* keep = FindObject("MainUIRoot");
    ASSERT_NE(keep, nullptr);
    // Marked before the single load, so this root survives with the same address although its
    // scene is unloaded.
    DontDestroyOnLoad(*keep);
    sm.LoadScene("SceneDecorRoom", LoadSceneMode::Additive);
    log.clear();

    AsyncOperation op = sm.LoadSceneAsync("SceneFarm");
    ASSERT_GT(FramesUntilDone(op, 10), 0);
    // The kept object does not count as a scene: just the newly loaded one remains.
    EXPECT_EQ(sm.sceneCount(), 1);
    EXPECT_EQ(sm.GetActiveScene()->name(), "SceneFarm");
    EXPECT_EQ(FindObject("SceneDecorRoomRoot"), nullptr);
    EXPECT_EQ(FindObject("MainUIRoot"), keep);
    EXPECT_TRUE(keep->activeInHierarchy());
    // Searches the log instead of comparing it whole, because the new scene's Awake is recorded
    // there as well.
    EXPECT_NE(std::find(log.begin(), log.end(), "SceneDecorRoomRoot: OnDestroy"), log.end());
}

// Kept outside the component because that is already destroyed when the test reads the result.
bool aliveAfterLoad = false;
// Replaces its own scene from inside Start, then records whether its object is still active after
// the call returns.
class LoadsOnStart : public Component {
    KESTRA_COMPONENT(LoadsOnStart)
    KESTRA_FIELDS()
  public:
    void Start() override {
        SceneManager::Get().LoadScene("MainUI");
        aliveAfterLoad = gameObject().activeInHierarchy();
    }
};

TEST_F(SceneManagerTest, SingleLoadFromInsideAFrameUnloadsTheCallerOnlyAtFrameEnd) {
    // The advice scene loads the start scene from its own first frame.
    sm.Register("health", 4,
                [](Scene&) { CreateGameObject("Health").AddComponent<LoadsOnStart>(); });
    sm.LoadScene("health");
    // Start, and with it the load of MainUI, happens in this frame. The calling object must last
    // until the frame ends, or Start would go on running on a destroyed component.
    Frames(1);
    EXPECT_TRUE(aliveAfterLoad);
    EXPECT_EQ(FindObject("Health"), nullptr);
    EXPECT_EQ(sm.sceneCount(), 1);
    EXPECT_EQ(sm.GetActiveScene()->name(), "MainUI");
    EXPECT_NE(FindObject("MainUIRoot"), nullptr);
}

TEST_F(SceneManagerTest, CompletionCallbacksRunOnceWhenDone) {
    int calls = 0;
    AsyncOperation op = sm.LoadSceneAsync("SceneFarm", LoadSceneMode::Additive);
    op.OnCompleted([&calls] { ++calls; });
    ASSERT_GT(FramesUntilDone(op, 10), 0);
    Frames(3);
    EXPECT_EQ(calls, 1);
    // A callback added to an operation that is already done runs at once, with no further frame.
    op.OnCompleted([&calls] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST(LoadSceneModeNames, RoundTrip) {
    for (auto m : {LoadSceneMode::Single, LoadSceneMode::Additive})
        EXPECT_EQ(LoadSceneModeFromString(ToString(m)), m);
    // An unknown name gives an empty optional instead of falling back to one of the modes.
    EXPECT_FALSE(LoadSceneModeFromString("Both").has_value());
}

}  // namespace
}  // namespace kestra::engine
