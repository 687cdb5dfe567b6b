// Animal pens played through the farm world: feeding, buying feed, growing, collecting,
// speed-ups, and the wait going on while the game is closed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/data_manager.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "farm/animal_auto_move.h"
#include "farm/animal_controller.h"
#include "scenes/pen_machine_builders.h"
#include "support/pen_machine_fixture.h"
#include "trade/ui_buy_more_product.h"

namespace kestra {
namespace {

using testing::PenMachineWorld;

// Plays pens through a simulated farm: a test builds the world, waits for the zones to open,
// brings the farmer in, presses offers and advances the clock, then checks the pen, the save and
// the recorded requests. In the fixture tests Start has to come first, because it sets `pen`. The
// mission index decides the wait: 0 gives two seconds here, 4 the product's full time. The mission
// table and the wandering test build worlds of their own.
const engine::Vector3 kPenAt{10.0f, 0.0f, 14.0f};

class AnimalPenTest : public ::testing::Test {
  protected:
    // A hen house eating 3 wheat for 3 eggs; `mission` is the current mission index.
    void Start(int mission, scenes::AnimalPenSettings s = {}) {
        // Position, food, product and need are overwritten whatever the caller passed; the other
        // settings go through as given.
        s.position = kPenAt;
        s.idFood = kProductWheat;
        s.idProduct = kProductEgg;
        s.foodNeed = 3;
        settings = s;
        // The lambda copies `mission` and reads the member `settings` instead of the local `s`, so
        // it can still run after Start has returned. Each run points `pen` at the newly built pen.
        w.Build([this, mission] {
            PlayerPrefSave::SetIdMissionCurrent(mission);
            pen = &scenes::BuildAnimalPen(nullptr, settings);
        });
    }
    void Enter() { w.farm.MoveFarmer(kPenAt); }
    void Leave() { w.farm.SendFarmerAway(); }
    // Adds to the stock rather than setting it, and needs the zone to be open already. The press
    // succeeds even with too little wheat, since it then leads to a buy request. A failed ASSERT
    // leaves only this helper, not the calling test.
    void FeedWithStock(int wheat) {
        PlayerPrefSave::ChangeTotalProduct(kProductWheat, wheat);
        Enter();
        ASSERT_TRUE(w.farm.Press(AllActionPlayer::AnimalEat));
    }
    // Reads the save instead of the pen's field, which tells a stored status from one held only in
    // memory.
    std::string SavedStatus() const {
        return pen->GetValueStringFollowPosition("statusAnimal", "");
    }
    // Passing false asks for every animal to be awake; it is not the opposite of passing true, as
    // a mixed herd fails both. The pause flag and the sleep effect must agree for each animal.
    bool AllAsleep(bool asleep) const {
        for (engine::GameObject* a : pen->listAnimal) {
            auto* m = a->GetComponent<AnimalAutoMove>();
            if (m->isPauseMove != asleep || m->fxSleep->activeSelf() != asleep) return false;
        }
        return true;
    }

    PenMachineWorld w;
    scenes::AnimalPenSettings settings;
    AnimalController* pen = nullptr;
};

TEST_F(AnimalPenTest, ZoneStaysClosedForTheFirstMomentThenOffersFeed) {
    Start(0);
    Enter();
    // The farmer already stands in the pen here and does not move again, so the later offer has to
    // reach someone who came in before the zone opened.
    EXPECT_EQ(w.farm.Offer(AllActionPlayer::AnimalEat), nullptr);
    w.WaitZonesOpen();
    const MessageUIAction* feed = w.farm.Offer(AllActionPlayer::AnimalEat);
    ASSERT_NE(feed, nullptr);
    EXPECT_TRUE(feed->isShowOne);
    EXPECT_EQ(feed->count, 3);
    EXPECT_EQ(feed->idProduct, kProductWheat);
    EXPECT_EQ(feed->icon.name, "wheat");
    EXPECT_TRUE(AllAsleep(true));
    Leave();
    EXPECT_TRUE(w.farm.panel.empty());
}

TEST_F(AnimalPenTest, ShortFeedAsksForTheWholeNeedAndTheGemPurchaseFeeds) {
    Start(0);
    w.WaitZonesOpen();
    PlayerPrefSave::SetGem(50);
    FeedWithStock(2);

    ASSERT_EQ(w.buyRequests.size(), 1u);
    EXPECT_EQ(w.buyRequests[0].idProduct, kProductWheat);
    EXPECT_EQ(w.buyRequests[0].count, 3);  // the whole need, not the shortfall of 1
    // A short press changes nothing: the pen stays hungry, the 2 wheat stay in stock and no
    // feeding is posted under mission 2.
    EXPECT_EQ(pen->status, StatusAnimal::hungry);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), 2);
    EXPECT_EQ(w.farm.MissionCount(2), 0);

    // Wheat: experience 1, batch 1, so one gem a unit.
    EXPECT_EQ(w.buyMore->gemNeed, 3);
    w.buyMore->btnGem->onClick.Invoke();

    // 50 gems less 3 leave 47. The purchase feeds the pen in the same step, so the stock still
    // shows the 2 wheat from before.
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 47.0);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), 2);
    EXPECT_EQ(pen->status, StatusAnimal::grow);
    EXPECT_EQ(SavedStatus(), "grow");
    EXPECT_EQ(w.farm.MissionCount(2), 1);
    EXPECT_TRUE(AllAsleep(false));
    EXPECT_TRUE(pen->objTimer->activeSelf());
}

// One fresh farm per mission, each on its own save.
TEST(AnimalPenMissionTest, WaitLengthAndOffersFollowTheMission) {
    struct Case {
        int mission;
        float wait;
        bool offersAfterFeeding;
    };
    // Missions 2 and 3 both wait two seconds but differ in the offers after feeding; mission 4
    // waits the product's full 120 s.
    for (const Case c : {Case{2, 2.0f, true}, Case{3, 2.0f, false}, Case{4, 120.0f, false}}) {
        SCOPED_TRACE(c.mission);
        PenMachineWorld fresh;
        AnimalController* p = nullptr;
        fresh.Build([&] {
            PlayerPrefSave::SetIdMissionCurrent(c.mission);
            scenes::AnimalPenSettings s;
            s.position = kPenAt;
            p = &scenes::BuildAnimalPen(nullptr, s);
        });
        fresh.WaitZonesOpen();
        PlayerPrefSave::ChangeTotalProduct(kProductWheat, 3);
        fresh.farm.MoveFarmer(kPenAt);
        ASSERT_TRUE(fresh.farm.Press(AllActionPlayer::AnimalEat));
        EXPECT_FLOAT_EQ(p->time, c.wait);
        // The farmer has not left since feeding, so this sees what feeding itself puts on the
        // panel; the re-entry below sees what entering puts there. Mission 2 has offers here and
        // none on re-entry, the other two the reverse.
        EXPECT_EQ(fresh.farm.Offer(AllActionPlayer::ReduceTimeAnimalAds) != nullptr,
                  c.offersAfterFeeding);
        EXPECT_EQ(fresh.farm.Offer(AllActionPlayer::ReduceTimeAnimalGem) != nullptr,
                  c.offersAfterFeeding);

        // Coming back into the growing pen: no offer during the feeding mission, the two
        // speed-ups otherwise.
        fresh.farm.SendFarmerAway();
        fresh.farm.MoveFarmer(kPenAt);
        EXPECT_EQ(fresh.farm.panel.size(), c.mission == 2 ? 0u : 2u);
    }
}

TEST_F(AnimalPenTest, CollectionGivesTheBatchAtOnceAndTheModelsFlyOneByOne) {
    Start(0);
    w.WaitZonesOpen();
    FeedWithStock(3);
    // The two second wait ends on its second tick; the extra 0.05 s is a margin for frame timing.
    w.world().Advance(2.05);
    ASSERT_EQ(pen->status, StatusAnimal::harvest);
    ASSERT_NE(w.farm.Offer(AllActionPlayer::AnimalHarvest), nullptr);
    ASSERT_EQ(pen->listProductHarvest.size(), 3u);  // the egg's batch
    for (engine::GameObject* egg : pen->listProductHarvest) {
        EXPECT_TRUE(egg->activeInHierarchy());
        EXPECT_EQ(egg->transform().parent(), pen->posProduct);
        // Local coordinates, so the eggs lie in a 5 by 5 square centred on their parent.
        EXPECT_LE(std::abs(egg->transform().localPosition().x), 2.5f);
        EXPECT_LE(std::abs(egg->transform().localPosition().z), 2.5f);
    }

    // Drops what feeding recorded, so the counts below belong to the collection alone.
    w.farm.ClearRecords();
    ASSERT_TRUE(w.farm.Press(AllActionPlayer::AnimalHarvest));
    // Stock and experience arrive whole with the press, before the second and third models have
    // left.
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductEgg), 3);
    ASSERT_EQ(w.farm.exp.size(), 1u);
    EXPECT_FLOAT_EQ(w.farm.exp[0], 3.0f);
    EXPECT_EQ(pen->status, StatusAnimal::hungry);
    EXPECT_TRUE(AllAsleep(true));

    // One mission post per model, 0.1 s apart.
    EXPECT_EQ(w.farm.MissionCount(3), 1);
    EXPECT_FALSE(pen->listProductHarvest[0]->activeSelf());
    EXPECT_TRUE(pen->listProductHarvest[1]->activeSelf());
    // The posts fall at 0, 0.1 and 0.2 s. The steps sample at 0.06, 0.12 and 0.22 s, on either
    // side of the second post and just after the third.
    w.world().Advance(0.06);
    EXPECT_EQ(w.farm.MissionCount(3), 1);
    w.world().Advance(0.06);
    EXPECT_EQ(w.farm.MissionCount(3), 2);
    w.world().Advance(0.1);
    EXPECT_EQ(w.farm.MissionCount(3), 3);
    w.world().Advance(0.2);
    EXPECT_EQ(w.farm.MissionCount(3), 3);
    EXPECT_EQ(w.farm.exp.size(), 1u);

    // Half a second after the collection the pen asks for feed again.
    w.world().Advance(0.2);
    // 0.62 s have passed since the press, and the farmer never left, so the offer returns without
    // a new entry.
    EXPECT_NE(w.farm.Offer(AllActionPlayer::AnimalEat), nullptr);
}

TEST_F(AnimalPenTest, GemSpeedUpFinishesAtTheNextTickAndRefusesWithoutGems) {
    Start(4);
    w.WaitZonesOpen();
    FeedWithStock(3);
    // In mission 4 feeding puts up no speed-ups; they appear on entering a growing pen, hence the
    // way out and back.
    Leave();
    Enter();
    const MessageUIAction* gem = w.farm.Offer(AllActionPlayer::ReduceTimeAnimalGem);
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->count, 2);  // 120 s left: two whole minutes

    PlayerPrefSave::SetGem(1);
    // One gem against a price of two: the press itself goes through, but neither the gems nor the
    // wait change.
    ASSERT_TRUE(w.farm.Press(AllActionPlayer::ReduceTimeAnimalGem));
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 1.0);
    EXPECT_FLOAT_EQ(pen->time, 120.0f);

    PlayerPrefSave::SetGem(5);
    ASSERT_TRUE(w.farm.Press(AllActionPlayer::ReduceTimeAnimalGem));
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 3.0);
    // Paying does not finish the wait on the spot; the countdown completes at its next tick, at
    // most a second later.
    w.world().Advance(1.0);
    EXPECT_EQ(pen->status, StatusAnimal::harvest);
    EXPECT_NE(w.farm.Offer(AllActionPlayer::AnimalHarvest), nullptr);
}

TEST_F(AnimalPenTest, AdvertisementFinishesTheWaitAndPaysTenTimesThePrice) {
    Start(4);
    // Has to be set before feeding, which is when the wait starts. 600 s are ten whole minutes, so
    // the price is 10 gems and the reward 100.
    DataManager::instance->dataProduct.listProduct[kProductEgg].timeProduce = 600.0f;
    w.WaitZonesOpen();
    FeedWithStock(3);
    Leave();
    Enter();
    // Starting from zero makes the balance afterwards the reward alone, and shows that the
    // advertisement needs no gems.
    PlayerPrefSave::SetGem(0);
    ASSERT_EQ(pen->gemReduce, 10);
    ASSERT_TRUE(w.farm.Press(AllActionPlayer::ReduceTimeAnimalAds));
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 100.0);
    w.world().Advance(1.0);
    EXPECT_EQ(pen->status, StatusAnimal::harvest);
}

TEST_F(AnimalPenTest, TheWaitGoesOnWhileTheGameIsClosed) {
    Start(4);
    w.WaitZonesOpen();
    FeedWithStock(3);
    w.world().Advance(10.0);
    // Ten ticks have brought the saved time from 120 to 110 s; the 50 s away are taken from this
    // value.
    ASSERT_FLOAT_EQ(pen->GetValueFloatFollowPosition("TimeCooldown", 0), 110.0f);

    // Back after 50 s: 60 s still to go.
    w.RestartAfter(50.0);
    EXPECT_EQ(pen->status, StatusAnimal::grow);
    EXPECT_FLOAT_EQ(pen->time, 60.0f);
    EXPECT_TRUE(pen->objTimer->activeSelf());
    EXPECT_TRUE(AllAsleep(false));

    // The resumed wait went on the save at once: closed again before any tick, 60 s away are
    // exactly enough (pens, unlike machines, finish at equality). The eggs lie there, freshly
    // laid out.
    w.RestartAfter(60.0);
    EXPECT_EQ(pen->status, StatusAnimal::harvest);
    EXPECT_EQ(SavedStatus(), "harvest");
    ASSERT_EQ(pen->listProductHarvest.size(), 3u);
    for (engine::GameObject* egg : pen->listProductHarvest)
        EXPECT_TRUE(egg->activeInHierarchy());
    w.WaitZonesOpen();
    Enter();
    EXPECT_NE(w.farm.Offer(AllActionPlayer::AnimalHarvest), nullptr);
}

TEST_F(AnimalPenTest, TheProductsAreCollectedOnce) {
    Start(0);
    w.WaitZonesOpen();
    FeedWithStock(3);
    w.world().Advance(2.0);
    ASSERT_EQ(pen->status, StatusAnimal::harvest);
    Enter();
    // The collect offer pressed twice before the panel closes.
    const MessageUIAction* collect = w.farm.Offer(AllActionPlayer::AnimalHarvest);
    ASSERT_NE(collect, nullptr);
    // Copied out of the message, so the second press does not depend on the panel entry still
    // being there.
    const std::function<void()> press = collect->action;
    w.farm.ClearRecords();
    press();
    press();
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductEgg), 3);
    EXPECT_EQ(w.farm.exp.size(), 1u);
    EXPECT_EQ(pen->status, StatusAnimal::hungry);
    w.world().Advance(1.0);
    // One second is ample for three posts 0.1 s apart; a second collection would have added more.
    EXPECT_EQ(w.farm.MissionCount(3), 3);
}

TEST_F(AnimalPenTest, RetryAfterPurchaseDoesNotFeedAPenThatIsNoLongerHungry) {
    Start(0);
    w.WaitZonesOpen();
    FeedWithStock(2);
    ASSERT_EQ(w.buyRequests.size(), 1u);
    // Fed meanwhile by other means; the held retry must not take feed a second time.
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 1);
    // The offer is still up after the short press. The 2 wheat and the 1 added make exactly the
    // need, so the stock falls to 0.
    ASSERT_TRUE(w.farm.Press(AllActionPlayer::AnimalEat));
    ASSERT_EQ(pen->status, StatusAnimal::grow);
    const float left = pen->time;
    // Calls the held retry directly, without the buy window or any gems. It has to look at the
    // pen's status again, because the pen has changed since the request was made.
    w.buyRequests[0].actionBuyComplete();
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), 0);
    EXPECT_FLOAT_EQ(pen->time, left);
    EXPECT_EQ(w.farm.MissionCount(2), 1);
}

// Wandering animals: a walk target inside their radius on the walkable ground, none while
// they sleep.
TEST(AnimalAutoMoveTest, WandersNearItsSpotUnlessResting) {
    testing::TestWorld world;
    // A fixed seed gives the same targets on each run, so comparing two of them cannot change its
    // result between runs.
    engine::Random::Seed(7);
    AnimalAutoMove* move = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    world.Build([&] {
        engine::LifecycleHold hold;
        auto& ground = engine::CreateGameObject("Ground");
        ground.AddComponent<engine::NavSurface>().size = {40, 40};
        auto& hen = engine::CreateGameObject("Hen");
        hen.transform().SetPosition({3, 0, 3});
        agent = &hen.AddComponent<engine::NavMeshAgent>();
        move = &hen.AddComponent<AnimalAutoMove>();
    });
    world.Frames(1);
    ASSERT_EQ(move->agent, agent);
    const engine::Vector3 first = agent->destination();
    // Distance on the ground plane from the spot at (3, 3), with a radius of 2 and a little slack
    // for rounding.
    EXPECT_LE(glm::length(engine::Vector2(first.x - 3, first.z - 3)), 2.0f + 0.01f);

    // The next target comes 4 to 6 seconds later.
    world.Advance(3.9);
    // 3.9 s is just short of the earliest change at 4 s; the next step reaches 6.1 s, just past
    // the latest.
    EXPECT_EQ(agent->destination(), first);
    world.Advance(2.2);
    const engine::Vector3 second = agent->destination();
    EXPECT_NE(second, first);

    move->ChangeStatusIdle();
    // Twice the longest interval, so an animal still wandering would have taken a new target by
    // now.
    world.Advance(12.0);
    EXPECT_EQ(agent->destination(), second);
}

}  // namespace
}  // namespace kestra
