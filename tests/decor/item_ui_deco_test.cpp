// Decor cards: the button table, gem and video purchases, and the room object that follows.
#include <gtest/gtest.h>

#include "core/data_manager.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "decor/item_deco_on_room.h"
#include "decor/item_ui_deco.h"
#include "decor/ui_deco_controller.h"
#include "engine/mesh_renderer.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "host/constant.h"
#include "scenes/states_builders.h"
#include "support/states_fixture.h"

namespace kestra::Pelmore::DecoHouse {
namespace {

// Runs the decor screen against the small test catalogue, with a room whose anchor places a copy
// of the current variant. A test writes the save or clicks a card, then compares three things: the
// card's buttons, the save, and what stands at the anchor. Card, Click and ShownInRoom are the
// shared ways to reach them.
class DecorCards : public ::testing::Test {
  protected:
    void SetUp() override {
        world.Build([this] {
            engine::LifecycleHold hold;
            auto& dm = engine::CreateGameObject("DataManager").AddComponent<DataManager>();
            dm.DataDeco = testing::SmallDecorCatalogue();
            engine::GameObject& templates = engine::CreateGameObject("Templates");
            for (size_t r = 0; r < dm.DataDeco.listItemDeco.size(); ++r) {
                // One row per room and one template per variant, in catalogue order, so
                // decorTemplates[r][v] belongs to listItemDeco[r].listDeco[v]. The name carries
                // both indices: room 0, variant 1 is "Deco01", which lets a test tell from the
                // name which variant was placed.
                std::vector<engine::GameObject*> row;
                for (size_t v = 0; v < dm.DataDeco.listItemDeco[r].listDeco.size(); ++v) {
                    engine::GameObject& t = engine::CreateGameObject(
                        "Deco" + std::to_string(r) + std::to_string(v), &templates.transform());
                    t.AddComponent<engine::MeshRenderer>();
                    t.SetActive(false);
                    row.push_back(&t);
                }
                dm.decorTemplates.push_back(row);
            }
            engine::CreateGameObject("UIController").AddComponent<UIController>();
            constant = &engine::CreateGameObject("Constant").AddComponent<Constant>();
            engine::Canvas& canvas = scenes::BuildStatesCanvas("Canvas");
            deco = &scenes::BuildDecorScreen(canvas);
            scenes::BuildDecorRoom(nullptr);
        });
        // The anchor gets its first frames here, while the save has no current variant, so each
        // test starts with nothing placed in the room.
        world.Frames(2);
        anchor0 = engine::FindObject("Anchor0");
    }

    // Finds a card by its position among the active ones, counted from 0. Hidden cards stay in the
    // list for reuse and are skipped, so Card(2) is the third card shown, not necessarily the
    // third child.
    ItemUIDeco& Card(int number) {
        int seen = 0;
        for (engine::Transform* child : deco->tfContent->children()) {
            if (!child->gameObject().activeSelf()) continue;
            if (seen++ == number) return *child->gameObject().GetComponent<ItemUIDeco>();
        }
        ADD_FAILURE() << "no card " << number;
        // ADD_FAILURE records the failure without leaving the function, so a reference still has
        // to be returned; the first child serves, shown or not.
        return *deco->tfContent->children().front()->gameObject().GetComponent<ItemUIDeco>();
    }
    static void Click(engine::GameObject* control) {
        control->GetComponent<engine::Button>()->onClick.Invoke();
    }
    // The name of the template whose copy stands shown at the anchor, or "" for none.
    std::string ShownInRoom() const {
        // Names of all active children are joined, so an old object left standing beside the new
        // one would read "Deco01(Clone)Deco00(Clone)" and fail the comparison.
        std::string name;
        for (engine::Transform* child : anchor0->transform().children()) {
            if (child->gameObject().activeSelf()) name += child->gameObject().name();
        }
        return name;
    }

    testing::TestWorld world;
    UIDecoController* deco = nullptr;
    Constant* constant = nullptr;
    engine::GameObject* anchor0 = nullptr;
};

TEST_F(DecorCards, ButtonsFollowOwnershipTypeAndTheCurrentVariant) {
    EXPECT_EQ(ShownInRoom(), "");
    ItemUIDeco& gem = Card(0);
    ItemUIDeco& ads = Card(2);
    EXPECT_TRUE(gem.btnBuy->activeSelf());
    EXPECT_FALSE(gem.btnBuybyAds->activeSelf());
    EXPECT_FALSE(gem.btnSelect->activeSelf());
    EXPECT_EQ(gem.txtPrice->text, "10");
    EXPECT_EQ(gem.txtUnlock->text, "1级解锁");  // a Chinese-language player's save
    EXPECT_EQ(gem.txtIncome->text, "+1");
    EXPECT_FALSE(ads.btnBuy->activeSelf());
    EXPECT_TRUE(ads.btnBuybyAds->activeSelf());
    EXPECT_EQ(ads.txtAds->text, "0/3");
    EXPECT_EQ(ads.txtIncome->text, "+0.25");
    // Each price shows what it is paid in, beside the amount.
    const auto mark = [](engine::GameObject* button) -> std::string {
        for (engine::Image* image : button->GetComponentsInChildren<engine::Image>(true)) {
            // The search also returns the button's own background image, which is passed over
            // here; the first child image with a sprite is the currency mark.
            if (&image->gameObject() != button && !image->sprite.empty()) return image->sprite;
        }
        return "";
    };
    EXPECT_EQ(mark(gem.btnBuy), "icon_gem");
    EXPECT_EQ(mark(ads.btnBuybyAds), "icon_ads");

    PlayerPrefSave::UnlockDeco(0, 0);
    PlayerPrefSave::UnlockDeco(0, 1);
    PlayerPrefSave::SetDecoCurrent(0, 1);
    // The lines above write straight to the save, which the cards are not told about; listing the
    // room again redraws them from it.
    deco->BtnSelectDeco(0);
    EXPECT_FALSE(Card(0).btnBuy->activeSelf());
    EXPECT_TRUE(Card(0).btnSelect->activeSelf());
    EXPECT_FALSE(Card(0).btnUsing->activeSelf());
    EXPECT_TRUE(Card(1).btnUsing->activeSelf());

    // Selecting swaps the marks and the object in the room.
    Click(Card(0).btnSelect);
    EXPECT_TRUE(Card(0).btnUsing->activeSelf());
    EXPECT_TRUE(Card(1).btnSelect->activeSelf());
    EXPECT_EQ(PlayerPrefSave::GetDecoCurrent(0), 0);
    EXPECT_EQ(ShownInRoom(), "Deco00(Clone)");
}

TEST_F(DecorCards, BuyingWithExactlyThePriceLeavesNoGemsAndReplacesTheRoomObject) {
    PlayerPrefSave::UnlockDeco(0, 1);
    PlayerPrefSave::SetDecoCurrent(0, 1);
    deco->BtnSelectDeco(0);
    world.Frames(1);
    // Exactly the price of variant 0, which is 10: the purchase must accept an equal balance and
    // leave 0.
    PlayerPrefSave::SetGem(10);
    // The anchor rebuilds from the saved current variant.
    EXPECT_EQ(ShownInRoom(), "");  // it placed nothing on its first frame (nothing was current)
    // Variant 1 is already current in the save, but the room is still empty. Running its select
    // handler makes the anchor build it, so the purchase below has an object to replace.
    Click(Card(1).btnSelect);
    EXPECT_EQ(ShownInRoom(), "Deco01(Clone)");

    Click(Card(0).btnBuy);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 0);
    EXPECT_TRUE(PlayerPrefSave::CheckOwnDeco(0, 0));
    EXPECT_EQ(PlayerPrefSave::GetDecoCurrent(0), 0);
    EXPECT_EQ(PlayerPrefSave::GetTimeSaveIdleDeco(0, 0), PlayerPrefSave::NowText());
    EXPECT_TRUE(Card(0).btnUsing->activeSelf());
    EXPECT_FALSE(Card(0).btnBuy->activeSelf());
    EXPECT_TRUE(Card(1).btnSelect->activeSelf());
    EXPECT_EQ(ShownInRoom(), "Deco00(Clone)");
}

TEST_F(DecorCards, TooFewGemsChargeAndSaveNothing) {
    // Half a gem short of the price of 10. Gems are fractional, so a comparison that rounded the
    // balance up would let this purchase through.
    PlayerPrefSave::SetGem(9.5);
    Click(Card(0).btnBuy);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 9.5);
    EXPECT_FALSE(PlayerPrefSave::CheckOwnDeco(0, 0));
    // -1 is the reading when no variant of the room is current.
    EXPECT_EQ(PlayerPrefSave::GetDecoCurrent(0), -1);
}

TEST_F(DecorCards, AnAdsVariantNeedsThreeVideosAndARepeatedSuccessCountsNoMore) {
    // Each click is answered with a success before it returns, so the count can be read on the
    // next line. The third one unlocks the variant and makes it current, as a gem purchase does.
    ItemUIDeco& ads = Card(2);
    Click(ads.btnBuybyAds);
    EXPECT_EQ(ads.txtAds->text, "1/3");
    EXPECT_FALSE(PlayerPrefSave::CheckOwnDeco(0, 2));
    Click(ads.btnBuybyAds);
    EXPECT_EQ(ads.txtAds->text, "2/3");
    EXPECT_FALSE(PlayerPrefSave::CheckOwnDeco(0, 2));
    Click(ads.btnBuybyAds);
    EXPECT_TRUE(PlayerPrefSave::CheckOwnDeco(0, 2));
    EXPECT_EQ(PlayerPrefSave::GetDecoCurrent(0), 2);
    EXPECT_TRUE(ads.btnUsing->activeSelf());
    EXPECT_FALSE(ads.btnBuybyAds->activeSelf());
    EXPECT_EQ(ShownInRoom(), "Deco02(Clone)");
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 5);  // videos cost no gems

    // The host reports the last video's success again later: the income clock must not restart.
    world.MoveClock(600);
    // Read after the clock has moved ten minutes past the purchase, so a stamp written again by
    // the repeated success would differ from this one.
    const std::string accrualStart = PlayerPrefSave::GetTimeSaveIdleDeco(0, 2);
    constant->RunRewardEvent();
    EXPECT_EQ(PlayerPrefSave::GetTimeSaveIdleDeco(0, 2), accrualStart);
    EXPECT_EQ(PlayerPrefSave::GetAdsDeco(0, 2), 3);
}

TEST_F(DecorCards, AVideoThatEndsAfterTheCardWasReboundCountsForItsOwnVariant) {
    // On a device the video ends later; by then the card may list another room.
    constant->isTest = false;
    // Variant 2 of room 0. The click stores a reward callback, which the test runs a second time
    // once the screen lists room 1.
    ItemUIDeco& ads = Card(2);
    Click(ads.btnBuybyAds);
    EXPECT_EQ(PlayerPrefSave::GetAdsDeco(0, 2), 1);  // off device the answer comes at once
    deco->BtnSelectDeco(1);
    constant->RunRewardEvent();
    // The count goes from 1 to 2 for the variant that was clicked. A callback that looked up the
    // card's room only when it ran would miss this entry.
    EXPECT_EQ(PlayerPrefSave::GetAdsDeco(0, 2), 2);
    EXPECT_EQ(PlayerPrefSave::GetAdsDeco(1, 0), 0);
    // The price of 5 belongs to room 1: the late success has not put room 0 back on the card.
    EXPECT_EQ(Card(0).txtPrice->text, "5");
}

}  // namespace
}  // namespace kestra::Pelmore::DecoHouse
