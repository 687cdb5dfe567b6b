// Walking customers: when they come and where they stand, their orders, the panel's sell and
// refuse, patience, and the walk home into the pool.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/player_pref_save.h"
#include "engine/anim/animator.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "support/kept_at_events.h"
#include "support/trade_fixture.h"
#include "trade/customer_controller.h"
#include "trade/customer_manager.h"
#include "trade/ui_customer.h"
#include "ui/game_manager.h"

namespace kestra::testing {
namespace {

// The two spawn points lie 30 units in front of the row of spots, on the -z side. The tests rely
// on the order of the spots: index 4 is the tutorial customer's place.
const std::vector<engine::Vector3> kSpawns{{-20, 0, -30}, {20, 0, -30}};
const std::vector<engine::Vector3> kSpots{{-8, 0, 0}, {-4, 0, 0}, {0, 0, 0}, {4, 0, 0}, {8, 0, 0}};

// Distance on the ground plane. Height is left out, so a customer's y does not count against its
// being at the spot.
float Flat(const engine::Vector3& a, const engine::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class Customers : public ::testing::Test {
  protected:
    TradeWorld t;

    // Tests set level and mission before calling this, so that the customers are built on that
    // progress.
    void Build() {
        t.Build([this] { t.AddCustomers(kSpawns, kSpots); });
    }
    // Null while nobody is there, which lets WaitingCustomer poll before the first arrival.
    CustomerController* First() {
        auto list = t.Customers();
        return list.empty() ? nullptr : list[0];
    }
    // Waits for a customer to stand at its spot.
    CustomerController& WaitingCustomer(double seconds) {
        // The status is part of the condition because a customer is in the list before it reaches
        // its spot. Only the first in the list is looked at, so a test with several customers must
        // fetch the others itself.
        EXPECT_TRUE(t.AdvanceUntil(
            [this] {
                CustomerController* c = First();
                return c != nullptr && c->currentStatusCustomer == StatusCustomer::WaitOder;
            },
            seconds));
        return *First();
    }
    // The same button serves for selling and for asking to wait; its caption, on the first child,
    // shows which of the two is on offer.
    std::string SellCaption() {
        return t.customerPanel->btnSell->transform()
            .GetChild(0)
            ->gameObject()
            .GetComponent<engine::Text>()
            ->text;
    }
    // Walks away first, because the farmer may still stand in the customer's zone, and the panel
    // opens on a new entry.
    void OpenPanelAt(CustomerController& c) {
        t.WalkAway();
        t.WalkInto(c.gameObject());
    }
};

// Follows one customer through its whole visit: arrival, a first talk without eggs, the sale, and
// the return to the pool. Later steps lean on earlier ones, such as the open counts of 1 and then
// 2, so the order of the blocks matters.
TEST_F(Customers, TheTutorialCustomerStandsAtTheFifthSpotIsServedAndWalksHome) {
    TradeWorld::SetProgress(4, 7);
    Build();
    t.world.Advance(2.1);
    ASSERT_EQ(t.Customers().size(), 1u);
    CustomerController& c = WaitingCustomer(1.0);
    const engine::Transform* spot = t.customers->ListPosWait[4].posWait;
    // Half a unit of slack, as a walking customer need not stop exactly on the spot.
    EXPECT_LT(Flat(c.transform().position(), spot->position()), 0.5f);
    EXPECT_EQ(t.customers->ListPosWait[4].customerWait, &c.gameObject());
    // The guide leads to the customer itself, wherever it stands.
    EXPECT_EQ(t.gameManager->targetArrowLookat.at(7), &c.transform());
    EXPECT_EQ(t.gameManager->targetMissionLookat.at(7), &c.transform());
    EXPECT_EQ(c.gameObject().name(), "customer0");

    // Two eggs, three times their price, their experience rounded.
    const auto& egg = t.data.dataProduct.listProduct[kProductEgg];
    ASSERT_EQ(c.oder.ProductNeed.size(), 1u);
    EXPECT_EQ(c.oder.ProductNeed[0].idProduct, kProductEgg);
    EXPECT_EQ(c.oder.ProductNeed[0].countNeed, 2);
    // The payment is for the whole order: 2 eggs for 3 prices is one and a half times the price
    // for each egg.
    EXPECT_FLOAT_EQ(c.oder.gold, egg.price * 3);
    EXPECT_FLOAT_EQ(c.oder.exp, std::nearbyint(egg.exp));
    EXPECT_EQ(c.TimeWait, 180.0f);
    EXPECT_EQ(PlayerPrefSave::FirstOderCustomer(), 1);
    EXPECT_TRUE(c.objListMaterial->activeSelf());
    EXPECT_FALSE(c.objNotiComplete->activeSelf());

    // Walking up with nothing to sell: the panel offers to make it wait.
    t.WalkInto(c.gameObject());
    ASSERT_EQ(t.customerOpens.size(), 1u);
    EXPECT_TRUE(PanelOpen(t.customerPanel->gameObject()));
    EXPECT_EQ(SellCaption(), "等下");
    EXPECT_EQ(t.customerPanel->txtName->text, c.nameChar + ":");
    // While the panel is open the bubble is hidden by a scale of zero. Its active flag is left to
    // tell whether the goods are still missing, so the two states do not get mixed up.
    EXPECT_EQ(c.objListMaterial->transform().localScale(), engine::Vector3(0));
    // The main interface is told to hide when the panel opens; the matching `true` must follow on
    // closing, or it would stay hidden.
    EXPECT_EQ(t.mainUI, std::vector<bool>{false});
    t.customerPanel->btnSell->onClick.Invoke();
    EXPECT_FALSE(PanelOpen(t.customerPanel->gameObject()));
    EXPECT_EQ(t.mainUI, (std::vector<bool>{false, true}));
    EXPECT_EQ(c.objListMaterial->transform().localScale(), engine::Vector3(1));
    EXPECT_EQ(c.currentStatusCustomer, StatusCustomer::WaitOder);

    // The eggs come in while it waits: the bubble turns into the ready mark at once.
    TradeWorld::Give(kProductEgg, 2);
    // No frame is stepped after the gift, so the switch has to happen in the product event itself.
    EXPECT_TRUE(c.objNotiComplete->activeSelf());
    EXPECT_FALSE(c.objListMaterial->activeSelf());

    // Read just before the sale, so that the difference afterwards is the payment alone.
    const double gold = PlayerPrefSave::Gold();
    OpenPanelAt(c);
    ASSERT_EQ(t.customerOpens.size(), 2u);
    EXPECT_EQ(SellCaption(), "出售");
    t.customerPanel->btnSell->onClick.Invoke();
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductEgg), 0);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), gold + egg.price * 3);
    // Compares the whole record, so experience posted twice would fail as well as a wrong amount.
    EXPECT_EQ(t.exp, std::vector<float>{c.oder.exp});
    EXPECT_EQ(t.MissionCount(7), 1);
    EXPECT_EQ(c.currentStatusCustomer, StatusCustomer::GoHome);
    EXPECT_EQ(c.anim->TriggerCount("movehappy"), 1);

    t.WalkAway();
    ASSERT_TRUE(t.AdvanceUntil([&c] { return !c.gameObject().activeSelf(); }, 30.0));
    // Going home must also empty the manager's list and free the spot; a spot still held could not
    // take another customer.
    EXPECT_TRUE(t.customers->customerControllers.empty());
    EXPECT_EQ(t.customers->ListPosWait[4].customerWait, nullptr);
}

// Pressing the button with no eggs in stock takes the wait choice. The 200 seconds that follow
// outlast the normal patience of 180, so the customer would have left without it.
TEST_F(Customers, ACustomerAskedToWaitStaysPastItsPatience) {
    TradeWorld::SetProgress(4, 7);
    Build();
    CustomerController& c = WaitingCustomer(5.0);
    t.WalkInto(c.gameObject());
    t.customerPanel->btnSell->onClick.Invoke();
    t.WalkAway();
    t.world.Advance(200);
    EXPECT_EQ(c.currentStatusCustomer, StatusCustomer::WaitOder);
}

// The ready mark is out of date on purpose: it came on at 2 eggs, and 1 is left when the sale is
// tried. SellProduct must count the stock again and, finding it short, take nothing, pay nothing
// and keep the customer waiting.
TEST_F(Customers, SellingDecidesOnTheStockAsItIsNow) {
    TradeWorld::SetProgress(4, 7);
    Build();
    CustomerController& c = WaitingCustomer(5.0);
    TradeWorld::Give(kProductEgg, 2);
    ASSERT_TRUE(c.objNotiComplete->activeSelf());
    // An egg leaves the save without a product event (feed taken by a pen).
    PlayerPrefSave::ChangeTotalProduct(kProductEgg, -1);
    const double gold = PlayerPrefSave::Gold();
    c.SellProduct();
    EXPECT_EQ(c.currentStatusCustomer, StatusCustomer::WaitOder);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductEgg), 1);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), gold);
    EXPECT_EQ(t.MissionCount(7), 0);
}

// Shows two cycles of three, the amount factor (30, 60, 120) and the pooled customers. The first
// visit uses 30 and customer0, so the next three give 60, 120, 30 and customer1, customer2,
// customer0. The pool goes round in turn: customer0 is already free at the second visit but is not
// picked then.
TEST_F(Customers, ARefusedCustomerLeavesSadAndTheNextComesWithTheNextAmountFactor) {
    TradeWorld::SetProgress(4, 7);
    Build();
    CustomerController& c = WaitingCustomer(5.0);
    EXPECT_EQ(c.tempX, 30.0f);
    const double gold = PlayerPrefSave::Gold();
    t.WalkInto(c.gameObject());
    t.customerPanel->btnRefuse->onClick.Invoke();
    EXPECT_EQ(c.currentStatusCustomer, StatusCustomer::GoHome);
    EXPECT_EQ(c.anim->TriggerCount("movesad"), 1);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), gold);
    EXPECT_EQ(t.MissionCount(7), 0);
    EXPECT_FALSE(PanelOpen(t.customerPanel->gameObject()));
    t.WalkAway();

    // Home, pooled, and the spot free again; the next one is drawn with the next factor.
    ASSERT_TRUE(t.AdvanceUntil([&c] { return !c.gameObject().activeSelf(); }, 30.0));
    std::vector<float> factors;
    std::vector<std::string> names;
    for (int visit = 0; visit < 3; ++visit) {
        CustomerController& next = WaitingCustomer(5.0);
        factors.push_back(next.tempX);
        names.push_back(next.gameObject().name());
        next.Refuse();
        // Each customer must be gone before the next round, since WaitingCustomer looks at the
        // first in the list.
        ASSERT_TRUE(t.AdvanceUntil([&next] { return !next.gameObject().activeSelf(); }, 30.0));
    }
    EXPECT_EQ(factors, (std::vector<float>{60, 120, 30}));
    EXPECT_EQ(names, (std::vector<std::string>{"customer1", "customer2", "customer0"}));
}

TEST_F(Customers, FromMissionEightUpToThreeCustomersEachWantOneProductFor180Seconds) {
    TradeWorld::SetProgress(6, 8);
    Build();
    t.world.Advance(9.0);
    EXPECT_TRUE(t.Customers().empty());  // the first wait is at least 10 s
    // Makes 120 seconds in all. Nobody came in the first 9, so the longest possible wait is 111
    // seconds, below the patience of 180, and all three must still be there.
    t.world.Advance(111.0);
    const auto list = t.Customers();
    ASSERT_EQ(list.size(), 3u);
    std::vector<engine::GameObject*> spots;
    for (CustomerController* c : list) {
        EXPECT_EQ(c->oder.ProductNeed.size(), 1u);
        EXPECT_EQ(c->TimeWait, 180.0f);
        EXPECT_EQ(c->currentStatusCustomer, StatusCustomer::WaitOder);
    }
    EXPECT_EQ(list[0]->tempX, 30.0f);
    EXPECT_EQ(list[1]->tempX, 60.0f);
    EXPECT_EQ(list[2]->tempX, 120.0f);
    int held = 0;
    for (const PosWait& spot : t.customers->ListPosWait)
        held += spot.customerWait != nullptr ? 1 : 0;
    // Three customers and three held spots: no two share one.
    EXPECT_EQ(held, 3);
}

TEST_F(Customers, AnUnservedCustomerGivesUpAfter180Seconds) {
    TradeWorld::SetProgress(6, 8);
    Build();
    CustomerController& c = WaitingCustomer(60.0);
    // Patience runs from the arrival at the spot. At 179 seconds the customer still waits; at
    // 180.5 it must be on its way home.
    t.world.Advance(179.0);
    EXPECT_EQ(c.currentStatusCustomer, StatusCustomer::WaitOder);
    t.world.Advance(1.5);
    EXPECT_EQ(c.currentStatusCustomer, StatusCustomer::GoHome);
    EXPECT_EQ(c.anim->TriggerCount("movesad"), 1);
}

// Mission 7 brings the tutorial customer and mission 8 the ordinary ones, so both ways of arriving
// are tried. At level 4 and mission 7 one comes within about 2 seconds, and at mission 8 within
// 15, so 40 seconds without anyone is the level's doing.
TEST(CustomerArrival, NobodyComesBelowLevelFour) {
    for (int mission : {7, 8}) {
        SCOPED_TRACE(mission);
        TradeWorld w;
        TradeWorld::SetProgress(3, mission);
        w.Build([&w] { w.AddCustomers(kSpots, kSpots); });
        w.world.Advance(40.0);
        EXPECT_TRUE(w.Customers().empty());
    }
}

struct RoundCase {
    float productExp;
    float orderExp;
};

// The halves tell the rounding rules apart: 5 x 0.5 = 2.5 goes down to 2, while 7 x 0.5 = 3.5 goes
// up to 4. Rounding halves up would give 3 for the first. The 6 is a control that needs no
// rounding.
TEST(CustomerOrder, ExperienceIsRoundedHalfToEven) {
    // One unit (e x 30 x 1 / 60 rounds up to 1) times half the product's experience.
    for (const RoundCase& c : {RoundCase{5, 2}, RoundCase{7, 4}, RoundCase{6, 3}}) {
        SCOPED_TRACE(c.productExp);
        TradeWorld w;
        // Level 50 is out of reach at level 4, so product 3, opened below, is the one product that
        // can be drawn.
        for (ItemProduct& p : w.data.dataProduct.listProduct)
            p.levelUnlock = 50;
        ItemProduct& p = w.data.dataProduct.listProduct[3];
        p.levelUnlock = 1;
        p.Quantity = 1;
        p.timeProduce = 60;
        p.exp = c.productExp;
        TradeWorld::SetProgress(4, 8);
        w.Build([&w] { w.AddCustomers(kSpawns, kSpots); });
        ASSERT_TRUE(w.AdvanceUntil([&w] { return !w.Customers().empty(); }, 15.0));
        const CustomerController& first = *w.Customers()[0];
        ASSERT_EQ(first.oder.ProductNeed.size(), 1u);
        EXPECT_EQ(first.oder.ProductNeed[0].idProduct, 3);
        EXPECT_EQ(first.oder.ProductNeed[0].countNeed, 1);
        EXPECT_EQ(first.oder.exp, c.orderExp);
        EXPECT_FLOAT_EQ(first.oder.gold, p.price * 1.5f);
    }
}

// Killed at any moment of a customer's payment, the game leaves the goods handed over and
// the gold paid together.
TEST_F(Customers, APaymentReachesTheSaveAllAtOnce) {
    TradeWorld::SetProgress(4, 7);
    Build();
    CustomerController& c = WaitingCustomer(5.0);
    TradeWorld::Give(kProductEgg, 2);
    // Lets a frame pass after the gift, so that the watch starts with the eggs already in stock
    // and sees the sale alone.
    t.world.Frames(1);
    // Must exist before the sale, as it looks at the stored keys while the sale's events are going
    // out. The keys are what a sale changes together: the gold, the stock and the mission count.
    KeptAtEvents kept(t.world.store(), {"Gold", "TotalProduct8", "CountMission7"},
                      {EventID::OnChangeProduct, EventID::OnChangeGold, EventID::OnChangeExp,
                       EventID::OnUpdateMission});
    c.SellProduct();
    EXPECT_TRUE(kept.Whole());
}

}  // namespace
}  // namespace kestra::testing
