// The level-up screen: rewards paid on opening, the cards of the level, and the closing step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player_pref_save.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/system_language.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/language_manager.h"
#include "scenes/presentation_builders.h"
#include "support/hud_fixture.h"
#include "ui/base_ui.h"
#include "ui/ui_level_up.h"

namespace kestra::testing {
namespace {

// What one card shows the player, read back from its live objects. The defaulted equality lets a
// test compare a whole list at once, order included.
struct Card {
    std::string sprite;
    std::string caption;
    bool operator==(const Card&) const = default;
};

class LevelUpScreen : public ::testing::Test {
  protected:
    HudWorld hud;

    // Reaches `level` the way play does: the rule raises the level, then OnLevelUp.
    void LevelUpTo(int level) {
        // Starting one level below with no experience means a single huge gain brings exactly one
        // level up, and the assertion checks that the surplus does not carry further. As this
        // helper returns void, a failed ASSERT leaves the helper but not the test that called it.
        PlayerPrefSave::SetLevelCurrent(level - 1);
        PlayerPrefSave::SetExpCurrent(0);
        hud.Post(EventID::OnChangeExp, 1e6f);
        ASSERT_EQ(PlayerPrefSave::LevelCurrent(), level);
    }
    // Reads the cards in the order the screen dealt them. The child indices follow the card's
    // layout, picture at 0 and caption at 2, so reordering the card's children breaks this helper.
    std::vector<Card> Cards() const {
        std::vector<Card> out;
        for (engine::GameObject* card : hud.levelUp->listTemp) {
            EXPECT_TRUE(card->activeSelf());
            EXPECT_EQ(card->transform().parent(), hud.levelUp->content);
            engine::Transform& t = card->transform();
            out.push_back({t.GetChild(0)->gameObject().GetComponent<engine::Image>()->sprite,
                           t.GetChild(2)->gameObject().GetComponent<engine::Text>()->text});
        }
        return out;
    }
    // Entry 0 is the gold reward, entry 1 the gem reward and entry 2 the template the cards are
    // made from.
    bool Shown(int entry) const { return hud.levelUp->listItemNew[entry]->activeSelf(); }
};

TEST_F(LevelUpScreen, PaysTheRowsRewardsAndListsItsPicturesAndUnlockedProducts) {
    hud.Build();
    const double gold = PlayerPrefSave::Gold();
    const double gem = PlayerPrefSave::Gem();
    engine::Debug::Clear();
    LevelUpTo(3);  // row 3: 60 gold, 1 gem, three pictures; Corn unlocks at 3
    EXPECT_EQ(PlayerPrefSave::Gold(), gold + 60);
    EXPECT_EQ(PlayerPrefSave::Gem(), gem + 1);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));  // the card template stays hidden
    // The entries say what they paid.
    EXPECT_EQ(hud.levelUp->listItemNew[0]->GetComponentInChildren<engine::Text>()->text, "+60");
    EXPECT_EQ(hud.levelUp->listItemNew[1]->GetComponentInChildren<engine::Text>()->text, "+1");
    EXPECT_EQ(hud.levelUp->txtLevel->text, "3");
    // Each of the row's pictures names what opened; then the products, each with its name, in
    // the player's language (a Chinese-language save here).
    const std::vector<Card> expected = {{"order_house", "订单屋"},
                                        {"storage_house", "仓库"},
                                        {"field_plot", "玉米田"},
                                        {hud.data.dataProduct.listProduct[1].icon.name, "玉米"}};
    EXPECT_EQ(Cards(), expected);
    EXPECT_TRUE(engine::Debug::Contains("id:74------------订单屋"));
    EXPECT_TRUE(engine::Debug::Contains("id:78------------玉米田"));
    EXPECT_TRUE(hud.levelUp->popup->canvasGroup->interactable);
}

// A card names what opened at that level in the player's language, never the row's bare "New!".
TEST(LevelUpCards, EachCardNamesWhatOpenedInThePlayersLanguage) {
    std::vector<std::vector<std::string>> seen;
    for (const char* device : {"en_US.UTF-8", "vi_VN.UTF-8"}) {
        SCOPED_TRACE(device);
        engine::SystemLanguage::SetOverride(std::string(device));
        HudWorld hud;
        LanguageManager* language = nullptr;
        hud.Build([&] { language = &scenes::BuildLanguageManager(nullptr, hud.data); });
        ASSERT_EQ(hud.data.dataLevelUp[4].productName, "New!");
        PlayerPrefSave::SetLevelCurrent(3);
        PlayerPrefSave::SetExpCurrent(0);
        hud.Post(EventID::OnChangeExp, 1e6f);
        ASSERT_EQ(PlayerPrefSave::LevelCurrent(), 4);
        // Level 4 opens the customers and the carrot field, and Carrot is its product.
        const std::vector<std::string> expected = {
            language->GetValueLanguage(76), language->GetValueLanguage(79),
            language->GetValueLanguage(hud.data.dataProduct.listProduct[2].idLanguage)};
        std::vector<std::string> captions;
        for (engine::GameObject* card : hud.levelUp->listTemp)
            captions.push_back(
                card->transform().GetChild(2)->gameObject().GetComponent<engine::Text>()->text);
        EXPECT_EQ(captions, expected);
        for (const std::string& caption : captions) {
            EXPECT_FALSE(caption.empty());
            EXPECT_NE(caption, "New!");
        }
        seen.push_back(captions);
    }
    engine::SystemLanguage::SetOverride(std::nullopt);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], seen[1]);  // the language switch reaches the cards
}

TEST_F(LevelUpScreen, ALevelPastTheTableRepeatsTheLastRow) {
    hud.Build();
    const int rows = static_cast<int>(hud.data.dataLevelUp.size());
    const levelUp& last = hud.data.dataLevelUp.back();
    // Two different levels beyond the table must both fall back to its last row. With 10 rows
    // these would be levels 13 and 14. LevelUpTo writes the level below directly, so the levels in
    // between are not played and pay nothing.
    for (int level : {rows + 3, rows + 4}) {
        const double gold = PlayerPrefSave::Gold();
        LevelUpTo(level);
        EXPECT_EQ(PlayerPrefSave::Gold(), gold + last.rewardGold) << level;
        hud.levelUp->HidePopup();
        // Calling back() on an empty vector is undefined, so the test stops here if closing asked
        // for no camera.
        ASSERT_FALSE(hud.cameraNames.empty());
        EXPECT_EQ(hud.cameraNames.back(), last.targetCameraView);
    }
    // One request for each close: opening the screen adds none.
    EXPECT_EQ(hud.cameraNames.size(), 2u);
}

TEST_F(LevelUpScreen, ARowWithoutRewardsOrUnlocksShowsNothing) {
    // Rows are indexed by level, so index 2 is the row that level 2 pays. The edits come before
    // Build, so the screen is built with the emptied row.
    hud.data.dataLevelUp[2].rewardGold = 0;
    hud.data.dataLevelUp[2].rewardGem = 0;
    hud.data.dataLevelUp[2].UINew.clear();
    hud.data.dataLevelUp[2].idName.clear();
    hud.data.dataLevelUp[2].targetCameraView.clear();
    // A product gets a card at exactly the level that unlocks it. Moving these to level 1 leaves
    // nothing to announce at level 2, although they are unlocked by then.
    for (ItemProduct& p : hud.data.dataProduct.listProduct)
        if (p.levelUnlock == 2) p.levelUnlock = 1;
    hud.Build();
    const double gold = PlayerPrefSave::Gold();
    LevelUpTo(2);
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_TRUE(hud.levelUp->listTemp.empty());
    EXPECT_EQ(PlayerPrefSave::Gold(), gold);
    hud.levelUp->HidePopup();
    EXPECT_TRUE(hud.cameraNames.empty());  // no target, no camera request
}

TEST_F(LevelUpScreen, TwoLevelUpsStackTheirCardsAndOneCloseReturnsThemAll) {
    hud.Build();
    LevelUpTo(3);  // 3 pictures and Corn
    LevelUpTo(4);  // 2 pictures and Carrot
    // 3 + 1 cards from level 3 and 2 + 1 from level 4 make 7: a second level up adds to the open
    // list instead of replacing it.
    ASSERT_EQ(hud.levelUp->listTemp.size(), 7u);
    // A copy, because HidePopup empties listTemp. The card objects outlive the close, as they are
    // only switched off for reuse.
    std::vector<engine::GameObject*> cards = hud.levelUp->listTemp;
    hud.levelUp->HidePopup();
    EXPECT_TRUE(hud.levelUp->listTemp.empty());
    for (engine::GameObject* card : cards)
        EXPECT_FALSE(card->activeSelf());
    // Closing once sends one camera request, however many levels were stacked, so level 3's view
    // is skipped.
    ASSERT_EQ(hud.cameraNames.size(), 1u);
    EXPECT_EQ(hud.cameraNames[0], "customer0");  // the row of the level reached
    // The pool hands the same cards out again.
    LevelUpTo(5);
    EXPECT_EQ(hud.levelUp->listTemp[0], cards[0]);
}

TEST_F(LevelUpScreen, TheCloseButtonHidesThePopupAndReturnsTheCards) {
    hud.Build();
    LevelUpTo(3);
    engine::Transform* close = hud.levelUp->transform().Find("Panel/BtnClose");
    ASSERT_NE(close, nullptr);
    // Invoking the click event runs whatever the screen attached to the button, so this also
    // proves the wiring that a direct HidePopup call would bypass.
    close->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(hud.levelUp->listTemp.empty());
    EXPECT_FALSE(hud.levelUp->popup->canvasGroup->interactable);
    EXPECT_EQ(hud.cameraNames, std::vector<std::string>{"OderHouse"});
}

}  // namespace
}  // namespace kestra::testing
