// Plots bought with gold: payment steps, resuming after a restart, the gold offer, the level
// sign, mission posts and tutorial plots, all with the real farmer walking in and out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/nav/nav_grid.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "scenes/world_builders.h"
#include "support/world_fixture.h"
#include "world/player_controller.h"
#include "world/unlock_item.h"

namespace kestra::testing {
namespace {

// Keeps a ledger of what the plot does to the wallet. Tests set the gold, build the world, clear
// the records and then walk the farmer in, in that order, so that start-up events are not taken
// for payments.
class PlotTest : public ::testing::Test {
  protected:
    // Wallet, farmer away from the plot, the working object and the plot.
    void BuildWorld(scenes::PlotSettings settings) {
        // The settings are captured by value, so the callback does not depend on BuildWorld's
        // argument staying alive. It is mutable because objUnlock is filled in here, once the
        // building exists.
        world.Build([this, settings]() mutable {
            MakeWallet();
            // The plots stand at (10, 0, 10), so he starts well outside and nothing is paid before
            // a test walks him in.
            farmer = &SpawnFarmer({0, 0, -20});
            MakeGameManager(&farmer->transform());
            working = &engine::CreateGameObject(settings.name + "_Building");
            working->transform().SetPosition(settings.position);
            working->AddComponent<engine::MeshRenderer>();
            settings.objUnlock = working;
            plot = &scenes::BuildUnlockPlot(nullptr, settings);
            Listen();
        });
        world.Frames(2);
    }

    // The callbacks share this fixture as their key owner, and the numbers 1 to 3 keep them apart.
    void Listen() {
        auto& bus = Observer::EventDispatcher::Instance();
        bus.RegisterListener(EventID::OnChangeGold,
                             Observer::Callback::Keyed(this, 1, [this](const std::any&) {
                                 // A payment is worked out from the wallet and not from the
                                 // event's payload: 1000 falling to 950 records 50. Gold that
                                 // comes in would be recorded as a negative payment.
                                 const double gold = PlayerPrefSave::Gold();
                                 pays.push_back(lastGold - gold);
                                 lastGold = gold;
                             }));
        bus.RegisterListener(
            EventID::OnRewardGold,
            Observer::Callback::Keyed(this, 2, [this](const std::any&) { ++goldOffers; }));
        bus.RegisterListener(EventID::OnUpdateMission,
                             Observer::Callback::Keyed(this, 3, [this](const std::any& p) {
                                 // The pointer form of any_cast gives null for another payload
                                 // type, so such an event is skipped without throwing.
                                 if (const auto* m = std::any_cast<MessageMission>(&p))
                                     missions.push_back(m->id);
                             }));
    }

    // lastGold moves with the wallet; otherwise the next payment would include this change.
    void SetGold(double gold) {
        PlayerPrefSave::SetGold(gold);
        lastGold = gold;
    }
    // Pays counted from here on (the wallet posts once with 0 at start).
    void ClearRecords() {
        pays.clear();
        goldOffers = 0;
        missions.clear();
        lastGold = PlayerPrefSave::Gold();
    }

    engine::GameObject& Sign() { return *plot->objLock; }
    engine::GameObject& SignChild(int i) { return Sign().transform().GetChild(i)->gameObject(); }
    std::string SignText(int i) {
        return SignChild(i).GetComponentInChildren<engine::Text>(true)->text;
    }
    // The save knows a plot by its object name, so two plots with one name would share their
    // unlock state.
    bool Unlocked() { return PlayerPrefSave::CheckUnlockItem(plot->gameObject().name()); }

    TestWorld world;
    PlayerController* farmer = nullptr;
    engine::GameObject* working = nullptr;
    UnlockItem* plot = nullptr;
    std::vector<double> pays;
    int goldOffers = 0;
    std::vector<int> missions;
    double lastGold = 0;
};

scenes::PlotSettings Plot(const std::string& name, float price, int levelUnlock = 1) {
    scenes::PlotSettings s;
    s.name = name;
    s.position = {10, 0, 10};
    s.price = price;
    s.levelUnlock = levelUnlock;
    return s;
}

TEST_F(PlotTest, PriceIsPaidInShrinkingStepsAndThePlotOpensOnTheLastOne) {
    SetGold(1000);
    BuildWorld(Plot("Field_East", 250));
    ASSERT_FALSE(working->activeSelf());
    ASSERT_TRUE(Sign().activeSelf());
    EXPECT_EQ(SignText(1), "250");
    ClearRecords();

    WalkInto(world, *farmer, plot->gameObject());
    world.Advance(4.0);

    // Left to pay: 250 drops by 50 to 100, then by 5 to 10, then by 1 to 0. That is 150 + 90 + 10
    // = 250 in 31 payments, which at about ten a second fits in the four seconds given.
    std::vector<double> expected;
    expected.insert(expected.end(), 3, 50.0);
    expected.insert(expected.end(), 18, 5.0);
    expected.insert(expected.end(), 10, 1.0);
    EXPECT_EQ(pays, expected);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), 750.0);
    EXPECT_TRUE(Unlocked());
    EXPECT_TRUE(working->activeSelf());
    EXPECT_FALSE(Sign().activeSelf());
    EXPECT_FALSE(plot->transform().GetChild(0)->gameObject().activeSelf()) << "fence stays";
    EXPECT_FALSE(plot->collider->enabled());

    // Paid for good: standing on it longer costs nothing.
    world.Advance(1.0);
    EXPECT_EQ(pays.size(), expected.size());
}

TEST_F(PlotTest, HalfPaidPlotResumesAfterRestartFromWhatIsLeft) {
    SetGold(1000);
    BuildWorld(Plot("Field_East", 250));
    ClearRecords();
    WalkInto(world, *farmer, plot->gameObject());
    // Stops after two payments of 50. The cap of 600 frames ends the loop if no gold is ever
    // taken.
    for (int i = 0; i < 600 && PlayerPrefSave::Gold() > 900.0; ++i)
        world.Frames(1);
    WalkOutOf(world, *farmer, plot->gameObject());
    // Exactly 900 also proves that no third payment slipped in while he walked out.
    ASSERT_DOUBLE_EQ(PlayerPrefSave::Gold(), 900.0);
    world.Advance(1.0);
    ASSERT_DOUBLE_EQ(PlayerPrefSave::Gold(), 900.0) << "leaving stops the payment";

    world.Restart();
    world.Frames(2);
    // The ledger has to restart from the saved wallet, which already lacks the 100 paid.
    lastGold = PlayerPrefSave::Gold();
    EXPECT_EQ(SignText(1), "150");
    // After loading, price holds what is left, 250 - 100, and not the full cost.
    EXPECT_FLOAT_EQ(plot->price, 150.0f);
    EXPECT_FALSE(Unlocked());

    WalkInto(world, *farmer, plot->gameObject());
    world.Advance(4.0);
    EXPECT_TRUE(Unlocked());
    // 150 more is taken, so the two visits together cost 250 and the first 100 is not charged
    // again.
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), 750.0);
}

TEST_F(PlotTest, WithoutGoldTheOfferComesOncePerStay) {
    SetGold(0);
    BuildWorld(Plot("Field_East", 250));
    ClearRecords();

    WalkInto(world, *farmer, plot->gameObject());
    // A second spans many payment ticks, so an offer made on each tick would count far above 1.
    world.Advance(1.0);
    EXPECT_EQ(goldOffers, 1);
    EXPECT_TRUE(pays.empty());

    // Leaving ends the stay, and that is what allows a second offer.
    WalkOutOf(world, *farmer, plot->gameObject());
    WalkInto(world, *farmer, plot->gameObject());
    world.Advance(1.0);
    EXPECT_EQ(goldOffers, 2);

    // Gold that arrives meanwhile (the offer's reward) resumes the payment at the next tick.
    PlayerPrefSave::SetGold(30);
    lastGold = 30;
    world.Advance(0.25);
    ASSERT_FALSE(pays.empty());
    // The whole 250 is still owed, yet the step is 5 and not 50: the size of a step also depends
    // on the gold in hand, here 30.
    EXPECT_DOUBLE_EQ(pays.front(), 5.0);
    EXPECT_EQ(goldOffers, 2);
}

TEST_F(PlotTest, SignShowsLevelOneLevelAheadAndPriceFromTheLevel) {
    // Set before the world is built, so the plot meets level 3 at start-up and not through an
    // event.
    PlayerPrefSave::SetLevelCurrent(3);
    SetGold(1000);
    BuildWorld(Plot("Field_East", 250, 5));
    EXPECT_FALSE(Sign().activeSelf()) << "two levels away: no sign";

    // The event carries no level, so the new one must be saved before it is posted.
    auto levelUp = [&](int level) {
        PlayerPrefSave::SetLevelCurrent(level);
        Observer::EventDispatcher::Instance().PostEvent(EventID::OnLevelUp);
    };
    levelUp(4);
    // One level short of 5, the sign is up with the level text on child 2 in place of the price on
    // child 1.
    EXPECT_TRUE(Sign().activeSelf());
    EXPECT_FALSE(SignChild(1).activeSelf());
    EXPECT_TRUE(SignChild(2).activeSelf());
    EXPECT_EQ(SignText(2), " 5级解锁");

    ClearRecords();
    WalkInto(world, *farmer, plot->gameObject());
    world.Advance(0.5);
    EXPECT_TRUE(pays.empty()) << "below the level the zone does nothing";
    // He leaves before the level rises, so the payment further down starts from a fresh entry.
    WalkOutOf(world, *farmer, plot->gameObject());

    levelUp(5);
    EXPECT_TRUE(SignChild(1).activeSelf());
    EXPECT_FALSE(SignChild(2).activeSelf());
    EXPECT_EQ(SignText(1), "250");
    WalkInto(world, *farmer, plot->gameObject());
    world.Advance(0.25);
    EXPECT_FALSE(pays.empty());
}

// An empty list means that unlocking the plot must post no mission at all.
struct MissionCase {
    const char* name;
    std::vector<int> missions;
};

class PlotMissionTest : public PlotTest, public ::testing::WithParamInterface<MissionCase> {};

TEST_P(PlotMissionTest, NamedPlotsAdvanceTheirMissionWhenUnlocked) {
    SetGold(100);
    BuildWorld(Plot(GetParam().name, 5));
    ClearRecords();
    WalkInto(world, *farmer, plot->gameObject());
    // With 5 left the steps are 1 each, so five ticks finish the payment well within the second.
    world.Advance(1.0);
    ASSERT_TRUE(Unlocked());
    // Compares the whole list, so a mission posted twice fails as well as a wrong one.
    EXPECT_EQ(missions, GetParam().missions);
}

INSTANTIATE_TEST_SUITE_P(Names, PlotMissionTest,
                         ::testing::Values(MissionCase{"HenHouse", {2}},
                                           MissionCase{"Machine_Bakery", {4}},
                                           MissionCase{"Field_East", {}}));

TEST_F(PlotTest, CustomersWalkAroundTheNewBuilding) {
    SetGold(100);
    BuildWorld(Plot("Field_East", 5));
    engine::CreateGameObject("Ground").AddComponent<engine::NavSurface>();
    auto& wall = working->AddComponent<engine::BoxCollider>();
    // Raised by half its height of 2, the box stands on the ground and covers x and z from 8.5 to
    // 11.5 around the plot.
    wall.center = {0, 1, 0};
    wall.size = {3, 2, 3};
    engine::NavGrid& grid = engine::NavGrid::Get();
    // The building is still inactive, so its collider must not block the cell yet. Without this
    // check, a cell blocked from the start would pass the test.
    ASSERT_TRUE(grid.IsWalkable({10, 0, 10}));

    WalkInto(world, *farmer, plot->gameObject());
    world.Advance(1.0);
    ASSERT_TRUE(Unlocked());
    // The test asks for no rebuild, so the unlock itself must have brought the grid up to date.
    EXPECT_FALSE(grid.IsWalkable({10, 0, 10}));
}

TEST_F(PlotTest, TutorialPlotIsOpenFromTheFirstFrameWithoutPayment) {
    SetGold(1000);
    scenes::PlotSettings s = Plot("Field_Tut", 250);
    s.isTut = true;
    BuildWorld(s);
    EXPECT_TRUE(Unlocked());
    EXPECT_TRUE(working->activeInHierarchy());
    EXPECT_FALSE(Sign().activeSelf());
    EXPECT_FALSE(plot->collider->enabled());
    // The wallet could have covered the 250, so an unchanged balance shows that nothing was
    // charged.
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), 1000.0);
}

TEST_F(PlotTest, TheFarmersTwoTaggedCollidersPayAtOneRate) {
    SetGold(1000);
    BuildWorld(Plot("Field_East", 250));
    ClearRecords();
    // His work collider is on while he works a field; it carries the tag too.
    farmer->colliderAction->SetActive(true);
    WalkInto(world, *farmer, plot->gameObject());
    world.Advance(1.0);
    // About ten payments are due in a second. If each collider ran its own payment there would be
    // about twenty; the lower bound catches two colliders that block each other.
    EXPECT_LE(pays.size(), 11u);
    EXPECT_GE(pays.size(), 9u);
}

}  // namespace
}  // namespace kestra::testing
