// The treasure chest, the gem and gold reward popups and the gem shop.
#include <gtest/gtest.h>

#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/character_controller.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "presentation/effect_manager.h"
#include "scenes/presentation_builders.h"
#include "support/hud_fixture.h"
#include "ui/base_ui.h"
#include "ui/chest_on_map.h"
#include "ui/ui_gem_shop.h"
#include "ui/ui_reward_gem.h"
#include "ui/ui_reward_gold.h"

namespace kestra::testing {
namespace {

using engine::Vector3;

// Moves the farmer to and from the chest, posts reward events and presses shop buttons, then reads
// the saved gems and gold and the animated transforms. Time moves only when a test advances the
// world, so the waits are chosen to land in the middle of an animation or after its end. Open()
// goes by the canvas group's interactable flag, which changes at once while the alpha may still be
// fading, and it needs a BaseUI on the component's own object.
bool Open(engine::Component* c) {
    return c->gameObject().GetComponent<BaseUI>()->canvasGroup->interactable;
}

class Chest : public ::testing::Test {
  protected:
    HudWorld hud;
    ChestOnMap* chest = nullptr;
    // Called by each test rather than from SetUp, so that a test can save the level before the
    // chest exists.
    void Build() {
        hud.Build([this] {
            hud.farmer->AddComponent<engine::CharacterController>();
            // Starts well away from the chest, so the first walk to it is a real arrival.
            hud.farmer->transform().SetPosition(Vector3(30, 0, 30));
            chest = &scenes::BuildChest(nullptr, Vector3(0, 0, 0), *hud.data.FindLook(kLookChest));
        });
    }
    // Jumps straight to the spot; the frames that follow give the chest time to notice the arrival
    // or departure.
    void Walk(const Vector3& to) {
        hud.farmer->transform().SetPosition(to);
        hud.world.Frames(3);
    }
};

TEST_F(Chest, ShowsFromLevelFiveOn) {
    Build();
    // Levels 4 and 5 stand on either side of the limit. No level-up event is posted, so one frame
    // alone must bring the scale up to date.
    for (int level : {1, 4, 5, 12}) {
        PlayerPrefSave::SetLevelCurrent(level);
        hud.world.Frames(1);
        const float expected = level < 5 ? 0.0f : 1.0f;
        EXPECT_EQ(chest->transform().localScale(), Vector3(expected, expected, expected)) << level;
    }
}

TEST_F(Chest, EveryVisitOpensTheLidAndOffersTheGemsAgain) {
    PlayerPrefSave::SetLevelCurrent(5);
    Build();
    hud.world.Frames(1);
    for (int visit = 0; visit < 2; ++visit) {
        Walk(Vector3(0, 0, 0));
        EXPECT_TRUE(Open(hud.rewards.gem)) << visit;
        // Long enough for the lid and the swelling to finish, so the end pose is compared and not
        // a point on the way.
        hud.world.Advance(0.6);
        EXPECT_NEAR(chest->chestLid->localEulerAngles().x, -90.0f, 0.5f);
        EXPECT_NEAR(chest->chest->localScale().x, chest->originScale.x * 1.15f, 1e-3f);
        // Closed by hand, so that on the second visit an open popup can only come from that visit.
        hud.rewards.gem->gameObject().GetComponent<BaseUI>()->HidePopup(false);
        Walk(Vector3(30, 0, 30));
        hud.world.Advance(0.6);
        EXPECT_NEAR(chest->chestLid->localEulerAngles().x, 0.0f, 0.5f);
        EXPECT_NEAR(chest->chest->localScale().x, chest->originScale.x, 1e-3f);
    }
}

TEST_F(Chest, TheIdleAnimationReturnsToTheCapturedPose) {
    PlayerPrefSave::SetLevelCurrent(5);
    Build();
    // Catches the chest in the air during its idle jump; one second later it must be back in the
    // captured pose, or small errors would add up with each repeat.
    hud.world.Advance(5.2);
    EXPECT_GT(chest->chest->localPosition().y, chest->originPos.y + 0.5f);
    hud.world.Advance(1.0);
    EXPECT_NEAR(chest->chest->localPosition().y, chest->originPos.y, 1e-3f);
    EXPECT_NEAR(chest->chest->localScale().x, chest->originScale.x, 1e-3f);
    EXPECT_NEAR(chest->chest->localEulerAngles().z, chest->originAngle.z, 1e-3f);
}

class Rewards : public ::testing::Test {
  protected:
    // The HUD is built before the test body runs, so a level set in a test reaches popups that
    // already exist.
    void SetUp() override { hud.Build(); }
    HudWorld hud;
};

TEST_F(Rewards, GemPopupPaysTwentyOnAWatchedVideoAndAlwaysShowsPlusTwenty) {
    UIRewardGem& gem = *hud.rewards.gem;
    engine::GameObject& chestSpot = engine::CreateGameObject("Chest");
    hud.Post(EventID::OnRewardGem, &chestSpot.transform());
    EXPECT_TRUE(Open(&gem));
    EXPECT_EQ(gem.txtGem->text, "+20");
    EXPECT_EQ(gem.title->text, "奖励");
    EXPECT_EQ(gem.btnAdsText->text, "免费获得");
    // Closed without a video: nothing paid.
    const double gems = PlayerPrefSave::Gem();
    gem.gameObject().GetComponent<BaseUI>()->HidePopup(true);
    EXPECT_EQ(PlayerPrefSave::Gem(), gems);
    // Spoils the label so that the next show has to write it again; otherwise the old text would
    // satisfy the check.
    gem.txtGem->text = "changed";
    hud.Post(EventID::OnRewardGem, &chestSpot.transform());
    EXPECT_EQ(gem.txtGem->text, "+20");
    // The test host completes every video at once.
    gem.ButtonAds();
    EXPECT_EQ(PlayerPrefSave::Gem(), gems + 20);
    EXPECT_FALSE(Open(&gem));
}

TEST_F(Rewards, GoldPopupOffersLevelTimes250AndStaysOpenUntilTheVideoEnds) {
    PlayerPrefSave::SetLevelCurrent(3);
    UIRewardGold& gold = *hud.rewards.gold;
    hud.Post(EventID::OnRewardGold);
    EXPECT_TRUE(Open(&gold));
    // The amount is worked out when the popup is asked for, since the level was saved after the
    // build: 3 * 250 = 750.
    EXPECT_FLOAT_EQ(gold.gold, 750.0f);
    EXPECT_EQ(gold.txtGold->text, "750");
    const double before = PlayerPrefSave::Gold();
    gold.ButtonAds();
    EXPECT_EQ(PlayerPrefSave::Gold(), before + 750);
    EXPECT_FALSE(Open(&gold));
}

TEST_F(Rewards, TheButtonBouncesEveryThreeAndAHalfSecondsUntilClosed) {
    UIRewardGold& gold = *hud.rewards.gold;
    hud.Post(EventID::OnRewardGold);
    // The first bounce starts after 3.5 seconds, and 0.45 more lands near its peak.
    hud.world.Advance(3.5 + 0.45);
    EXPECT_GT(gold.btnAds->localScale().x, 1.05f);
    hud.world.Advance(0.6);
    EXPECT_NEAR(gold.btnAds->localScale().x, 1.0f, 1e-3f);
    // Closing stops the timer (the close button runs the hide callbacks).
    gold.gameObject()
        .transform()
        .Find("Panel/BtnClose")
        ->gameObject()
        .GetComponent<engine::Button>()
        ->onClick.Invoke();
    hud.world.Advance(4.0);
    EXPECT_NEAR(gold.btnAds->localScale().x, 1.0f, 1e-3f);
}

TEST_F(Rewards, GemPacksAddTheirGemsAtOnce) {
    // Indexed by pack id. The balance is read anew before each purchase because the packs add up
    // over the loop.
    const int expected[] = {300, 640, 1260, 2000};
    for (int id = 0; id < 4; ++id) {
        const double before = PlayerPrefSave::Gem();
        hud.shop->BtnBuyIap(id);
        EXPECT_EQ(PlayerPrefSave::Gem(), before + expected[id]) << id;
        EXPECT_FALSE(hud.shop->panelWait->activeSelf());
    }
    // An unknown pack adds nothing and leaves no wait panel over the shop.
    const double before = PlayerPrefSave::Gem();
    hud.shop->BtnBuyIap(7);
    EXPECT_EQ(PlayerPrefSave::Gem(), before);
    EXPECT_FALSE(hud.shop->panelWait->activeSelf());
}

// Builds its own world because the effect manager has to be created under the canvas during the
// build.
TEST(GemShop, TheLargestPackStartsAGemStreamOfThirtyFive) {
    HudWorld hud;
    EffectManager* effects = nullptr;
    hud.Build([&] { effects = &scenes::BuildEffectManager(*hud.canvas); });
    ASSERT_NE(effects->gemFxUI, nullptr);
    auto* stream = effects->gemFxUI->GetComponentInChildren<engine::ParticleSystem>(true);
    ASSERT_NE(stream, nullptr);
    const double before = PlayerPrefSave::Gem();
    hud.shop->BtnBuyIap(3);
    EXPECT_EQ(PlayerPrefSave::Gem(), before + 2000);
    EXPECT_TRUE(stream->isPlaying());
    EXPECT_FLOAT_EQ(stream->emissionRate, 35.0f);
    // A smaller pack must bring the rate down from 35 to 10, so the stream's rate is set on each
    // purchase and not kept from the largest.
    hud.shop->BtnBuyIap(0);
    EXPECT_FLOAT_EQ(stream->emissionRate, 10.0f);
}

TEST_F(Rewards, GemShopPacksTakeTurnsBouncing) {
    hud.shop->Open();
    EXPECT_TRUE(Open(hud.shop));
    // This offset makes every 3.5 second step below land in mid-bounce: 3.95, 7.45 and so on.
    hud.world.Advance(0.45);
    // Five turns over four packs also cover the wrap, since turn 4 is pack 0 again.
    for (int turn = 0; turn < 5; ++turn) {
        hud.world.Advance(3.5);
        // Mid-bounce: this turn's pack is up, the next one waits its turn.
        EXPECT_EQ(hud.shop->id, turn % 4);
        EXPECT_GT(hud.shop->tfAnim[turn % 4]->localScale().x, 1.05f) << turn;
        EXPECT_NEAR(hud.shop->tfAnim[(turn + 1) % 4]->localScale().x, 1.0f, 1e-3f) << turn;
    }
    hud.world.Advance(1.0);
    // The id moves on once a bounce is over, before the next one starts: pack 0 has just finished,
    // so pack 1 is due.
    EXPECT_EQ(hud.shop->id, 1);
}

}  // namespace
}  // namespace kestra::testing
