// The storage house and its panel: rows per product in stock, the sell popup's count and price,
// sales, and when the house can be seen and entered.

#include <gtest/gtest.h>

#include <string>

#include "core/currency_manager.h"
#include "core/event_dispatcher.h"
#include "core/event_id.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "support/kept_at_events.h"
#include "support/trade_fixture.h"
#include "trade/storage_house.h"
#include "trade/ui_storage_house.h"
#include "ui/base_ui.h"

namespace kestra::testing {
namespace {

// Plays the storage panel and the house that opens it through a built trade world, with stock,
// gold, level and mission kept in PlayerPrefSave. A test sets the save, builds the world, opens a
// product's sell popup from its row and then calls the panel's count, max and sell methods.
// Results are read from both sides, the labels and rows on screen and the save behind them.
// Product ids double as row indices.
constexpr int kCorn = 1;

class Storage : public ::testing::Test {
  protected:
    TradeWorld t;

    void Build() {
        t.Build([this] { t.AddStorage(); });
    }
    // Dereferences the fixture's pointer, so Build() must have run first.
    UIStorageHouse& panel() { return *t.storage; }
    // at() throws on an id without a row, a negative one included, since the cast turns it into a
    // huge index.
    engine::GameObject& Row(int id) { return *panel().ListProduct.at(static_cast<size_t>(id)); }
    // Children are found by position: 1 the name, 2 the picture, 3 the count, 4 the sell button.
    // Reordering the row's children breaks these lookups.
    template <class T>
    T* RowChild(int id, int child) {
        return Row(id).transform().GetChild(child)->gameObject().GetComponent<T>();
    }
    // Presses the row's sell button, as the player opens the popup.
    void OpenSell(int id) { RowChild<engine::Button>(id, 4)->onClick.Invoke(); }
};

// Every product gets a row, in stock or not; showing the panel then decides which rows are active.
TEST_F(Storage, RowsAreMadeOncePerProductAndShowOnlyWhatIsInStock) {
    TradeWorld::SetProgress(3, 9);
    PlayerPrefSave::ChangeTotalProduct(kProductEgg, 4);
    Build();
    ASSERT_EQ(panel().ListProduct.size(), t.data.dataProduct.listProduct.size());
    EXPECT_FALSE(panel().Item->activeSelf());
    EXPECT_EQ(RowChild<engine::Text>(kProductEgg, 1)->text,
              LocalizationManager::Name(t.data.dataProduct.listProduct[8].name));
    EXPECT_EQ(RowChild<engine::Image>(kProductEgg, 2)->sprite, "egg");

    panel().ShowStorageOnUI();
    EXPECT_TRUE(PanelOpen(panel().gameObject()));
    EXPECT_TRUE(Row(kProductEgg).activeSelf());
    EXPECT_EQ(RowChild<engine::Text>(kProductEgg, 3)->text, "4");
    EXPECT_FALSE(Row(kProductWheat).activeSelf());
}

// The opening count is the stock halved and rounded down, but at least 1: 7 opens at 3, while 1
// would halve to 0 and opens at 1.
struct ClampCase {
    int stock;
    int opensAt;
};

TEST_F(Storage, TheSellPopupOpensAtHalfTheStockAndStaysWithinOneAndTheStock) {
    Build();
    for (const ClampCase& c : {ClampCase{1, 1}, ClampCase{7, 3}, ClampCase{8, 4}}) {
        SCOPED_TRACE(c.stock);
        // Give adds to the stock, so only the difference is passed: going from 7 to 8 gives 1.
        TradeWorld::Give(kProductMilk, c.stock - PlayerPrefSave::GetTotalProduct(kProductMilk));
        // The popup was left at the full stock by the case before, so opening it again must reset
        // the count.
        OpenSell(kProductMilk);
        EXPECT_EQ(panel().idProductChoose, kProductMilk);
        EXPECT_EQ(panel().currentCount, c.opensAt);
        EXPECT_EQ(panel().txtCountFill->text,
                  std::to_string(c.opensAt) + "/" + std::to_string(c.stock));
        EXPECT_FLOAT_EQ(panel().imgFill->fillAmount(),
                        static_cast<float>(c.opensAt) / static_cast<float>(c.stock));

        // More presses than the range needs, so the surplus hits the limit. With 7 in stock, two
        // presses go from 3 to 1 and the other seven must change nothing.
        for (int i = 0; i < c.stock + 2; ++i)
            panel().BtnChangeCount(false);
        EXPECT_EQ(panel().currentCount, 1);
        for (int i = 0; i < c.stock + 2; ++i)
            panel().BtnChangeCount(true);
        EXPECT_EQ(panel().currentCount, c.stock);
        // Steps off the maximum first, so that BtnMax has a change to make; with a stock of 1 the
        // count stays at 1.
        panel().BtnChangeCount(false);
        panel().BtnMax();
        EXPECT_EQ(panel().currentCount, c.stock);
        EXPECT_EQ(panel().txtCount->text, std::to_string(c.stock));
    }
}

TEST_F(Storage, UnitsSellForHalfTheirPrice) {
    // An odd price exposes rounding: 5 units at 3 / 2 = 1.5 each make 7.5, which whole-number
    // halves would miss.
    t.data.dataProduct.listProduct[kCorn].price = 3;
    Build();
    TradeWorld::Give(kCorn, 10);
    panel().ShowStorageOnUI();
    OpenSell(kCorn);
    ASSERT_EQ(panel().currentCount, 5);
    EXPECT_EQ(panel().txtPrice->text, "价格: " + CurrencyManager::Convert(7.5));
    const double gold = PlayerPrefSave::Gold();

    panel().Sell();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), gold + 7.5);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kCorn), 5);
    EXPECT_EQ(RowChild<engine::Text>(kCorn, 3)->text, "5");
    EXPECT_TRUE(Row(kCorn).activeSelf());
    EXPECT_FALSE(PanelOpen(panel().popupSell->gameObject()));
}

TEST_F(Storage, SellingTheWholeStockHidesTheRow) {
    Build();
    TradeWorld::Give(kProductEgg, 6);
    panel().ShowStorageOnUI();
    OpenSell(kProductEgg);
    panel().BtnMax();
    panel().Sell();
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductEgg), 0);
    EXPECT_FALSE(Row(kProductEgg).activeSelf());
}

// The popup has 6 chosen when the stock drops to 2. The sale must take and pay for the 2 that are
// left, not drive the count to -4.
TEST_F(Storage, StockTakenWhileThePopupIsOpenIsNeverOversold) {
    Build();
    TradeWorld::Give(kProductEgg, 6);
    OpenSell(kProductEgg);
    panel().BtnMax();
    // Feed taken by a pen writes the count straight to the save.
    PlayerPrefSave::ChangeTotalProduct(kProductEgg, -4);
    const double gold = PlayerPrefSave::Gold();
    panel().Sell();
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductEgg), 0);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(),
                     gold + 2 * t.data.dataProduct.listProduct[kProductEgg].price * 0.5);
}

TEST_F(Storage, TheHouseOpensOnlyFromMissionNineAndShowsFromLevelThree) {
    TradeWorld::SetProgress(2, 8);
    Build();
    EXPECT_EQ(t.storageHouse->transform().localScale(), engine::Vector3(0));
    PlayerPrefSave::SetLevelCurrent(3);
    // Posted after the level is saved, so a listener that reads the save finds level 3.
    Observer::EventDispatcher::Instance().PostEvent(EventID::OnLevelUp);
    EXPECT_EQ(t.storageHouse->transform().localScale(), engine::Vector3(1));

    // The house is visible by now but the mission is still 8, so walking in must open nothing and
    // leave the circle off.
    t.WalkInto(t.storageHouse->gameObject());
    EXPECT_EQ(t.storageOpens, 0);
    EXPECT_FALSE(PanelOpen(panel().gameObject()));
    EXPECT_FALSE(t.storageHouse->objCircle->gameObject().activeSelf());
    // Leaves the house so that the next WalkInto counts as a new entry.
    t.WalkAway();

    PlayerPrefSave::SetIdMissionCurrent(9);
    TradeWorld::Give(kProductEgg, 2);
    t.WalkInto(t.storageHouse->gameObject());
    EXPECT_EQ(t.storageOpens, 1);
    EXPECT_TRUE(PanelOpen(panel().gameObject()));
    EXPECT_TRUE(Row(kProductEgg).activeSelf());
    EXPECT_TRUE(t.storageHouse->objCircle->gameObject().activeSelf());
}

// Killed at any moment of a sale, the game leaves the goods and their gold together.
TEST_F(Storage, ASaleReachesTheSaveAllAtOnce) {
    Build();
    TradeWorld::Give(kCorn, 10);
    panel().ShowStorageOnUI();
    OpenSell(kCorn);
    // The watched stock key ends in kCorn's id, 1, and has to change along with it. Watching
    // starts after the goods are given, so only the sale is observed.
    KeptAtEvents kept(t.world.store(), {"Gold", "TotalProduct1"},
                      {EventID::OnChangeProduct, EventID::OnChangeGold});
    panel().Sell();
    EXPECT_TRUE(kept.Whole());
}

}  // namespace
}  // namespace kestra::testing
