// The order board: how orders are drawn, the tutorial order, claims with the five-second cover,
// the board growing at level-ups, and the order house that opens it.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "core/currency_manager.h"
#include "core/event_dispatcher.h"
#include "core/event_id.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/kept_at_events.h"
#include "support/trade_fixture.h"
#include "trade/item_oder.h"
#include "trade/oder_house.h"
#include "trade/ui_oder.h"
#include "ui/base_ui.h"

namespace kestra::testing {
namespace {

// Holds a trade world that is not yet built, so that a test can first change the product and order
// tables or the saved progress.
class OrderBoard : public ::testing::Test {
  protected:
    TradeWorld t;

    // The first orders are drawn in here. A change to the tables or to FirstOder that is meant for
    // them has to come before this call.
    void Build() {
        t.Build([this] { t.AddBoard(); });
    }
    // Looks the card up afresh at each call. The index is the same as that of the order in
    // `oders`.
    ItemOder& Card(int i) {
        return *t.board->listItemOder[static_cast<size_t>(i)]->GetComponent<ItemOder>();
    }
    // The countdown text sits on the cover's second child. It can be read whether or not the cover
    // is shown, so CoverShown has to be asked separately.
    std::string CoverText(int i) {
        engine::GameObject* cover = Card(i).objNextOder;
        return cover->transform().GetChild(1)->gameObject().GetComponent<engine::Text>()->text;
    }
    bool CoverShown(int i) { return Card(i).objNextOder->activeSelf(); }
    // Opens the board directly, without the house and its mission check; then one frame runs so
    // that the cards can settle.
    void OpenBoard() {
        t.board->ShowOderOnUI();
        t.world.Frames(1);
    }
    // Gives exactly the amounts asked for, so a claim brings the stock of these products back to
    // where it was. An order without lines gives nothing.
    void GiveOrder(const Oder& o) {
        for (const ItemOderNeed& line : o.ProductNeed)
            TradeWorld::Give(line.idProduct, line.countNeed);
    }
};

// Every product unlocked at level 1 with the same weight, so any can be drawn.
void FlattenProducts(GameData& data) {
    // With one weight for all products, what an order holds depends on the line chances and the
    // random draw.
    for (ItemProduct& p : data.dataProduct.listProduct) {
        p.levelUnlock = 1;
        p.percent = 10;
    }
}

// Both bounds are inclusive; equal bounds ask for an exact number of lines.
struct DrawCase {
    const char* name;
    std::vector<float> percentProduct;
    size_t minLines;
    size_t maxLines;
};

// Each entry of the chances decides on one line by itself: with {0, 0, 100} the third line comes
// although the first two failed. Several seeds are tried because 0 and 100 must hold whatever the
// random numbers are.
TEST(OrderDraw, LineChancesOf100AlwaysAnd0NeverGiveALine) {
    const DrawCase cases[] = {
        {"all certain", {100, 100, 100}, 3, 3},
        {"none", {0, 0, 0}, 0, 0},
        {"first only", {100, 0, 0}, 1, 1},
        {"last only", {0, 0, 100}, 1, 1},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint64_t seed = 1; seed <= 5; ++seed) {
            TradeWorld w;
            // Marks the tutorial order as done; otherwise the first order would be the fixed one
            // and the chances would not be used.
            PlayerPrefSave::SetFirstOder(1);
            FlattenProducts(w.data);
            // Every row gets the same chances, so the result does not hang on the player's level.
            // The 1 is the number of orders on the board.
            for (DataOder& row : w.data.dataOders)
                row = DataOder{c.percentProduct, 1};
            // Seeded after the world is made and right before Build, so the draw inside Build
            // starts from this seed.
            engine::Random::Seed(seed);
            w.Build([&w] { w.AddBoard(); });
            ASSERT_EQ(w.board->oders.size(), 1u);
            const Oder& o = w.board->oders[0];
            EXPECT_GE(o.ProductNeed.size(), c.minLines);
            EXPECT_LE(o.ProductNeed.size(), c.maxLines);
            // One order never asks twice for a product while others remain.
            for (size_t a = 0; a < o.ProductNeed.size(); ++a)
                for (size_t b = a + 1; b < o.ProductNeed.size(); ++b)
                    EXPECT_NE(o.ProductNeed[a].idProduct, o.ProductNeed[b].idProduct);
        }
    }
}

// An order with no lines has nothing missing, so it counts as complete with an empty stock. The
// button and the house marker must both agree with that.
TEST_F(OrderBoard, AnOrderWhoseChancesAllFailPaysNothingAndIsReadyAtOnce) {
    PlayerPrefSave::SetFirstOder(1);
    for (DataOder& row : t.data.dataOders)
        row = DataOder{{0, 0, 0}, 1};
    Build();
    const Oder& o = t.board->oders[0];
    EXPECT_TRUE(o.ProductNeed.empty());
    EXPECT_EQ(o.gold, 0.0f);
    EXPECT_EQ(o.exp, 0.0f);

    OpenBoard();
    EXPECT_TRUE(Card(0).CheckCompleteOder());
    EXPECT_EQ(Card(0).btnClaim->GetComponent<engine::Image>()->sprite, Card(0).spr_enough);
    // The house marker shows its ready tick.
    engine::GameObject* marker = t.oderHouse->ItemOder[0];
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_TRUE(marker->transform().GetChild(0)->gameObject().activeSelf());
}

// Three certain lines meet a single unlocked product. The first line takes product 3; the other
// two find nothing left and fall back to id 0, even though that product is locked. This is also
// the case where one order may name a product twice.
TEST_F(OrderBoard, LinesBeyondTheUnlockedProductsAskForProductZero) {
    PlayerPrefSave::SetFirstOder(1);
    // Only product 3 is open at level 1; wheat (0) is not.
    for (ItemProduct& p : t.data.dataProduct.listProduct)
        p.levelUnlock = 50;
    t.data.dataProduct.listProduct[3].levelUnlock = 1;
    for (DataOder& row : t.data.dataOders)
        row = DataOder{{100, 100, 100}, 1};
    Build();
    const Oder& o = t.board->oders[0];
    ASSERT_EQ(o.ProductNeed.size(), 3u);
    EXPECT_EQ(o.ProductNeed[0].idProduct, 3);
    EXPECT_EQ(o.ProductNeed[1].idProduct, 0);
    EXPECT_EQ(o.ProductNeed[2].idProduct, 0);
}

// The amount is the random factor e times 2 x 3 / 30 = 0.2, rounded up, so it is 1 for any e from
// 0.5 to 1. With the amount fixed, the gold is exactly one price, 7.
TEST_F(OrderBoard, AmountsFollowTheProductionRateAndGoldThePrice) {
    PlayerPrefSave::SetFirstOder(1);
    for (ItemProduct& p : t.data.dataProduct.listProduct)
        p.levelUnlock = 50;
    // Slow product: 2 x 3 units over 30 s is below 1, so every draw asks for one unit.
    ItemProduct& slow = t.data.dataProduct.listProduct[4];
    slow.levelUnlock = 1;
    slow.Quantity = 2;
    slow.timeProduce = 30;
    slow.price = 7;
    t.data.dataOders2[0].Mutiplier = 3;
    // Gives an experience of 4.5 x e before rounding up: 2.25 becomes 3 at the low end and 4.5
    // becomes 5 at the high end.
    t.data.dataOders2[0].exp = 6;
    for (DataOder& row : t.data.dataOders)
        row = DataOder{{100}, 1};
    Build();
    const Oder& o = t.board->oders[0];
    ASSERT_EQ(o.ProductNeed.size(), 1u);
    EXPECT_EQ(o.ProductNeed[0].idProduct, 4);
    EXPECT_EQ(o.ProductNeed[0].countNeed, 1);
    EXPECT_EQ(o.ProductNeed[0].countCurrent, 0);
    EXPECT_FLOAT_EQ(o.gold, 7.0f);
    // ceil(e x 6 / 2 x 1 x 1.5) for e in [0.5, 1]: 3 to 5.
    EXPECT_GE(o.exp, 3.0f);
    EXPECT_LE(o.exp, 5.0f);
}

// 1 x 120 / 30 = 4, so e from 0.5 to 1 gives 2 to 4 units after rounding up. The amount is random,
// so the gold is checked against the amount drawn: 3 units, for instance, must pay 15.
TEST_F(OrderBoard, AFastProductIsAskedForInProportionToItsRate) {
    PlayerPrefSave::SetFirstOder(1);
    for (ItemProduct& p : t.data.dataProduct.listProduct)
        p.levelUnlock = 50;
    ItemProduct& fast = t.data.dataProduct.listProduct[2];
    fast.levelUnlock = 1;
    fast.Quantity = 1;
    fast.timeProduce = 30;
    fast.price = 5;
    t.data.dataOders2[0].Mutiplier = 120;  // 4 units a second at most, so 2 to 4 units
    for (DataOder& row : t.data.dataOders)
        row = DataOder{{100}, 1};
    Build();
    const ItemOderNeed& line = t.board->oders[0].ProductNeed.at(0);
    EXPECT_GE(line.countNeed, 2);
    EXPECT_LE(line.countNeed, 4);
    EXPECT_FLOAT_EQ(t.board->oders[0].gold, 5.0f * static_cast<float>(line.countNeed));
}

// FirstOder is left unset, which makes the first order the fixed one: 6 eggs and 1 bread. Its gold
// is the plain sum of the prices, with no extra on top.
TEST_F(OrderBoard, ANewGameStartsWithTheTutorialOrder) {
    Build();
    ASSERT_FALSE(t.board->oders.empty());
    const Oder& o = t.board->oders[0];
    ASSERT_EQ(o.ProductNeed.size(), 2u);
    EXPECT_EQ(o.ProductNeed[0].idProduct, kProductEgg);
    EXPECT_EQ(o.ProductNeed[0].countNeed, 6);
    EXPECT_EQ(o.ProductNeed[1].idProduct, kProductBread);
    EXPECT_EQ(o.ProductNeed[1].countNeed, 1);
    EXPECT_EQ(o.exp, 63.0f);
    const auto& list = t.data.dataProduct.listProduct;
    EXPECT_FLOAT_EQ(o.gold, 6 * list[kProductEgg].price + list[kProductBread].price);
}

TEST_F(OrderBoard, ClaimPaysCoversTheCardForFiveSecondsAndShowsTheRedrawnOrder) {
    // One certain line for the redrawn order, while the tutorial order has two. The number of
    // lines thus shows whether the order was replaced.
    t.data.dataOders[0] = DataOder{{100}, 1};
    Build();
    OpenBoard();
    // A copy, because the claim redraws the order in place and the old values are needed
    // afterwards.
    const Oder tutorial = t.board->oders[0];
    GiveOrder(tutorial);
    const double gold = PlayerPrefSave::Gold();
    t.world.Frames(1);

    Card(0).btnClaim->onClick.Invoke();
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductEgg), 0);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductBread), 0);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), gold + tutorial.gold);
    ASSERT_EQ(t.exp.size(), 1u);
    EXPECT_EQ(t.exp[0], 63.0f);
    EXPECT_EQ(t.MissionCount(6), 1);
    EXPECT_EQ(PlayerPrefSave::FirstOder(), 1);

    // Redrawn at once in place; the name stays; the card still shows the old lines.
    EXPECT_EQ(t.board->oders[0].nameOder, tutorial.nameOder);
    EXPECT_EQ(t.board->oders[0].ProductNeed.size(), 1u);
    // The order behind the card is already new, but the card must not be repainted until the cover
    // goes.
    EXPECT_EQ(Card(0).txtGold->text, CurrencyManager::Convert(tutorial.gold));

    const std::string label = TradeWorld::Text(kTextNextOrderIn) + " ";
    // The first sample is taken at the click; the others fall half a second between ticks, at 1.5,
    // 2.5, 3.5 and 4.5 seconds, so that a frame more or less cannot change the reading. The label
    // stands at 5 for the first two samples and has come down to 2 by the last.
    std::vector<std::string> seen{CoverText(0)};
    t.world.Advance(0.5);
    for (int s = 0; s < 4; ++s) {
        t.world.Advance(1.0);
        ASSERT_TRUE(CoverShown(0)) << "second " << s + 1;
        seen.push_back(CoverText(0));
    }
    const std::vector<std::string> want{
        label + CurrencyManager::ConvertTime(5), label + CurrencyManager::ConvertTime(5),
        label + CurrencyManager::ConvertTime(4), label + CurrencyManager::ConvertTime(3),
        label + CurrencyManager::ConvertTime(2)};
    EXPECT_EQ(seen, want);
    t.world.Advance(1.0);
    // 5.5 seconds after the claim: the cover is gone and the card shows the new order's gold.
    EXPECT_FALSE(CoverShown(0));
    EXPECT_EQ(Card(0).txtGold->text, CurrencyManager::Convert(t.board->oders[0].gold));
    EXPECT_EQ(Card(0).oder, &t.board->oders[0]);
}

// Five of the six eggs are there and the bread is complete, so a check that stopped at one
// satisfied line would let this through. A refused claim must leave the stock, gold, experience
// and mission alone, and must not use up the tutorial order.
TEST_F(OrderBoard, ClaimingAnOrderThatIsNotReadyOnlyTellsThePlayer) {
    Build();
    OpenBoard();
    TradeWorld::Give(kProductEgg, 5);  // one short
    TradeWorld::Give(kProductBread, 1);
    const double gold = PlayerPrefSave::Gold();

    Card(0).btnClAIM();
    EXPECT_EQ(t.notice->text, TradeWorld::Text(kTextOrderNotReady));
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductEgg), 5);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), gold);
    EXPECT_TRUE(t.exp.empty());
    EXPECT_EQ(t.MissionCount(6), 0);
    EXPECT_FALSE(CoverShown(0));
    EXPECT_EQ(PlayerPrefSave::FirstOder(), 0);
}

TEST_F(OrderBoard, ALevelUpAddsOrdersAtTheEndAndKeepsTheOldOnes) {
    PlayerPrefSave::SetFirstOder(1);
    Build();
    ASSERT_EQ(t.board->oders.size(), 1u);
    // Copied so that the old lines can be compared after the board has grown.
    const Oder first = t.board->oders[0];

    // Rows count from 0, so level 5 reads row 4. The board holds one order and needs three, so two
    // are added, named after their index.
    PlayerPrefSave::SetLevelCurrent(5);  // row 4: three orders
    Observer::EventDispatcher::Instance().PostEvent(EventID::OnLevelUp);
    ASSERT_EQ(t.board->oders.size(), 3u);
    EXPECT_EQ(t.board->oders[1].nameOder, "oder 1");
    EXPECT_EQ(t.board->oders[2].nameOder, "oder 2");
    ASSERT_EQ(t.board->oders[0].ProductNeed.size(), first.ProductNeed.size());
    for (size_t i = 0; i < first.ProductNeed.size(); ++i) {
        EXPECT_EQ(t.board->oders[0].ProductNeed[i].idProduct, first.ProductNeed[i].idProduct);
        EXPECT_EQ(t.board->oders[0].ProductNeed[i].countNeed, first.ProductNeed[i].countNeed);
    }
    // A level with fewer orders takes none away.
    PlayerPrefSave::SetLevelCurrent(1);
    Observer::EventDispatcher::Instance().PostEvent(EventID::OnLevelUp);
    EXPECT_EQ(t.board->oders.size(), 3u);

    // The house shows one marker per order.
    int shown = 0;
    // Counts the active markers. The house may hold more marker objects than there are orders; the
    // spare ones must stay hidden.
    for (engine::GameObject* m : t.oderHouse->ItemOder)
        shown += m->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 3);
}

// Puts a level-up in the middle of a claim. The board grows to six orders while the first card is
// still being handled, and once the cover lifts the card must point at the first order where it
// now lies, not at its place before the growth.
TEST_F(OrderBoard, ALevelUpDuringAClaimKeepsTheCoveredCardOnItsOrder) {
    // The delivery's experience can raise the level inside the claim itself.
    Build();
    OpenBoard();
    // Registered before the claim, so it runs inside it when the delivery posts its experience. It
    // sets the level first, since the board reads the level when OnLevelUp arrives.
    Observer::EventDispatcher::Instance().RegisterListener(
        EventID::OnChangeExp, Observer::Callback::Keyed(this, 9, [](const std::any&) {
            PlayerPrefSave::SetLevelCurrent(15);  // six orders
            Observer::EventDispatcher::Instance().PostEvent(EventID::OnLevelUp);
        }));
    GiveOrder(t.board->oders[0]);
    Card(0).btnClAIM();
    EXPECT_EQ(t.board->oders.size(), 6u);
    // Past the five seconds, so the cover's end, which attaches the card to its order again, has
    // run.
    t.world.Advance(5.5);
    EXPECT_FALSE(CoverShown(0));
    EXPECT_EQ(Card(0).oder, &t.board->oders[0]);
}

// Mission 5 is the last one at which the house is closed: walking in opens nothing and its circle
// is hidden. The same walk at mission 6 opens the board.
TEST_F(OrderBoard, TheHouseOpensTheBoardFromMissionSixAndDeliveringThenClosesIt) {
    TradeWorld::SetProgress(3, 5);
    Build();
    t.WalkInto(t.oderHouse->gameObject());
    EXPECT_EQ(t.oderOpens, 0);
    EXPECT_FALSE(PanelOpen(t.board->gameObject()));
    EXPECT_FALSE(t.oderHouse->objCircle->gameObject().activeSelf());
    t.WalkAway();

    // Written straight to the save with no event posted, so the circle has to pick up the change
    // within a frame.
    PlayerPrefSave::SetIdMissionCurrent(6);
    t.world.Frames(1);
    EXPECT_TRUE(t.oderHouse->objCircle->gameObject().activeSelf());
    t.WalkInto(t.oderHouse->gameObject());
    EXPECT_EQ(t.oderOpens, 1);
    EXPECT_TRUE(PanelOpen(t.board->gameObject()));
    EXPECT_TRUE(t.board->listItemOder[0]->activeSelf());

    GiveOrder(t.board->oders[0]);
    Card(0).btnClaim->onClick.Invoke();
    // The claim made here closes the panel by itself; no close button is pressed.
    EXPECT_FALSE(PanelOpen(t.board->gameObject()));
    EXPECT_EQ(t.MissionCount(6), 1);
}

// The house is hidden by a scale of zero. The level-up event must bring it back at once, as no
// frame runs between the post and the check.
TEST_F(OrderBoard, TheHouseIsInvisibleBelowLevelThreeAndItsMarkersFollowTheStock) {
    TradeWorld::SetProgress(2, 0);
    Build();
    EXPECT_EQ(t.oderHouse->transform().localScale(), engine::Vector3(0));
    PlayerPrefSave::SetLevelCurrent(3);
    Observer::EventDispatcher::Instance().PostEvent(EventID::OnLevelUp);
    EXPECT_EQ(t.oderHouse->transform().localScale(), engine::Vector3(1));

    engine::GameObject& ready = t.oderHouse->ItemOder[0]->transform().GetChild(0)->gameObject();
    EXPECT_FALSE(ready.activeSelf());
    // Fills the tutorial order exactly, so taking one egg away is enough to make it incomplete.
    // The tick must follow both ways, on and off, with each change of stock.
    GiveOrder(t.board->oders[0]);
    EXPECT_TRUE(ready.activeSelf());
    TradeWorld::Give(kProductEgg, -1);
    EXPECT_FALSE(ready.activeSelf());
}

// Killed at any moment of a claim, the game leaves the save as it was before the claim or as
// it is after it: never the goods gone with the gold unpaid.
TEST_F(OrderBoard, AClaimReachesTheSaveAllAtOnce) {
    // Keeps the order drawn in place of the claimed one to a single line.
    t.data.dataOders[0] = DataOder{{100}, 1};
    Build();
    OpenBoard();
    GiveOrder(t.board->oders[0]);
    t.world.Frames(1);
    // Starts watching after the goods were given and before the claim. The keys cover both sides
    // of the trade: the two stocks that go out, the gold and experience that come in, and the mark
    // that the tutorial order is used up.
    KeptAtEvents kept(t.world.store(),
                      {"Gold", "TotalProduct8", "TotalProduct10", "FirstOder", "ExpCurrent"},
                      {EventID::OnChangeProduct, EventID::OnChangeGold, EventID::OnChangeExp,
                       EventID::OnUpdateMission});
    Card(0).btnClaim->onClick.Invoke();
    EXPECT_TRUE(kept.Whole());
}

}  // namespace
}  // namespace kestra::testing
