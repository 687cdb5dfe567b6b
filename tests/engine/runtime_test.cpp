// Lifecycle order, deferred destroy, Instantiate, Find and the frame order of the loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/timers.h"

namespace kestra::engine {
namespace {

// Points at the running test's list. It is null outside a test body's lifetime, so a component
// that outlives the test logs nothing.
std::vector<std::string>* g_calls = nullptr;

// Writes each lifecycle call as "id:callback", so a test can compare whole sequences. Both fields
// are listed in KESTRA_FIELDS, and the Instantiate test relies on a copy carrying them over.
class Recorder : public Component {
    KESTRA_COMPONENT(Recorder)
    KESTRA_FIELDS(id, inner)
  public:
    std::string id = "r";
    GameObject* inner = nullptr;  // points into the object's own children (for Instantiate)
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update(float) override { Log("Update"); }
    void LateUpdate(float) override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Log("Quit"); }

  private:
    void Log(const char* what) {
        if (g_calls) g_calls->push_back(id + ":" + what);
    }
};

class Quiet : public Component {
    KESTRA_COMPONENT(Quiet)
    KESTRA_FIELDS()
};

// Owns the runtime that the free functions such as CreateGameObject and FindObject work on without
// being handed it. TearDown clears g_calls before the members are destroyed, so callbacks from the
// runtime's own destruction find no list to write to.
class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    // Swapping empties the log, so each check sees just the calls made since the previous Take.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    std::vector<std::string> calls;
    Runtime rt;
};

using Calls = std::vector<std::string>;

TEST_F(RuntimeTest, LifecycleRunsAwakeEnableStartThenFrameCallbacks) {
    GameObject& obj = CreateGameObject("A");
    obj.AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, before a frame has passed, while Start waits for
    // the next Step and runs there ahead of Update.
    EXPECT_EQ(Take(), (Calls{"r:Awake", "r:OnEnable"}));
    rt.Step(0.016f);
    EXPECT_EQ(Take(), (Calls{"r:Start", "r:Update", "r:LateUpdate"}));
    rt.Step(0.016f);
    EXPECT_EQ(Take(), (Calls{"r:Update", "r:LateUpdate"}));
}

TEST_F(RuntimeTest, HiddenObjectsGetNoCallbacksAndAwakeWaitsForFirstShow) {
    GameObject& parent = CreateGameObject("P");
    parent.SetActive(false);
    GameObject& child = CreateGameObject("C", &parent.transform());
    // The child itself was not switched off; the hidden parent alone holds back its Awake.
    child.AddComponent<Recorder>();
    rt.Step(0.016f);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"r:Awake", "r:OnEnable"}));
    parent.SetActive(false);
    parent.SetActive(true);
    // Hiding and showing again repeats OnDisable and OnEnable but not Awake, which runs once in a
    // component's life.
    EXPECT_EQ(Take(), (Calls{"r:OnDisable", "r:OnEnable"}));
}

TEST_F(RuntimeTest, DisabledComponentGetsNoUpdateAndStartWaitsForEnable) {
    GameObject& obj = CreateGameObject("A");
    Recorder& r = obj.AddComponent<Recorder>();
    // Awake and OnEnable have already run by now, and disabling adds OnDisable. The Take below
    // drops all three.
    r.SetEnabled(false);
    Take();
    rt.Step(0.016f);
    EXPECT_TRUE(Take().empty());
    r.SetEnabled(true);
    rt.Step(0.016f);
    // OnEnable comes from SetEnabled itself; Start was still owed and runs in the next frame,
    // before that frame's Update.
    EXPECT_EQ(Take(), (Calls{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(RuntimeTest, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject& obj = CreateGameObject("A");
    obj.AddComponent<Recorder>();
    rt.Step(0.016f);
    Take();
    // Destroy only marks the object. Name lookup misses it at once, but it still gets Update and
    // LateUpdate in the following frame, and then OnDisable and OnDestroy when that frame ends.
    Destroy(obj);
    EXPECT_TRUE(obj.destroyed());
    EXPECT_EQ(FindObject("A"), nullptr) << "an object on its way out is no longer found";
    rt.Step(0.016f);
    EXPECT_EQ(Take(), (Calls{"r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
    EXPECT_EQ(FindObject("A"), nullptr);
}

TEST_F(RuntimeTest, CallbacksKeptElsewhereStopWithTheirOwner) {
    GameObject& owner = CreateGameObject("Owner");
    std::vector<int> got;
    // Kept by someone who outlives the owner (a host, another object's panel).
    std::function<void(int)> kept = WhileAlive(owner, [&got](int v) { got.push_back(v); });
    kept(1);
    Destroy(owner);
    kept(2);  // marked for destroy, still there until the frame ends
    rt.Step(0.016f);
    // The wrapper can still be called after its owner is gone; it just no longer passes the value
    // on, so 3 is missing from the result.
    kept(3);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

TEST_F(RuntimeTest, FindByNameSkipsHiddenAndFindsChildPaths) {
    GameObject& root = CreateGameObject("Panel");
    GameObject& button = CreateGameObject("Button", &root.transform());
    CreateGameObject("Text", &button.transform());
    // Find on a transform takes a path of names separated by slashes, relative to that transform,
    // and gives null if a step is missing.
    EXPECT_EQ(root.transform().Find("Button/Text")->gameObject().name(), "Text");
    EXPECT_EQ(root.transform().Find("Button/Nope"), nullptr);
    EXPECT_EQ(root.transform().GetChild(0), &button.transform());
    EXPECT_EQ(FindObject("Button"), &button);
    button.SetActive(false);
    EXPECT_EQ(FindObject("Button"), nullptr);
}

TEST_F(RuntimeTest, InstantiateCopiesTreeComponentsAndRemapsInnerReferences) {
    GameObject& holder = CreateGameObject("Templates");
    holder.SetActive(false);
    GameObject& tmpl = CreateGameObject("Customer", &holder.transform());
    GameObject& mark = CreateGameObject("Mark", &tmpl.transform());
    mark.transform().SetLocalPosition({0, 2, 0});
    Recorder& r = tmpl.AddComponent<Recorder>();
    r.id = "copy";
    r.inner = &mark;
    EXPECT_TRUE(Take().empty()) << "templates under a hidden holder stay asleep";

    // The copy is made without a parent, so it is outside the hidden holder and wakes at once. Its
    // Awake logs "copy", which shows that the fields are filled before the lifecycle starts.
    GameObject& copy = Instantiate(tmpl);
    EXPECT_EQ(Take(), (Calls{"copy:Awake", "copy:OnEnable"}));
    Recorder* cr = copy.GetComponent<Recorder>();
    ASSERT_NE(cr, nullptr);
    EXPECT_NE(cr, &r);
    ASSERT_NE(cr->inner, nullptr);
    // A plain pointer copy would still aim at the template's Mark. The reference must lead to the
    // matching child in the copy, or changes made through it would alter the template.
    EXPECT_NE(cr->inner, &mark);
    EXPECT_EQ(cr->inner, &copy.transform().Find("Mark")->gameObject());
    EXPECT_FLOAT_EQ(cr->inner->transform().localPosition().y, 2.0f);
}

// Its Awake writes through seen without a null check, so the field has to be set before the object
// wakes.
struct Configured : Component {
    KESTRA_COMPONENT(Configured)
    KESTRA_FIELDS(setting, seen)
  public:
    std::string setting;
    std::string* seen = nullptr;
    void Awake() override { *seen = setting; }
};

TEST_F(RuntimeTest, HoldDelaysLifeUntilBuilderHasFilledFields) {
    std::string seenInAwake;
    {
        // While the hold is in scope, new objects stay inactive and AddComponent does not run
        // Awake. Leaving the block ends the hold and wakes them, so both fields must be set before
        // the closing brace.
        LifecycleHold hold;
        GameObject& obj = CreateGameObject("Field");
        Configured& c = obj.AddComponent<Configured>();
        c.seen = &seenInAwake;
        c.setting = "wheat";
        EXPECT_FALSE(obj.activeInHierarchy());
    }
    EXPECT_EQ(seenInAwake, "wheat");
}

TEST_F(RuntimeTest, PauseAndQuitReachLiveComponents) {
    CreateGameObject("A").AddComponent<Recorder>();
    Take();
    // Pause, resume and quit reach the components straight from these calls, with no Step between
    // them.
    rt.SetPaused(true);
    rt.SetPaused(false);
    rt.Quit();
    EXPECT_EQ(Take(), (Calls{"r:Pause", "r:Resume", "r:Quit"}));
    EXPECT_TRUE(rt.quitRequested());
}

TEST_F(RuntimeTest, TimersRepeatOnGameTimeAndDieWithTheirOwner) {
    GameObject& owner = CreateGameObject("Owner");
    int ticks = 0;
    int once = 0;
    // A hundred steps of 0.025 make 2.5 s, so the repeating timer fires at 1 s and 2 s. Forty more
    // bring the total to 3.5 s and the third tick, although the owner is hidden by then.
    Disposable every = Timers::Every(owner, 1.0, [&] { ++ticks; });
    Timers::After(owner, 0.5, [&] { ++once; });
    for (int i = 0; i < 100; ++i)
        rt.Step(0.025f);  // 2.5 s
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(once, 1);
    owner.SetActive(false);  // hiding does not stop a timer
    for (int i = 0; i < 40; ++i)
        rt.Step(0.025f);
    EXPECT_EQ(ticks, 3);
    Destroy(owner);
    rt.Step(0.016f);
    // Two more seconds would give further ticks, but the timer went with its owner and the handle
    // reports itself inactive.
    for (int i = 0; i < 80; ++i)
        rt.Step(0.025f);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(every.IsActive());
}

TEST_F(RuntimeTest, DisposingAHandleCancelsItsTimer) {
    GameObject& owner = CreateGameObject("Owner");
    int ticks = 0;
    Disposable d = Timers::Every(owner, 0.1, [&] { ++ticks; });
    EXPECT_TRUE(d.IsActive());
    rt.Step(0.1f);
    // The first step reaches the 0.1 s interval and ticks once. After Dispose two more intervals
    // pass without a tick, though the owner is still alive.
    d.Dispose();
    rt.Step(0.1f);
    rt.Step(0.1f);
    EXPECT_EQ(ticks, 1);
    Disposable copy = d;  // copies are empty by design
    EXPECT_FALSE(copy.IsActive());
}

TEST_F(RuntimeTest, RoutinesRunToFirstWaitThenFollowGameTime) {
    GameObject& owner = CreateGameObject("Owner");
    std::vector<std::string> steps;
    int count = 0;
    bool ready = false;
    // StartRoutine runs the steps up to the first wait before it returns, so "start" is there
    // without a Step. The lambdas capture locals by reference, which therefore have to outlive the
    // routine's last step.
    StartRoutine(owner, Routine()
                            .Do([&] { steps.push_back("start"); })
                            .Wait(1.0)
                            .Do([&] { steps.push_back("after 1s"); })
                            .While([&] { return count < 3; },
                                   [&](Routine& body) { body.Wait(0.1).Do([&] { ++count; }); })
                            .WaitUntil([&] { return ready; })
                            .Do([&] { steps.push_back("ready"); }));
    EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
    // Ten steps make 0.5 s, short of the one second wait. Twenty more bring 1.5 s: the wait ends
    // at 1.0 and three rounds of 0.1 end near 1.3, which leaves the routine held at WaitUntil.
    for (int i = 0; i < 10; ++i)
        rt.Step(0.05f);
    EXPECT_EQ(steps.size(), 1u);
    for (int i = 0; i < 20; ++i)
        rt.Step(0.05f);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(count, 3);
    ready = true;
    rt.Step(0.016f);
    EXPECT_EQ(steps.back(), "ready");
}

TEST_F(RuntimeTest, RoutineStopsWithItsOwner) {
    GameObject& owner = CreateGameObject("Owner");
    int loops = 0;
    StartRoutine(owner, Routine().Wait(0.1).Do([&] { ++loops; }).Loop());
    for (int i = 0; i < 10; ++i)
        rt.Step(0.05f);
    Destroy(owner);
    rt.Step(0.05f);  // the owner goes away at the end of this frame
    // Read after the frame in which the owner goes away, since the routine may still have run
    // during that frame.
    const int before = loops;
    EXPECT_GT(before, 0);
    for (int i = 0; i < 10; ++i)
        rt.Step(0.05f);
    EXPECT_EQ(loops, before);
}

struct Fixed : Component {
    KESTRA_COMPONENT(Fixed)
    KESTRA_FIELDS(steps)
  public:
    int steps = 0;
    void FixedUpdate(float) override { ++steps; }
};

TEST_F(RuntimeTest, FixedStepsFollowGameTimeAndDeltaIsCapped) {
    Fixed& f = CreateGameObject("F").AddComponent<Fixed>();
    // Five fixed steps in 0.1 s means one for every 0.02 s. Without the cap the 5 s stall would
    // add 250 steps instead of five.
    rt.Step(0.1f);  // Start happens before the first fixed step of the frame
    EXPECT_EQ(f.steps, 5);
    rt.Step(5.0f);  // a long stall counts as 0.1 s
    EXPECT_EQ(f.steps, 10);
    EXPECT_NEAR(rt.time(), 0.2, 1e-6);
}

TEST_F(RuntimeTest, UnloadingASceneDestroysItsObjectsAndKeepsPersistentOnes) {
    Scene& farm = rt.CreateScene("SceneFarm", 1);
    // Objects made without a parent go into the active scene, so this has to come before the two
    // objects are created.
    rt.SetActiveScene(farm);
    GameObject& kept = CreateGameObject("Audio");
    DontDestroyOnLoad(kept);
    CreateGameObject("Field").AddComponent<Recorder>();
    Take();
    // Called outside a frame, the unload runs OnDisable and OnDestroy before it returns; no Step
    // is needed.
    rt.UnloadScene(farm);
    EXPECT_EQ(Take(), (Calls{"r:OnDisable", "r:OnDestroy"}));
    EXPECT_EQ(FindObject("Field"), nullptr);
    EXPECT_EQ(FindObject("Audio"), &kept);
}

}  // namespace
}  // namespace kestra::engine
