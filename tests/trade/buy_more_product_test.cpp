// The buy-more popup: its gem price, buying for gems or an advertisement, and the requester's
// completion running after the units are in the store.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/data_manager.h"
#include "core/event_dispatcher.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "farm/machine_controller.h"
#include "scenes/pen_machine_builders.h"
#include "support/pen_machine_fixture.h"
#include "trade/ui_buy_more_product.h"
#include "ui/base_ui.h"

namespace kestra {
namespace {

using testing::PenMachineWorld;

// Each row is checked against q times the count, held between 1 and 10000, where q is the whole
// part of the experience per batch unit. Experience 6 in batches of 1 gives q = 6, so 3 units cost
// 18 gems; for 0 units the product is 0 and the floor lifts it to 1. The count is 64 bits wide so
// that the last row, three billion units, can be passed at all.
TEST(BuyMoreGemPriceTest, WholeExperiencePerBatchUnitTimesCountWithinBounds) {
    struct Case {
        float exp;
        int quantity;
        int64_t count;
        int price;
    };
    const Case cases[] = {
        {12.5f, 5, 7, 14},  // q = 12 / 5 = 2
        {3.0f, 5, 7, 1},    // q = 0: at least one gem
        {3.0f, 5, 9000, 1},
        {10.0f, 5, 9000, 10000},  // q = 2, capped
        {10.0f, 0, 7, 1},         // no batch size: q = 0
        {6.0f, 1, 3, 18},
        {6.0f, 1, 0, 1},
        {1000.0f, 1, 3000000000, 10000},  // no overflow on the way to the cap
    };
    for (const Case& c : cases) {
        ItemProduct p;
        p.exp = c.exp;
        p.Quantity = c.quantity;
        EXPECT_EQ(BuyMoreGemPrice(p, c.count), c.price)
            << "exp " << c.exp << " Quantity " << c.quantity << " count " << c.count;
    }
}

class BuyMoreTest : public ::testing::Test {
  protected:
    // The product table is changed after Build, so the popup has to read experience and batch size
    // when a request arrives. A price worked out while the world is built would miss these values.
    void SetUp() override {
        w.Build({});
        // Wheat made pricier: experience 12.5 in batches of 5, two gems a unit.
        auto& wheat = DataManager::instance->dataProduct.listProduct[kProductWheat];
        // 12.5 / 5 is 2.5, and the fraction is dropped: hence 2 gems a unit, not 3.
        wheat.exp = 12.5f;
        wheat.Quantity = 5;
        popup = w.buyMore;
        w.world().Frames(1);
    }
    // Goes through the event dispatcher, as a requester in the game does, so the popup's own
    // listener is tested too. Without `done` the message carries an empty completion, which the
    // popup must accept.
    void Ask(int count, std::function<void()> done = {}) {
        MessageBuyMoreProduct m;
        m.idProduct = kProductWheat;
        m.count = count;
        m.actionBuyComplete = std::move(done);
        Observer::EventDispatcher::Instance().PostEvent(EventID::OnBuyMoreProduct, m);
    }
    // The canvas group's interactable flag tells whether the popup is open; the object's active
    // flag is not consulted.
    bool Open() const { return popup->popup->canvasGroup->interactable; }

    PenMachineWorld w;
    UIBuyMoreProduct* popup = nullptr;
};

TEST_F(BuyMoreTest, RequestShowsTheUnitsAndThePrice) {
    Ask(7);
    EXPECT_TRUE(Open());
    EXPECT_EQ(popup->gemNeed, 14);
    EXPECT_EQ(popup->txtCountGem->text, "14");
    EXPECT_EQ(popup->txtCountProduct->text, "+7");
    EXPECT_EQ(popup->icon->sprite, "wheat");
}

// The completion reads the stock from inside the callback, so it fails if the popup calls it
// before adding the units. Checking after the click alone could not tell the two orders apart.
TEST_F(BuyMoreTest, ExactlyEnoughGemsBuysAndRunsTheCompletion) {
    int done = 0;
    Ask(7, [&] {
        // The units are in the store before the requester goes on.
        EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), 7);
        ++done;
    });
    // The exact price, 7 x 2: a comparison that asked for more than the price would refuse here.
    PlayerPrefSave::SetGem(14);
    const int productPosts = w.farm.productPosts;
    popup->btnGem->onClick.Invoke();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 0.0);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), 7);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(w.farm.productPosts, productPosts);  // straight into the store
    EXPECT_FALSE(Open());
}

// 13 gems is one below the price of 14. The popup still closes, but the stock, the gems and the
// completion stay untouched.
TEST_F(BuyMoreTest, TooFewGemsBuysNothingAndCloses) {
    int done = 0;
    Ask(7, [&] { ++done; });
    PlayerPrefSave::SetGem(13);
    popup->btnGem->onClick.Invoke();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 13.0);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(w.notice->text, PenMachineWorld::Text(52));
    EXPECT_FALSE(Open());
}

// The second request replaces the first: 4 units arrive, not 3 and not the sum of 7.
TEST_F(BuyMoreTest, AdvertisementBuysForNoGemsAndTheLatestRequestWins) {
    Ask(3);
    int done = 0;
    Ask(4, [&] { ++done; });
    PlayerPrefSave::SetGem(0);
    popup->btnAds->onClick.Invoke();
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), 4);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 0.0);
    EXPECT_FALSE(Open());
}

// The recipe takes 3 wheat and 1 is in stock, so the machine asks for the missing 2.
TEST_F(BuyMoreTest, MachineRequestAddsTheShortfallAndStartsNothing) {
    scenes::MachineSettings s;
    s.position = {-12, 0, 20};
    s.slots = {{kProductBread, {{kProductWheat, 3}}}};
    MachineController& machine = scenes::BuildMachine(nullptr, s);
    w.world().Advance(1.6);
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 1);
    machine.GetMaterialAndProduce(0);
    EXPECT_EQ(popup->messageBuyMore.count, 2);
    PlayerPrefSave::SetGem(100);
    popup->btnGem->onClick.Invoke();
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), 3);
    // The purchase brings the stock to 1 + 2 = 3 but leaves the slot idle. Production needs a
    // second call, which now finds enough wheat.
    EXPECT_EQ(machine.listProduce[0].status, StatusMachine::none);
    machine.GetMaterialAndProduce(0);
    EXPECT_EQ(machine.listProduce[0].status, StatusMachine::inProduce);
}

}  // namespace
}  // namespace kestra
