/*
 * Checks an event bus that delivers posts synchronously to registered callbacks and lives as a
 * component on a game object. The bus is reached through EventDispatcher::Instance(), which makes
 * one in the active scene if none exists; HasInstance() only looks. Listeners come in two forms:
 * GoldLabel registers a member function while it is enabled, and the other callbacks are
 * identified by an owner's address and a number. Several tests let those callbacks write to a
 * shared log, so that order and count can be compared in one step. The later tests cover what
 * happens when the bus is duplicated, destroyed, cleared or unloaded with its scene.
 */
#include "core/event_dispatcher.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "support/test_world.h"

namespace kestra {
namespace {

using Observer::Callback;
using Observer::EventDispatcher;

// A panel that hears OnChangeGold while it is shown, written the way game components are.
class GoldLabel : public engine::Component {
    KESTRA_COMPONENT(GoldLabel)
    KESTRA_FIELDS(heard)
  public:
    // Counts deliveries, so both a missed event and a double one show up in the tests.
    int heard = 0;
    std::function<void()> onHear;

    void OnEnable() override {
        // Runs each time the component is enabled. The bus accepts duplicates, so this must be
        // balanced by RemoveAll in OnDisable, or showing the label again would make it hear each
        // event twice.
        listening_.On(EventID::OnChangeGold, Callback::Of(this, &GoldLabel::OnChangeGold));
    }
    void OnDisable() override { listening_.RemoveAll(); }
    void OnChangeGold() {
        ++heard;
        if (onHear) onHear();
    }
    // Gives the equality test a second handler on the same object. It takes the payload while
    // OnChangeGold takes nothing; Callback::Of accepts both shapes.
    void OnChangeGem(const std::any&) {}

  private:
    // Remembers what was registered through it, so OnDisable need not repeat the events and
    // handlers.
    Observer::Listening listening_;
};

class EventDispatcherTest : public ::testing::Test {
  protected:
    GoldLabel& MakeLabel(const std::string& name = "Gold") {
        return engine::CreateGameObject(name).AddComponent<GoldLabel>();
    }
    // Without a second argument the payload is an empty std::any, which a handler can recognise
    // with has_value().
    static void Post(EventID id, const std::any& payload = {}) {
        EventDispatcher::Instance().PostEvent(id, payload);
    }

    testing::TestWorld world_;
    // Handlers append here as they run, so comparing the whole vector checks order and number of
    // deliveries together.
    std::vector<std::string> log_;
};

TEST_F(EventDispatcherTest, PostingBeforeAnyListenerMakesTheDispatcherAndReachesNobody) {
    ASSERT_FALSE(EventDispatcher::HasInstance());
    engine::GameObject& poster = engine::CreateGameObject("Wallet");
    GoldLabel& someone = poster.AddComponent<GoldLabel>();
    // Takes back what the label may have registered on being enabled, so that the post below finds
    // no listener. Removing something that is not registered is allowed too.
    EventDispatcher::Instance().RemoveListener(EventID::OnChangeGold,
                                               Callback::Of(&someone, &GoldLabel::OnChangeGold));
    EventDispatcherExtension::PostEvent(someone, EventID::OnChangeGold);

    ASSERT_TRUE(EventDispatcher::HasInstance());
    engine::GameObject* obj = engine::FindObject("Singleton - EventDispatcher");
    ASSERT_NE(obj, nullptr);
    // The bus belongs to whichever scene was active when it was made, and goes away with that
    // scene.
    EXPECT_EQ(obj->scene(), world_.runtime().activeScene());
    EXPECT_EQ(obj->GetComponent<EventDispatcher>(), &EventDispatcher::Instance());
    EXPECT_EQ(someone.heard, 0);
    // Asking about an event does not create a list for it.
    EXPECT_FALSE(EventDispatcher::Instance().HasList(EventID::OnChangeGold));
}

TEST_F(EventDispatcherTest, CallbacksOfTheSameObjectAndHandlerCompareEqual) {
    GoldLabel& a = MakeLabel("A");
    GoldLabel& b = MakeLabel("B");
    // Two separately built callbacks are equal if object and member function match. Removal
    // depends on this, since the caller builds a new callback instead of keeping the registered
    // one.
    EXPECT_EQ(Callback::Of(&a, &GoldLabel::OnChangeGold),
              Callback::Of(&a, &GoldLabel::OnChangeGold));
    EXPECT_NE(Callback::Of(&a, &GoldLabel::OnChangeGold),
              Callback::Of(&b, &GoldLabel::OnChangeGold));
    EXPECT_NE(Callback::Of(&a, &GoldLabel::OnChangeGold),
              Callback::Of(&a, &GoldLabel::OnChangeGem));
    // For keyed callbacks the function plays no part in the comparison, just owner and key. This
    // is why later tests can remove a listener by passing {} as the function.
    EXPECT_EQ(Callback::Keyed(&a, 1, [](const std::any&) {}), Callback::Keyed(&a, 1, {}));
    EXPECT_NE(Callback::Keyed(&a, 1, {}), Callback::Keyed(&a, 2, {}));
    // Same object, same bytes, different kind of handle: not the same registration.
    EXPECT_NE(Callback::Keyed(&a, 0, {}), Callback::Of(&a, &GoldLabel::OnChangeGold));
}

TEST_F(EventDispatcherTest, HidingAndShowingLeavesOneRegistration) {
    GoldLabel& label = MakeLabel();
    for (int i = 0; i < 3; ++i) {
        label.gameObject().SetActive(false);
        Post(EventID::OnChangeGold);  // hidden: hears nothing
        label.gameObject().SetActive(true);
    }
    EXPECT_EQ(EventDispatcher::Instance().ListenerCount(EventID::OnChangeGold), 1u);
    Post(EventID::OnChangeGold);
    // One delivery in total: the three posts made while the label was hidden are neither heard nor
    // saved up for later.
    EXPECT_EQ(label.heard, 1);
}

TEST_F(EventDispatcherTest, DeliversInRegistrationOrderAndTwiceForADoubleRegistration) {
    EventDispatcher& bus = EventDispatcher::Instance();
    // Only the address is used, as the identity of the callbacks; the value is irrelevant.
    int owner = 0;
    // any_cast needs the exact stored type and throws otherwise. That is why the post below wraps
    // its text in std::string: a plain literal would be stored as const char*.
    auto note = [this](std::string text) {
        return [this, text](const std::any& p) {
            log_.push_back(text + std::any_cast<std::string>(p));
        };
    };
    bus.RegisterListener(EventID::ViewCameraFollowName, Callback::Keyed(&owner, 1, note("a:")));
    bus.RegisterListener(EventID::ViewCameraFollowName, Callback::Keyed(&owner, 2, note("b:")));
    // Equal to the first registration, yet kept as a further entry at the end of the list, so "a:"
    // is delivered both before and after "b:".
    bus.RegisterListener(EventID::ViewCameraFollowName, Callback::Keyed(&owner, 1, note("a:")));
    bus.PostEvent(EventID::ViewCameraFollowName, std::string("MainHouse"));
    EXPECT_EQ(log_, (std::vector<std::string>{"a:MainHouse", "b:MainHouse", "a:MainHouse"}));
}

TEST_F(EventDispatcherTest, RemovingTakesTheLatestEqualRegistrationAndKeepsAnEmptyListUntilPosted) {
    EventDispatcher& bus = EventDispatcher::Instance();
    int owner = 0;
    bus.RegisterListener(EventID::OnChangeDeco, Callback::Keyed(&owner, 7, [this](const std::any&) {
                             log_.push_back("first");
                         }));
    // Same owner and key as the first but a different body, so the log reveals which of the two a
    // removal took.
    bus.RegisterListener(EventID::OnChangeDeco, Callback::Keyed(&owner, 7, [this](const std::any&) {
                             log_.push_back("second");
                         }));
    // The list is searched from its latest entry, so this removes "second" and leaves "first".
    bus.RemoveListener(EventID::OnChangeDeco, Callback::Keyed(&owner, 7, {}));
    bus.PostEvent(EventID::OnChangeDeco, 3);
    EXPECT_EQ(log_, std::vector<std::string>{"first"});

    bus.RemoveListener(EventID::OnChangeDeco, Callback::Keyed(&owner, 7, {}));
    bus.RemoveListener(EventID::OnChangeDeco, Callback::Keyed(&owner, 7, {}));  // nothing left
    bus.RemoveListener(EventID::OnRewardGold, Callback::Keyed(&owner, 7, {}));  // never listed
    // Removing the last listener leaves an empty list behind. The next post finds nobody to call
    // and drops it, as the check after that post shows.
    EXPECT_TRUE(bus.HasList(EventID::OnChangeDeco));
    EXPECT_EQ(bus.ListenerCount(EventID::OnChangeDeco), 0u);
    bus.PostEvent(EventID::OnChangeDeco, 3);
    EXPECT_FALSE(bus.HasList(EventID::OnChangeDeco));
    EXPECT_EQ(log_.size(), 1u);
}

// Changes made by a handler count from the next post; the delivery in progress runs its
// snapshot to the end.
TEST_F(EventDispatcherTest, ChangesDuringDeliveryTakeEffectFromTheNextPost) {
    EventDispatcher& bus = EventDispatcher::Instance();
    int owner = 0;
    auto named = [this, &owner](int key, std::string name) {
        return Callback::Keyed(&owner, key,
                               [this, name](const std::any&) { log_.push_back(name); });
    };
    bus.RegisterListener(EventID::OnChangeGem, named(1, "a"));
    // While running, this handler removes itself and the later "c" and adds "d". It can go on
    // after its own removal because the delivery works from a copy of the list.
    bus.RegisterListener(
        EventID::OnChangeGem, Callback::Keyed(&owner, 2, [&](const std::any&) {
            log_.push_back("b");
            bus.RemoveListener(EventID::OnChangeGem, Callback::Keyed(&owner, 2, {}));
            bus.RemoveListener(EventID::OnChangeGem, Callback::Keyed(&owner, 3, {}));
            bus.RegisterListener(EventID::OnChangeGem, named(4, "d"));
        }));
    bus.RegisterListener(EventID::OnChangeGem, named(3, "c"));

    bus.PostEvent(EventID::OnChangeGem);
    // "c" is still called although "b" removed it, and "d" is not called yet. A handler must
    // therefore cope with one more call after its removal if that happened during a delivery.
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "b", "c"}));
    log_.clear();
    bus.PostEvent(EventID::OnChangeGem);
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "d"}));
}

TEST_F(EventDispatcherTest, ANestedPostIsDeliveredBeforeTheOuterPostReturns) {
    EventDispatcher& bus = EventDispatcher::Instance();
    int owner = 0;
    bus.RegisterListener(EventID::OnChangeExp, Callback::Keyed(&owner, 1, [&](const std::any& p) {
                             // The cast requires a float, so the post has to pass 30.0f and not
                             // 30.0. to_string prints six decimals, which gives "30.000000".
                             log_.push_back("exp " + std::to_string(std::any_cast<float>(p)));
                             // Posts are not queued: both level-up listeners finish before this
                             // call returns, so their entries come ahead of "exp done".
                             bus.PostEvent(EventID::OnLevelUp);
                             log_.push_back("exp done");
                         }));
    for (int key : {2, 3}) {
        bus.RegisterListener(EventID::OnLevelUp,
                             Callback::Keyed(&owner, key, [this, key](const std::any& p) {
                                 EXPECT_FALSE(p.has_value());
                                 log_.push_back("level up " + std::to_string(key));
                             }));
    }
    bus.PostEvent(EventID::OnChangeExp, 30.0f);
    EXPECT_EQ(log_,
              (std::vector<std::string>{"exp 30.000000", "level up 2", "level up 3", "exp done"}));
}

TEST_F(EventDispatcherTest, ASecondDispatcherRemovesItselfAndTheLiveOneKeepsItsListeners) {
    GoldLabel& label = MakeLabel();
    EventDispatcher& live = EventDispatcher::Instance();
    engine::GameObject& second = engine::CreateGameObject("Another bus");
    EventDispatcher& other = second.AddComponent<EventDispatcher>();
    // Compared before the frame runs, because the second dispatcher is gone afterwards and the
    // reference must not be used any more.
    EXPECT_NE(&other, &live);
    world_.Frames(1);

    EXPECT_EQ(engine::FindObject("Another bus"), nullptr);
    EXPECT_EQ(&EventDispatcher::Instance(), &live);
    Post(EventID::OnChangeGold);
    EXPECT_EQ(label.heard, 1);
}

TEST_F(EventDispatcherTest, AfterTheDispatcherIsDestroyedPostsReachNobodyUntilListenersReturn) {
    GoldLabel& label = MakeLabel();
    engine::Destroy(EventDispatcher::Instance().gameObject());
    // Destruction takes effect with the frame, not at the call to Destroy.
    world_.Frames(1);
    EXPECT_FALSE(EventDispatcher::HasInstance());

    // This post creates a new, empty bus. Registrations made on the old one are not carried over,
    // so the label stays silent until it registers again.
    Post(EventID::OnChangeGold);
    EXPECT_EQ(label.heard, 0);
    EXPECT_FALSE(EventDispatcher::Instance().HasList(EventID::OnChangeGold));

    // Hiding while no registration is left is harmless; showing registers on the fresh bus.
    label.gameObject().SetActive(false);
    label.gameObject().SetActive(true);
    Post(EventID::OnChangeGold);
    EXPECT_EQ(label.heard, 1);
}

TEST_F(EventDispatcherTest, ClearAllListenerForgetsEveryEvent) {
    GoldLabel& label = MakeLabel();
    int owner = 0;
    int gems = 0;
    EventDispatcherExtension::RegisterListener(
        label, EventID::OnChangeGem, Callback::Keyed(&owner, 1, [&](const std::any&) { ++gems; }));
    EventDispatcher::Instance().ClearAllListener();
    Post(EventID::OnChangeGold);
    Post(EventID::OnChangeGem);
    // Neither counter can go below zero, so a sum of 0 means that both stayed at 0.
    EXPECT_EQ(label.heard + gems, 0);
}

// A dispatcher made while a scene is still being built never wakes; it must not be left
// published when that scene goes away.
TEST_F(EventDispatcherTest, ADispatcherOfAnUnloadedSceneIsNoLongerLive) {
    engine::Runtime& rt = world_.runtime();
    engine::Scene& building = rt.CreateScene("Building", -1, false);
    // Instance() puts its object in the active scene, so the new scene has to be made active
    // before the bus is first asked for.
    rt.SetActiveScene(building);
    EventDispatcher& bus = EventDispatcher::Instance();
    EXPECT_EQ(bus.gameObject().scene(), &building);
    rt.UnloadScene(building);
    // The check uses HasInstance() because Instance() would make a new bus and hide a stale one.
    // The reference taken above is no longer valid once the scene is unloaded.
    EXPECT_FALSE(EventDispatcher::HasInstance());
}

}  // namespace
}  // namespace kestra
