// Trigger enter/stay/exit order and lifetime rules, the broad phase, and rigid bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace kestra::engine {
namespace {

using Log = std::vector<std::string>;

// Writes "object:Phase(other)" for every trigger call its object gets.
class TriggerLog : public Component {
    KESTRA_COMPONENT(TriggerLog)
    KESTRA_FIELDS(log, onEnter, onExit)
  public:
    // Not owned. Write skips a null log, so the component can also be used for its hooks alone.
    Log* log = nullptr;
    std::function<void(Collider&)> onEnter;
    std::function<void(Collider&)> onExit;
    // The line is written before the hook runs, so the log keeps the true order even when the hook
    // hides, destroys or unloads something and causes further calls.
    void OnTriggerEnter(Collider& other) override {
        Write("Enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override { Write("Stay", other); }
    void OnTriggerExit(Collider& other) override {
        Write("Exit", other);
        if (onExit) onExit(other);
    }

  private:
    void Write(const char* phase, Collider& other) {
        if (log)
            log->push_back(gameObject().name() + ":" + phase + "(" + other.gameObject().name() +
                           ")");
    }
};

class PhysicsWorldTest : public ::testing::Test {
  protected:
    // Takes the centre and the full size, so the default box reaches 0.5 each way. Colliders
    // register in the order of these calls, and the expected logs depend on that order.
    GameObject& Box(const std::string& name, Vector3 pos, bool trigger, Vector3 size = Vector3(1)) {
        GameObject& obj = CreateGameObject(name);
        obj.transform().SetPosition(pos);
        auto& box = obj.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        obj.AddComponent<TriggerLog>().log = &log;
        return obj;
    }
    // One frame holding exactly one fixed step.
    Log Step() {
        rt.Step(Runtime::kFixedDeltaTime);
        return Take();
    }
    // Swapping empties the shared log, so each check sees just the calls made since the last Take.
    // Tests call it without Step to prove that a call was sent at once.
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }

    // Declared first so it outlives the runtime: tearing the scene down sends the last exits.
    Log log;
    Runtime rt;
};

TEST_F(PhysicsWorldTest, MovingBodyThroughStaticTriggerEntersStaysAndExitsTriggerSideFirst) {
    Box("Zone", Vector3(0), true, Vector3(2));
    GameObject& farmer = Box("Farmer", Vector3(-3, 0, 0), false);
    farmer.AddComponent<Rigidbody>().isKinematic = true;

    struct Row {
        float x;
        Log expected;
    };
    // The half widths are 1 and 0.5, so the two overlap while the farmer's x is within 1.5 of the
    // zone: -1.2 is the first row inside, 1.4 the last, and 3.0 is clear again.
    const std::vector<Row> rows = {
        {-3.0f, {}},
        {-1.2f, {"Zone:Enter(Farmer)", "Farmer:Enter(Zone)"}},
        {-0.5f, {"Zone:Stay(Farmer)", "Farmer:Stay(Zone)"}},
        {1.4f, {"Zone:Stay(Farmer)", "Farmer:Stay(Zone)"}},
        {3.0f, {"Zone:Exit(Farmer)", "Farmer:Exit(Zone)"}},
        {4.0f, {}},
    };
    for (const Row& row : rows) {
        farmer.transform().SetPosition(Vector3(row.x, 0, 0));
        EXPECT_EQ(Step(), row.expected) << "farmer at x = " << row.x;
    }
}

TEST_F(PhysicsWorldTest, BodiesMoveBeforeOverlapsAreFound) {
    Box("Zone", Vector3(0), true, Vector3(2));
    GameObject& fruit = Box("Fruit", Vector3(-1.6f, 0, 0), false);
    auto& body = fruit.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.velocity = Vector3(10, 0, 0);  // 0.2 units per step: its edge goes from -1.1 to -0.9
    // Finding overlaps before moving the body would give an empty log here, as the fruit starts
    // 0.1 short of the zone.
    EXPECT_EQ(Step(), (Log{"Zone:Enter(Fruit)", "Fruit:Enter(Zone)"}));
}

TEST_F(PhysicsWorldTest, StayIsSentEveryFixedStepOfALongFrame) {
    Box("Zone", Vector3(0), true, Vector3(2));
    Box("Farmer", Vector3(0.5f, 0, 0), false);
    // Uses up the enter and clears the log, so that the long frame below holds stays only.
    Step();
    rt.Step(0.1f);  // five fixed steps
    const Log got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "Zone:Stay(Farmer)"), 5);
    EXPECT_EQ(std::count(got.begin(), got.end(), "Farmer:Stay(Zone)"), 5);
}

TEST_F(PhysicsWorldTest, PairsFollowRegistrationOrder) {
    Box("A", Vector3(0), true, Vector3(2));
    Box("B", Vector3(10, 0, 0), true, Vector3(2));
    GameObject& c = Box("C", Vector3(0.5f, 0, 0), false);
    GameObject& d = Box("D", Vector3(10.5f, 0, 0), false);
    (void)c;
    (void)d;
    // Both zones registered before C and D, and the pairs come out in the order of their earlier
    // member, A before B.
    EXPECT_EQ(Step(), (Log{"A:Enter(C)", "C:Enter(A)", "B:Enter(D)", "D:Enter(B)"}));
}

TEST_F(PhysicsWorldTest, TwoTriggersReportEachOtherButTwoSolidsDoNot) {
    Box("Field", Vector3(0), true, Vector3(4));
    Box("Plot", Vector3(1, 0, 0), true);
    // These two overlap as well, but as neither is a trigger they must add nothing to the log.
    Box("Fence", Vector3(10, 0, 0), false, Vector3(2));
    Box("Post", Vector3(10.5f, 0, 0), false);
    EXPECT_EQ(Step(), (Log{"Field:Enter(Plot)", "Plot:Enter(Field)"}));
}

TEST_F(PhysicsWorldTest, CollidersOfOneBodyNeverReportEachOther) {
    GameObject& farmer = Box("Farmer", Vector3(0), false);
    farmer.AddComponent<Rigidbody>().isKinematic = true;
    // The tool is a child without a Rigidbody of its own, so its collider belongs to the farmer's
    // body. With the sphere added below, the body has two triggers and one solid, and a wrongly
    // reported pair would show in the log.
    GameObject& tool = CreateGameObject("Tool", &farmer.transform());
    tool.AddComponent<BoxCollider>().isTrigger = true;
    tool.AddComponent<TriggerLog>().log = &log;
    auto& own = farmer.AddComponent<SphereCollider>();
    own.isTrigger = true;
    EXPECT_EQ(Step(), Log{});
}

TEST_F(PhysicsWorldTest, TriggerCallbacksGoOnlyToEnabledComponents) {
    Box("Zone", Vector3(0), true, Vector3(2));
    GameObject& farmer = Box("Farmer", Vector3(0.5f, 0, 0), false);
    // Only the listener is switched off. The collider still takes part, so the zone hears the
    // enter while the farmer's side stays silent.
    farmer.GetComponent<TriggerLog>()->SetEnabled(false);
    EXPECT_EQ(Step(), (Log{"Zone:Enter(Farmer)"}));
}

// Listens to enters and exits only, as most zones of the farm do.
class EnterExitLog : public Component {
    KESTRA_COMPONENT(EnterExitLog)
    KESTRA_FIELDS(log)
  public:
    // Must be set before the first trigger call, since Write uses it without a check; the tests
    // set it as they add the component.
    Log* log = nullptr;
    void OnTriggerEnter(Collider& other) override { Write("Enter", other); }
    void OnTriggerExit(Collider& other) override { Write("Exit", other); }

  private:
    void Write(const char* phase, Collider& other) {
        log->push_back(gameObject().name() + ":" + phase + "(" + other.gameObject().name() + ")");
    }
};

// Hears stays through the override of the class it derives from.
class InheritedStay : public TriggerLog {
    KESTRA_COMPONENT(InheritedStay)
    KESTRA_FIELDS_AFTER(TriggerLog)
};

class NoTriggers : public Component {
    KESTRA_COMPONENT(NoTriggers)
    KESTRA_FIELDS()
  public:
    void Update(float) override {}
};

// The flags depend on the type alone, so no object or runtime is needed. Exact equality also
// proves that no extra bit is set: TriggerLog, for one, must not claim Update.
TEST(ComponentCallbacksTest, EachTypeNamesTheCallbacksItOverrides) {
    struct Row {
        const char* type;
        uint32_t flags;
        uint32_t expected;
    };
    const uint32_t all = kCallTriggerEnter | kCallTriggerStay | kCallTriggerExit;
    const std::vector<Row> rows = {
        {"TriggerLog", CallbacksOf<TriggerLog>(), all},
        {"InheritedStay", CallbacksOf<InheritedStay>(), all},
        {"EnterExitLog", CallbacksOf<EnterExitLog>(), kCallTriggerEnter | kCallTriggerExit},
        {"NoTriggers", CallbacksOf<NoTriggers>(), kCallUpdate},
        {"BoxCollider", CallbacksOf<BoxCollider>(), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.flags, row.expected) << row.type;
}

TEST_F(PhysicsWorldTest, OnlyComponentsThatOverrideACallbackHearIt) {
    // Built without Box, which would add a TriggerLog: at first nobody on this pair listens, and
    // the pair must still be tracked in silence.
    GameObject& zone = CreateGameObject("Zone");
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = Vector3(2);
    box.isTrigger = true;
    GameObject& farmer = CreateGameObject("Farmer");
    farmer.transform().SetPosition(Vector3(0.5f, 0, 0));
    farmer.AddComponent<BoxCollider>();
    farmer.AddComponent<NoTriggers>();
    Box("Gate", Vector3(10, 0, 0), true, Vector3(2));
    GameObject& cart = CreateGameObject("Cart");
    cart.transform().SetPosition(Vector3(10.5f, 0, 0));
    cart.AddComponent<BoxCollider>();
    cart.AddComponent<EnterExitLog>().log = &log;
    EXPECT_EQ(Step(), (Log{"Gate:Enter(Cart)", "Cart:Enter(Gate)"})) << "nobody at the zone";
    // The gate has a TriggerLog and hears the stay. The cart overrides just enter and exit, so its
    // half of the call is left out.
    EXPECT_EQ(Step(), (Log{"Gate:Stay(Cart)"})) << "the cart does not listen to stays";
    // Listeners that come while a pair lasts hear its stays and its exit.
    farmer.AddComponent<InheritedStay>().log = &log;
    // The first call the farmer hears is a stay, not an enter: the pair began two steps ago, and
    // adding a listener doesn't restart it.
    EXPECT_EQ(Step(), (Log{"Farmer:Stay(Zone)", "Gate:Stay(Cart)"}));
    zone.AddComponent<EnterExitLog>().log = &log;
    // The farmer now spans x = 4.5 to 5.5, clear of the zone's edge at 1, so both late listeners
    // get the exit.
    farmer.transform().SetPosition(Vector3(5, 0, 0));
    EXPECT_EQ(Step(), (Log{"Zone:Exit(Farmer)", "Farmer:Exit(Zone)", "Gate:Stay(Cart)"}));
    // The object's flags gather those of its components, so the stay bit is there as long as
    // InheritedStay is.
    EXPECT_NE(farmer.callbacks() & kCallTriggerStay, 0u);
    rt.Destroy(*farmer.GetComponent<InheritedStay>());
    // The component is deleted during this frame, and only then can the object's flags drop its
    // bits. NoTriggers remains, so the check below looks at the trigger bits alone.
    Step();
    EXPECT_EQ(farmer.callbacks() & (kCallTriggerEnter | kCallTriggerStay | kCallTriggerExit), 0u)
        << "a destroyed listener no longer counts";
}

// Each way a collider can stop taking part while inside a zone.
enum class GoAway { DisableCollider, HideObject, DestroyObject, DisableZone };

class LeavingTest : public PhysicsWorldTest, public ::testing::WithParamInterface<GoAway> {};

// Every case starts from a pair that has been entered. Disabling and hiding send the exits inside
// the call itself, which Take shows without a step; destroying waits for the end of the frame.
TEST_P(LeavingTest, ExitReachesBothSidesOnceAndNothingAfter) {
    GameObject& zone = Box("Zone", Vector3(0), true, Vector3(2));
    GameObject& farmer = Box("Farmer", Vector3(0.5f, 0, 0), false);
    EXPECT_EQ(Step(), (Log{"Zone:Enter(Farmer)", "Farmer:Enter(Zone)"}));
    const Log exits = {"Zone:Exit(Farmer)", "Farmer:Exit(Zone)"};
    switch (GetParam()) {
        case GoAway::DisableCollider:
            farmer.GetComponent<BoxCollider>()->SetEnabled(false);
            EXPECT_EQ(Take(), exits) << "sent at once";
            EXPECT_EQ(Step(), Log{});
            // Coming back starts a new pair, so the next step sends an enter and not a stay,
            // though nothing has moved.
            farmer.GetComponent<BoxCollider>()->SetEnabled(true);
            EXPECT_EQ(Step(), (Log{"Zone:Enter(Farmer)", "Farmer:Enter(Zone)"}));
            break;
        case GoAway::HideObject:
            // The farmer's own listener is on the object being hidden and must still hear its
            // exit.
            farmer.SetActive(false);
            EXPECT_EQ(Take(), exits);
            EXPECT_EQ(Step(), Log{});
            break;
        case GoAway::DestroyObject:
            Destroy(farmer);
            // The frame's fixed step still sees it; the exit goes out when it is deleted.
            EXPECT_EQ(Step(), (Log{"Zone:Stay(Farmer)", "Farmer:Stay(Zone)", "Zone:Exit(Farmer)",
                                   "Farmer:Exit(Zone)"}));
            EXPECT_EQ(Step(), Log{});
            break;
        case GoAway::DisableZone:
            // The same exits come when the trigger side goes, still with the zone's call first.
            zone.GetComponent<BoxCollider>()->SetEnabled(false);
            EXPECT_EQ(Take(), exits);
            EXPECT_EQ(Step(), Log{});
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, LeavingTest,
                         ::testing::Values(GoAway::DisableCollider, GoAway::HideObject,
                                           GoAway::DestroyObject, GoAway::DisableZone));

TEST_F(PhysicsWorldTest, CallbackHidingTheOtherObjectEndsThePairCleanly) {
    GameObject& zone = Box("Zone", Vector3(0), true, Vector3(2));
    GameObject& farmer = Box("Farmer", Vector3(0.5f, 0, 0), false);
    Box("Other", Vector3(0.6f, 0, 0), false);
    // Runs between the zone's half of the enter and the farmer's half. Hiding the farmer ends the
    // pair right there, so the zone's exit follows its enter directly.
    zone.GetComponent<TriggerLog>()->onEnter = [&](Collider& other) {
        if (&other.gameObject() == &farmer) farmer.SetActive(false);
    };
    // The farmer never heard its enter, so it hears no exit; the zone goes on with the rest.
    EXPECT_EQ(Step(), (Log{"Zone:Enter(Farmer)", "Zone:Exit(Farmer)", "Zone:Enter(Other)",
                           "Other:Enter(Zone)"}));
    EXPECT_EQ(Step(), (Log{"Zone:Stay(Other)", "Other:Stay(Zone)"}));
}

TEST_F(PhysicsWorldTest, CallbackMayDestroyItsOwnObjectAndCreateColliders) {
    GameObject& zone = Box("Zone", Vector3(0), true, Vector3(2));
    Box("Farmer", Vector3(0.5f, 0, 0), false);
    zone.GetComponent<TriggerLog>()->onEnter = [&](Collider&) {
        // The zone stays alive until the end of the frame, so the farmer still hears this enter,
        // and both sides get their exits when the zone is deleted.
        Destroy(zone);
        // Registers a new collider while the world is sending calls. It is placed at x = 20, where
        // it touches nothing and adds no calls.
        Box("Spawned", Vector3(20, 0, 0), true);
    };
    EXPECT_EQ(Step(), (Log{"Zone:Enter(Farmer)", "Farmer:Enter(Zone)", "Zone:Exit(Farmer)",
                           "Farmer:Exit(Zone)"}));
    EXPECT_EQ(Step(), Log{});
    // The farmer and the spawned box are left; the zone has taken its collider off the count.
    EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 2);
}

TEST_F(PhysicsWorldTest, UnloadingTheZonesSceneSendsExitsBeforeDeletingIt) {
    Box("Farmer", Vector3(0.5f, 0, 0), false);
    Scene& farm = rt.CreateScene("SceneFarm");
    GameObject& zone = rt.CreateObject("Zone", nullptr, &farm);
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = Vector3(2);
    box.isTrigger = true;
    zone.AddComponent<TriggerLog>().log = &log;
    EXPECT_EQ(Step(), (Log{"Zone:Enter(Farmer)", "Farmer:Enter(Zone)"}));
    // Unloading works at once, unlike Destroy: both exits are in the log before any further step.
    // The farmer is in another scene and stays registered.
    rt.UnloadScene(farm);
    EXPECT_EQ(Take(), (Log{"Zone:Exit(Farmer)", "Farmer:Exit(Zone)"}));
    EXPECT_EQ(Step(), Log{});
    EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 1);
}

// The zone hears each call first, so its hook can delete the farmer before the farmer's half is
// sent. The world must then drop that half instead of calling a deleted object.
TEST_F(PhysicsWorldTest, CallbackUnloadingTheOtherObjectsSceneEndsTheCallsToIt) {
    // Both passes share one runtime, so each has to leave no collider behind for the next.
    for (const bool onExit : {false, true}) {
        const std::string when = onExit ? "on the exit" : "on the enter";
        GameObject& zone = Box("Zone", Vector3(0), true, Vector3(2));
        Scene& farm = rt.CreateScene("SceneFarm");
        GameObject& farmer = rt.CreateObject("Farmer", nullptr, &farm);
        farmer.AddComponent<BoxCollider>();
        farmer.AddComponent<TriggerLog>().log = &log;
        farmer.transform().SetPosition(Vector3(0.5f, 0, 0));
        auto unload = [&](Collider&) { rt.UnloadScene(farm); };
        if (onExit) {
            EXPECT_EQ(Step(), (Log{"Zone:Enter(Farmer)", "Farmer:Enter(Zone)"})) << when;
            zone.GetComponent<TriggerLog>()->onExit = unload;
            farmer.transform().SetPosition(Vector3(5, 0, 0));
            // The pair is already ending when the scene unloads, so the zone must not get a second
            // exit for the same farmer.
            EXPECT_EQ(Step(), (Log{"Zone:Exit(Farmer)"})) << when << ": the farmer is gone";
        } else {
            zone.GetComponent<TriggerLog>()->onEnter = unload;
            // The farmer goes before hearing its enter, so it hears no exit either.
            EXPECT_EQ(Step(), (Log{"Zone:Enter(Farmer)", "Zone:Exit(Farmer)"})) << when;
        }
        EXPECT_EQ(Step(), Log{}) << when;
        EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 1) << when;
        // Destroy needs a frame to take effect; without the step the old zone would still be
        // registered in the next pass.
        Destroy(zone);
        Step();
    }
}

TEST_F(PhysicsWorldTest, RotatedZoneKeepsItsTrueFootprint) {
    GameObject& zone = Box("Zone", Vector3(0), true, Vector3(8, 1, 1));
    // The footprint becomes 1 wide in x and 8 long in z, reaching 0.5 and 4.
    zone.transform().SetLocalEulerAngles(Vector3(0, 90, 0));  // now long along z
    GameObject& farmer = Box("Farmer", Vector3(0, 0, 3), false, Vector3(0.5f));
    // The farmer at z = 3 is inside only if the turn counts, as the unturned box ends at z = 0.5.
    // Two calls are the two halves of one enter.
    EXPECT_EQ(Step().size(), 2u);
    // The unturned box would still reach x = 4 and hold the farmer here; the turned one ends at
    // 0.5.
    farmer.transform().SetPosition(Vector3(3, 0, 0));
    EXPECT_EQ(Step(), (Log{"Zone:Exit(Farmer)", "Farmer:Exit(Zone)"}));
}

TEST_F(PhysicsWorldTest, IsInsideAndIsTouchingAnswerForTheRunner) {
    GameObject& zone = Box("Zone", Vector3(0), true, Vector3(2));
    GameObject& farmer = Box("Farmer", Vector3(0.5f, 0, 0), false);
    auto& vol = *zone.GetComponent<BoxCollider>();
    auto& body = *farmer.GetComponent<BoxCollider>();
    // IsInside works from where the shapes are now, while IsTouching answers from the pairs found
    // by the last step. Before any step the two therefore differ.
    EXPECT_TRUE(PhysicsWorld::IsInside(vol, body));
    EXPECT_FALSE(PhysicsWorld::Get().IsTouching(vol, body)) << "no step ran yet";
    Step();
    EXPECT_TRUE(PhysicsWorld::Get().IsTouching(vol, body));
    farmer.transform().SetPosition(Vector3(5, 0, 0));
    EXPECT_FALSE(PhysicsWorld::IsInside(vol, body));
    // The farmer has moved to x = 4.5 to 5.5 and no step has run, yet the point query no longer
    // finds it: just the zone, which reaches x = 1, holds this point.
    EXPECT_EQ(PhysicsWorld::Get().OverlapPoint(Vector3(0.9f, 0, 0)).size(), 1u);
    // Passing false leaves triggers out, and the zone is the only collider here.
    EXPECT_EQ(PhysicsWorld::Get().OverlapPoint(Vector3(0.9f, 0, 0), false).size(), 0u);
    // The farmer's top is at y = 0.5, which is 1.5 below the sphere's centre and within its 1.6
    // radius. The zone is more than 4 away.
    EXPECT_EQ(PhysicsWorld::Get().OverlapSphere(Vector3(5, 2, 0), 1.6f).size(), 1u);
}

// --- shapes and broad phase --------------------------------------------------------------------

TEST(WorldShapeTest, ExactPairTests) {
    const glm::mat3 id(1.0f);
    const glm::mat3 turned = glm::mat3_cast(math::Euler(Vector3(0, 45, 0)));
    struct Row {
        const char* what;
        WorldShape a;
        WorldShape b;
        bool overlap;
    };
    // Boxes are given by centre, half extents and rotation, so two boxes of half extent 1 meet at
    // a distance of exactly 2, and touching counts as overlap. The sphere near the corner is 0.6
    // away on both x and y, about 0.85 in all, which is beyond its 0.8 radius although its bounds
    // do overlap the box.
    const std::vector<Row> rows = {
        {"boxes apart", WorldShape::Box(Vector3(0), Vector3(1), id),
         WorldShape::Box(Vector3(2.1f, 0, 0), Vector3(1), id), false},
        {"boxes touching", WorldShape::Box(Vector3(0), Vector3(1), id),
         WorldShape::Box(Vector3(2, 0, 0), Vector3(1), id), true},
        // Corner of the turned box reaches 1.414 along x; its bounds overlap the other box
        // at 2.3 but its faces do not.
        {"turned box short of a box", WorldShape::Box(Vector3(0), Vector3(1), turned),
         WorldShape::Box(Vector3(1.9f, 1.9f, 0), Vector3(0.5f), id), false},
        {"turned box corner in a box", WorldShape::Box(Vector3(0), Vector3(1), turned),
         WorldShape::Box(Vector3(1.8f, 0, 0), Vector3(0.5f), id), true},
        {"sphere near box corner", WorldShape::Box(Vector3(0), Vector3(1), id),
         WorldShape::Sphere(Vector3(1.6f, 1.6f, 0), 0.8f), false},
        {"sphere on box face", WorldShape::Box(Vector3(0), Vector3(1), id),
         WorldShape::Sphere(Vector3(1.7f, 0, 0), 0.8f), true},
        {"capsule beside box", WorldShape::Box(Vector3(0), Vector3(1), id),
         WorldShape::Capsule(Vector3(1.6f, 0, 0), 0.5f, 0.5f), false},
        {"capsule end dips into box", WorldShape::Box(Vector3(0), Vector3(1), id),
         WorldShape::Capsule(Vector3(0, 1.9f, 0), 0.5f, 0.5f), true},
        {"capsules stacked apart", WorldShape::Capsule(Vector3(0), 0.5f, 0.5f),
         WorldShape::Capsule(Vector3(0, 2.1f, 0), 0.5f, 0.5f), false},
        {"capsule and sphere", WorldShape::Capsule(Vector3(0), 0.5f, 1.0f),
         WorldShape::Sphere(Vector3(0.9f, 1.0f, 0), 0.5f), true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.a.Overlaps(row.b), row.overlap) << row.what;
        // Each mixed pair of shapes can be asked from either side, and both must give the same
        // answer.
        EXPECT_EQ(row.b.Overlaps(row.a), row.overlap) << row.what << " (swapped)";
    }
}

// Every intersecting pair once, and every item a query touches once, checked against all pairs.
void ExpectHashMatches(const SpatialHash& hash, const std::vector<Bounds>& boxes,
                       const std::vector<bool>& live, const char* when) {
    // Pairs are collected as they come, with no removal of repeats, so a pair reported once per
    // shared cell fails the comparison.
    std::vector<std::pair<int, int>> found;
    hash.ForEachPair([&](int a, int b) { found.emplace_back(a, b); });
    std::vector<std::pair<int, int>> expected;
    // Builds pairs with the lower index first and in sorted order. The found pairs are sorted but
    // not turned round, so the hash must also give the lower handle first.
    for (int a = 0; a < static_cast<int>(boxes.size()); ++a) {
        for (int b = a + 1; b < static_cast<int>(boxes.size()); ++b) {
            if (live[static_cast<size_t>(a)] && live[static_cast<size_t>(b)] &&
                boxes[static_cast<size_t>(a)].Intersects(boxes[static_cast<size_t>(b)]))
                expected.emplace_back(a, b);
        }
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << when;

    // One query about the size of a cell, and one strip 200 long that reaches far past all the
    // items.
    const std::vector<Bounds> queries = {{Vector3(3, 0, 3), Vector3(5, 1, 5)},
                                         {Vector3(-100, 0, -1), Vector3(100, 1, 1)}};
    for (const Bounds& query : queries) {
        std::vector<int> hits;
        hash.Query(query, [&](int item) { hits.push_back(item); });
        std::sort(hits.begin(), hits.end());
        std::vector<int> want;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            if (live[static_cast<size_t>(i)] && boxes[static_cast<size_t>(i)].Intersects(query))
                want.push_back(i);
        }
        EXPECT_EQ(hits, want) << when;
    }
}

TEST(SpatialHashTest, FindsEveryIntersectingPairOnceAsItemsMoveAndLeave) {
    SpatialHash hash(4.0f);
    // A fixed seed gives the same boxes on every run, so a failure can be repeated.
    Random::Seed(7);
    // All boxes span y = -1 to 1, which leaves x and z to decide the pairs. They are up to 5 wide,
    // so with cells of 4 many are filed in several cells.
    auto randomBox = []() {
        const Vector3 c(Random::Range(-30.0f, 30.0f), 0, Random::Range(-30.0f, 30.0f));
        const Vector3 e(Random::Range(0.1f, 2.5f), 1, Random::Range(0.1f, 2.5f));
        return Bounds::FromCenterExtents(c, e);
    };
    std::vector<Bounds> boxes;
    for (int i = 0; i < 400; ++i)
        boxes.push_back(randomBox());
    // Straddlers of cell corners and one box too large for the cells.
    boxes.push_back({Vector3(3.9f, 0, 3.9f), Vector3(4.1f, 1, 4.1f)});
    boxes.push_back({Vector3(4.0f, 0, 4.0f), Vector3(4.2f, 1, 4.2f)});
    boxes.push_back({Vector3(-40, 0, -2), Vector3(40, 1, 2)});
    // Handles must come out as 0, 1, 2 and so on, because the check compares them directly with
    // indices into boxes and live.
    for (const Bounds& b : boxes)
        EXPECT_EQ(hash.Add(b), static_cast<int>(&b - boxes.data()));
    std::vector<bool> live(boxes.size(), true);
    ExpectHashMatches(hash, boxes, live, "filed");

    // Nudges within a cell, jumps across the map, growth into a large item and back, removals.
    for (int i = 0; i < 400; i += 3) {
        Bounds& b = boxes[static_cast<size_t>(i)];
        if (i % 2 == 0) {
            b.min.x += 0.05f;
            b.max.x += 0.05f;
        } else {
            b = randomBox();
        }
        hash.Update(i, b);
    }
    // Item 10 grows to 100 wide and item 402 shrinks from 80 to 2, so both ways between large and
    // ordinary filing are taken.
    boxes[10] = {Vector3(-50, 0, 0), Vector3(50, 1, 1)};
    hash.Update(10, boxes[10]);
    boxes[402] = {Vector3(-1, 0, -1), Vector3(1, 1, 1)};
    hash.Update(402, boxes[402]);
    // The order matters: 6 is removed last, and the Add below expects to get that handle back
    // first.
    for (int i : {5, 401, 6}) {
        hash.Remove(i);
        live[static_cast<size_t>(i)] = false;
    }
    ExpectHashMatches(hash, boxes, live, "after moves and removals");

    // A removed item's handle is given out again; a new cell edge files everything again.
    boxes[6] = {Vector3(3.5f, 0, 3.5f), Vector3(4.5f, 1, 4.5f)};
    EXPECT_EQ(hash.Add(boxes[6]), 6);
    live[6] = true;
    // The same items must give the same pairs whatever the cell size. At 1.5 the boxes cover more
    // cells, which gives repeats more chances to appear.
    hash.SetCellSize(1.5f);
    ExpectHashMatches(hash, boxes, live, "after a new cell size");
    // Of the three items removed, 5 and 401 are still gone, while 6 was filled again.
    EXPECT_EQ(hash.itemCount(), static_cast<int>(boxes.size()) - 2);
}

// Colliders that stand still keep their pairs between steps; each way one of a standing pair
// can change must still be seen.
enum class Change {
    MoveZoneAway,
    GrowFarmer,
    ZoneStopsBeingATrigger,
    PostJoinsZonesBody,
    PostRidesAMovingBody
};

class StandingPairTest : public PhysicsWorldTest, public ::testing::WithParamInterface<Change> {};

// The farmer starts at x = 2.5 to 3.5, outside the zone that ends at 1, and the post is inside it.
// Two quiet steps come first, so that the pair is a kept one before the change is made.
TEST_P(StandingPairTest, ChangeOfAStillColliderEndsOrStartsItsPair) {
    GameObject& zone = Box("Zone", Vector3(0), true, Vector3(2));
    GameObject& farmer = Box("Farmer", Vector3(3, 0, 0), false);
    GameObject& post = Box("Post", Vector3(0.5f, 0, 0), false);
    EXPECT_EQ(Step(), (Log{"Zone:Enter(Post)", "Post:Enter(Zone)"}));
    EXPECT_EQ(Step(), (Log{"Zone:Stay(Post)", "Post:Stay(Zone)"}));
    switch (GetParam()) {
        case Change::MoveZoneAway:
            zone.transform().SetPosition(Vector3(0, 0, 10));
            EXPECT_EQ(Step(), (Log{"Zone:Exit(Post)", "Post:Exit(Zone)"}));
            // The zone now spans x = 1.5 to 3.5: it takes in the farmer and misses the post, which
            // ends at 1.
            zone.transform().SetPosition(Vector3(2.5f, 0, 0));
            EXPECT_EQ(Step(), (Log{"Zone:Enter(Farmer)", "Farmer:Enter(Zone)"}));
            break;
        case Change::GrowFarmer:
            // A plain field is written, with no call to tell the world, so the step itself has to
            // notice. The farmer now starts at 3 - 2 = 1, just touching the zone, and its pair
            // comes before the post's because it registered earlier.
            farmer.GetComponent<BoxCollider>()->size = Vector3(4);
            EXPECT_EQ(Step(), (Log{"Zone:Enter(Farmer)", "Farmer:Enter(Zone)", "Zone:Stay(Post)",
                                   "Post:Stay(Zone)"}));
            break;
        case Change::ZoneStopsBeingATrigger:
            // Two solids have no pair, so losing the flag ends it although both still overlap.
            // Both sides hear the exit, including the zone that is no longer a trigger.
            zone.GetComponent<BoxCollider>()->isTrigger = false;
            EXPECT_EQ(Step(), (Log{"Zone:Exit(Post)", "Post:Exit(Zone)"}));
            zone.GetComponent<BoxCollider>()->isTrigger = true;
            EXPECT_EQ(Step(), (Log{"Zone:Enter(Post)", "Post:Enter(Zone)"}));
            break;
        case Change::PostJoinsZonesBody:
            // A body on the zone alone changes nothing: the post isn't part of it yet, so the pair
            // lasts.
            zone.AddComponent<Rigidbody>().isKinematic = true;
            EXPECT_EQ(Step(), (Log{"Zone:Stay(Post)", "Post:Stay(Zone)"}));
            // Only the post's transform changes: colliders of one body never report each other.
            post.transform().SetParent(&zone.transform());
            EXPECT_EQ(Step(), (Log{"Zone:Exit(Post)", "Post:Exit(Zone)"}));
            EXPECT_EQ(Step(), Log{});
            break;
        case Change::PostRidesAMovingBody: {
            // The post reaches down to y = -0.5. Without the ground plane, and with gravity off
            // for the cart, the velocity set below is all that moves them.
            PhysicsWorld::Get().groundPlane = false;
            GameObject& cart = CreateGameObject("Cart");
            cart.transform().SetPosition(Vector3(0, 0, -20));
            auto& body = cart.AddComponent<Rigidbody>();
            body.useGravity = false;
            EXPECT_EQ(Step(), (Log{"Zone:Stay(Post)", "Post:Stay(Zone)"}));
            // One unit a step: the post's far edge leaves the zone on the second step.
            post.transform().SetParent(&cart.transform());
            // The post's own local transform stays as it is; it moves because its parent does. Its
            // z range goes from -0.5..0.5 to 0.5..1.5, still over the zone's edge at 1, and then
            // to 1.5..2.5, which is clear.
            body.velocity = Vector3(0, 0, 1 / Runtime::kFixedDeltaTime);
            EXPECT_EQ(Step(), (Log{"Zone:Stay(Post)", "Post:Stay(Zone)"}));
            EXPECT_EQ(Step(), (Log{"Zone:Exit(Post)", "Post:Exit(Zone)"}));
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChange, StandingPairTest,
                         ::testing::Values(Change::MoveZoneAway, Change::GrowFarmer,
                                           Change::ZoneStopsBeingATrigger,
                                           Change::PostJoinsZonesBody,
                                           Change::PostRidesAMovingBody));

TEST_F(PhysicsWorldTest, PairAcrossCellBorderIsReportedOnce) {
    PhysicsWorld::Get().SetCellSize(4.0f);
    // This box spans 3.3 to 4.3 and the farmer 3.8 to 4.8 on both x and z. Both lie across the
    // border at 4, so they share several cells and could be found once in each.
    Box("Zone", Vector3(3.8f, 0, 3.8f), true);
    Box("Farmer", Vector3(4.3f, 0, 4.3f), false);
    EXPECT_EQ(Step(), (Log{"Zone:Enter(Farmer)", "Farmer:Enter(Zone)"}));
}

// --- bodies ------------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, GravityPullsABodyDownUntilItRestsOnTheGround) {
    GameObject& fruit = CreateGameObject("Fruit");
    fruit.transform().SetPosition(Vector3(0, 10, 0));
    fruit.AddComponent<SphereCollider>().radius = 0.5f;
    auto& body = fruit.AddComponent<Rigidbody>();
    for (int i = 0; i < 50; ++i)
        Step();
    // Velocity first, then position, each 0.02 s step.
    const float dt = Runtime::kFixedDeltaTime;
    // As velocity changes first, step k moves the body by 9.81 * dt * dt * k. The sum over 50
    // steps is 1275 such parts, a drop of about 5.0, so the fruit is still in the air near y = 5.
    EXPECT_NEAR(fruit.transform().position().y, 10 - 9.81f * dt * dt * 50 * 51 / 2, 1e-3f);
    EXPECT_NEAR(body.velocity.y, -9.81f, 1e-3f);
    for (int i = 0; i < 100; ++i)
        Step();
    // The fall takes about 70 steps, so after 150 the sphere rests with its centre one radius
    // above the ground, and its speed must be exactly zero, not a small leftover.
    EXPECT_NEAR(fruit.transform().position().y, 0.5f, 1e-4f);
    EXPECT_EQ(body.velocity.y, 0.0f);
}

// Adds to the body's vertical velocity every frame, on top of gravity.
class FallFaster : public Component {
    KESTRA_COMPONENT(FallFaster)
    KESTRA_FIELDS()
  public:
    // Needs a Rigidbody on the same object. The change must survive into the next fixed step,
    // where gravity adds to it.
    void Update(float dt) override { GetComponent<Rigidbody>()->velocity.y += -50 * dt; }
};

TEST_F(PhysicsWorldTest, VelocitySetByGameCodeAddsToGravity) {
    // Both bodies start 20 up and fall less than 2 in ten steps, so neither reaches the ground and
    // the drops can be compared.
    auto make = [](const char* name, float x) -> GameObject& {
        GameObject& obj = CreateGameObject(name);
        obj.transform().SetPosition(Vector3(x, 20, 0));
        obj.AddComponent<SphereCollider>();
        obj.AddComponent<Rigidbody>();
        return obj;
    };
    GameObject& plain = make("Plain", 0);
    GameObject& fast = make("Fast", 5);
    fast.AddComponent<FallFaster>();
    for (int i = 0; i < 10; ++i)
        Step();
    const float plainDrop = 20 - plain.transform().position().y;
    const float fastDrop = 20 - fast.transform().position().y;
    // The extra 50 on top of 9.81 gives five to six times the drop, depending on whether Update
    // comes before or after the fixed step; a factor of 3 holds in both cases.
    EXPECT_GT(fastDrop, plainDrop * 3);
}

TEST_F(PhysicsWorldTest, BodyLandsOnASolidBoxAndKinematicBodiesStayPut) {
    Box("Table", Vector3(0, 0.5f, 0), false, Vector3(4, 1, 4));
    GameObject& fruit = CreateGameObject("Fruit");
    fruit.transform().SetPosition(Vector3(0, 5, 0));
    fruit.AddComponent<BoxCollider>().size = Vector3(0.4f);
    fruit.AddComponent<Rigidbody>();
    GameObject& held = CreateGameObject("Held");
    held.transform().SetPosition(Vector3(10, 5, 0));
    auto& kin = held.AddComponent<Rigidbody>();
    kin.isKinematic = true;
    // A kinematic body ignores its velocity as well as gravity, so the position is compared
    // exactly at the end.
    kin.velocity = Vector3(1, 0, 0);
    for (int i = 0; i < 100; ++i)
        Step();
    // The table's top is at 1 and the fruit's half height is 0.2.
    EXPECT_NEAR(fruit.transform().position().y, 1.2f, 1e-3f);
    EXPECT_EQ(held.transform().position(), Vector3(10, 5, 0));
}

TEST_F(PhysicsWorldTest, InstantiatedCollidersRegisterAfresh) {
    GameObject& zone = Box("Zone", Vector3(0), true, Vector3(2));
    Box("Farmer", Vector3(0.5f, 0, 0), false);
    Step();
    // The zone is in a standing pair with the farmer when it is copied. The copy must not inherit
    // that pair, so its first call with the farmer is an enter.
    GameObject& copy = Instantiate(zone);
    copy.SetName("Copy");
    EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 3);
    // The copy registered last, so its pairs follow the old one. Between the farmer and the copy
    // the copy is called first, as it is the trigger, though the farmer registered earlier.
    EXPECT_EQ(Step(), (Log{"Zone:Stay(Farmer)", "Farmer:Stay(Zone)", "Zone:Enter(Copy)",
                           "Copy:Enter(Zone)", "Copy:Enter(Farmer)", "Farmer:Enter(Copy)"}));
}

}  // namespace
}  // namespace kestra::engine
