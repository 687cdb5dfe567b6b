// The decor screen's idle income: accrual in 32-bit floats, the six-hour cap, claims and tabs.
#include <gtest/gtest.h>

#include <string>

#include "core/currency_manager.h"
#include "core/data_manager.h"
#include "core/game_state_manager.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "decor/item_ui_deco.h"
#include "decor/ui_deco_controller.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "scenes/states_builders.h"
#include "support/states_fixture.h"

namespace kestra::Pelmore::DecoHouse {
namespace {

// Checks how the decor screen turns elapsed wall-clock time into gems, and how a claim moves them
// into the save. The base pays 0.025 gems a minute from the last claim, and an owned variant adds
// its own rate from its own start time, both inside a window of six hours. The amount in deco->gem
// is refreshed by a one-second timer, so a test moves the clock first and then advances the world.
// A claim pays that amount and restarts the stored times.
constexpr double kHour = 3600;

class IdleIncome : public ::testing::Test {
  protected:
    void SetUp() override {
        // The panel's texts as an English-language player reads them.
        LocalizationManager::GetInstance().setLang("en");
        world.Build([this] {
            engine::LifecycleHold hold;
            auto& dm = engine::CreateGameObject("DataManager").AddComponent<DataManager>();
            dm.DataDeco = testing::SmallDecorCatalogue();
            engine::CreateGameObject("UIController").AddComponent<UIController>();
            engine::Canvas& canvas = scenes::BuildStatesCanvas("Canvas");
            deco = &scenes::BuildDecorScreen(canvas);
        });
        world.Frames(2);
        // The first start wrote the claim time: 5 gems, nothing accrued.
        gemsAtStart = PlayerPrefSave::Gem();
    }
    // Moves the wall clock and lets the 1 s timer recompute.
    void Wait(double seconds) {
        world.MoveClock(seconds);
        world.Advance(1.0);
    }

    testing::TestWorld world;
    UIDecoController* deco = nullptr;
    // Claims are checked as a difference from this balance, so the tests do not depend on the
    // starting gems.
    double gemsAtStart = 0;
};

TEST_F(IdleIncome, ThreeHoursWithNoDecorPayHalfTheCap) {
    Wait(3 * kHour);
    // 180 minutes x 0.025 = 4.5. One extra second would add about 0.0004 and fail the match, so
    // Advance must not move the wall clock.
    EXPECT_FLOAT_EQ(deco->gem, 4.5f);
    EXPECT_EQ(deco->txtRewardGem->text, "Reward: 4.5");
    EXPECT_EQ(deco->txtIncome->text, "(0.025/min)");
    EXPECT_EQ(deco->txtTimeIdle->text, CurrencyManager::ConvertTime(static_cast<int>(3 * kHour)));
    // 10800 s of the 21600 s cap.
    EXPECT_FLOAT_EQ(deco->imgFillIdle->fillAmount(), 0.5f);
}

TEST_F(IdleIncome, SevenHoursWithNoDecorStopAtTheCap) {
    Wait(7 * kHour);
    // Uncapped, 420 minutes would pay 10.5. The cap counts 360 minutes, and 360 x 0.025 = 9.
    EXPECT_FLOAT_EQ(deco->gem, 9.0f);
    EXPECT_EQ(deco->txtRewardGem->text, "Reward: 9");
    EXPECT_EQ(deco->txtTimeIdle->text, "MAX");
    EXPECT_EQ(deco->imgFillIdle->fillAmount(), 1.0f);
}

TEST_F(IdleIncome, AVariantBoughtAfterAnHourAccruesOnlyInsideTheCap) {
    world.MoveClock(kHour);
    PlayerPrefSave::UnlockDeco(0, 0);  // idleGem 1
    // The variant's clock starts an hour after the base clock. The cap still ends six hours after
    // the base start, which leaves the variant five hours and not six.
    PlayerPrefSave::SetTimeIdleDeco(0, 0);
    Wait(6 * kHour);
    // 9 for the base, (21600 - 3600) x 1 / 60 = 300 for the variant.
    EXPECT_FLOAT_EQ(deco->gem, 309.0f);
    EXPECT_EQ(deco->txtRewardGem->text, "Reward: 309");
    EXPECT_EQ(deco->txtIncome->text, "(1.025/min)");
}

TEST_F(IdleIncome, TwoClaimsInOneSecondPayOnceAndRestartTheClocks) {
    PlayerPrefSave::UnlockDeco(0, 0);
    PlayerPrefSave::SetTimeIdleDeco(0, 0);
    Wait(2 * kHour);
    // Copied before the claims, since claiming changes deco->gem. Two hours at 1.025 a minute come
    // to about 123.
    const float owed = deco->gem;
    ASSERT_GT(owed, 100.0f);
    deco->ClaimRewardIdle();
    // No timer tick runs between the two calls, so the first claim itself must clear what is owed.
    deco->ClaimRewardIdle();
    // The tolerance allows for an amount accrued in 32-bit floats being added to a double balance.
    EXPECT_NEAR(PlayerPrefSave::Gem(), gemsAtStart + owed, 0.01);
    EXPECT_EQ(PlayerPrefSave::TimeTotalIdleDeco(), PlayerPrefSave::NowText());
    EXPECT_EQ(PlayerPrefSave::GetTimeSaveIdleDeco(0, 0), PlayerPrefSave::NowText());
    world.Advance(1.0);
    EXPECT_EQ(deco->gem, 0.0f);
    deco->ClaimRewardIdle();
    EXPECT_NEAR(PlayerPrefSave::Gem(), gemsAtStart + owed, 0.01);
}

TEST_F(IdleIncome, AClockSetBackOwesNothingInsteadOfTakingGems) {
    world.MoveClock(-2 * kHour);
    world.Advance(1.0);
    // Without a floor at zero, -120 minutes x 0.025 would give -3, and the claim would take gems
    // away.
    EXPECT_EQ(deco->gem, 0.0f);
    deco->ClaimRewardIdle();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), gemsAtStart);
}

// Dates in the save that no clock of this century wrote: the reward stays within the cap, the
// base 9 gems and each variant's six hours (idleGem 1: 360).
TEST_F(IdleIncome, AYearOneDateInTheSavePaysNoMoreThanTheCap) {
    const struct {
        const char* claim;    // "" keeps the first start's claim time
        const char* variant;  // decor 0, variant 0 (idleGem 1)
        double wait;
        float gem;
    } cases[] = {
        {"01/01/0001 00:00:00", nullptr, 0, 9.0f},
        // The variant accrues since the claim an hour ago, not since year 1.
        {"", "01/01/0001 00:00:00", kHour, 1.5f + 60.0f},
        {"01/01/0001 00:00:00", "01/01/0001 00:00:00", 0, 9.0f + 360.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.claim) + " / " + (c.variant != nullptr ? c.variant : "none"));
        if (*c.claim != '\0') PlayerPrefSave::SetTimeTotalIdleDeco(c.claim);
        if (c.variant != nullptr) {
            PlayerPrefSave::UnlockDeco(0, 0);
            world.store().SetString("TimeIdleDeco0number0", c.variant);
        }
        Wait(c.wait);
        EXPECT_FLOAT_EQ(deco->gem, c.gem);
        deco->ClaimRewardIdle();
        world.store().DeleteKey("OwnDeco0number0");
        world.store().DeleteKey("TimeIdleDeco0number0");
        Wait(0);
    }
}

// Forward past the cap, back before the claim, buy, forward again: the variant bought while the
// clock was behind counts from the claim at the most, and the claim pays at most its cap.
TEST_F(IdleIncome, AClockMovedBackAndForthAroundAPurchasePaysNoMoreThanTheCap) {
    Wait(7 * kHour);
    EXPECT_FLOAT_EQ(deco->gem, 9.0f);
    Wait(-14 * kHour);
    EXPECT_FLOAT_EQ(deco->gem, 0.0f);
    PlayerPrefSave::UnlockDeco(0, 0);
    PlayerPrefSave::SetTimeIdleDeco(0, 0);
    Wait(15 * kHour);
    EXPECT_FLOAT_EQ(deco->gem, 9.0f + 360.0f);
    deco->ClaimRewardIdle();
    EXPECT_NEAR(PlayerPrefSave::Gem(), gemsAtStart + 369.0, 0.01);
}

// A claim while the clock is behind pays nothing and leaves the claim time where it was, so the
// time the clock ran backwards is not paid out once the clock is put right.
TEST_F(IdleIncome, AClaimWithTheClockSetBackKeepsTheLastClaimTime) {
    Wait(kHour);
    deco->ClaimRewardIdle();
    const std::string claimed = PlayerPrefSave::TimeTotalIdleDeco();
    const double gems = PlayerPrefSave::Gem();
    Wait(-5 * kHour);
    deco->ClaimRewardIdle();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), gems);
    EXPECT_EQ(PlayerPrefSave::TimeTotalIdleDeco(), claimed);
    Wait(5 * kHour);
    EXPECT_FLOAT_EQ(deco->gem, 0.0f);
    Wait(kHour);
    EXPECT_FLOAT_EQ(deco->gem, 1.5f);
}

TEST(RewardText, RoundsToThreeDecimalsHalvesToEvenInThePlayersLanguage) {
    testing::TestWorld world;
    LocalizationManager::GetInstance().setLang("zh");
    EXPECT_EQ(UIDecoController::RewardText(4.5f), "奖励: 4.5");
    LocalizationManager::GetInstance().setLang("vi");
    EXPECT_EQ(UIDecoController::RewardText(4.5f), "Thưởng: 4.5");
    LocalizationManager::GetInstance().setLang("en");
    EXPECT_EQ(UIDecoController::RewardText(4.5f), "Reward: 4.5");
    EXPECT_EQ(UIDecoController::RewardText(0.0125f), "Reward: 0.013");  // just above a half
    EXPECT_EQ(UIDecoController::RewardText(0.0625f), "Reward: 0.062");  // exact half, to even
    EXPECT_EQ(UIDecoController::RewardText(0.0f), "Reward: 0");
}

TEST_F(IdleIncome, ATabListsItsRoomAndMarksOnlyItsOwnTab) {
    deco->BtnSelectDeco(1);
    EXPECT_EQ(deco->txtTitle->text, "Room1");
    int shown = 0;
    for (engine::Transform* card : deco->tfContent->children())
        shown += card->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    for (int i = 0; i < UIDecoController::kTabCount; ++i) {
        // A tab mark is shown or hidden by its scale, 1 or 0, so the active flag would say nothing
        // here.
        EXPECT_EQ(deco->btnSelect[static_cast<size_t>(i)]->localScale().x, i == 1 ? 1.0f : 0.0f);
        EXPECT_EQ(deco->btnUnSelect[static_cast<size_t>(i)]->localScale().x, i == 1 ? 0.0f : 1.0f);
    }
    deco->BtnSelectDeco(0);
    shown = 0;
    for (engine::Transform* card : deco->tfContent->children())
        shown += card->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    // Reused cards: the pool gave back the hidden one rather than making a fourth.
    EXPECT_EQ(deco->tfContent->childCount(), 3);
}

// A card drawn locked before a level-up opens at the next visit to the decor house, on the room
// the player left it on.
TEST_F(IdleIncome, EveryEntryRedrawsTheLockStatesOfTheRoomShown) {
    engine::CreateGameObject("GameStateManager").AddComponent<GameStateManager>();
    world.Frames(1);
    ASSERT_NE(GameStateManager::Instance, nullptr);
    auto& rooms = DataManager::instance->DataDeco.listItemDeco;
    rooms[0].listDeco[1].levelUnlock = 4;
    rooms[2].listDeco[0].levelUnlock = 4;
    PlayerPrefSave::SetLevelCurrent(1);
    // The shown card at `index` of the room listed.
    auto lockOf = [this](int index) {
        for (engine::Transform* card : deco->tfContent->children()) {
            auto* item = card->gameObject().GetComponent<ItemUIDeco>();
            if (card->gameObject().activeSelf() && item->number == index)
                return item->objLock->activeSelf();
        }
        ADD_FAILURE() << "no card " << index;
        return false;
    };
    for (int room : {0, 2}) {
        SCOPED_TRACE(room);
        const int card = room == 0 ? 1 : 0;
        deco->BtnSelectDeco(room);
        EXPECT_TRUE(lockOf(card));
        GameStateManager::SceneFarm();
        world.Frames(2);
        PlayerPrefSave::SetLevelCurrent(4);  // levels gained on the farm
        GameStateManager::SceneDecoRoom();
        world.Frames(2);
        EXPECT_EQ(deco->txtTitle->text,
                  LocalizationManager::Name(rooms[static_cast<size_t>(room)].name));
        EXPECT_FALSE(lockOf(card)) << "the card stayed locked";
        PlayerPrefSave::SetLevelCurrent(1);
    }
}

}  // namespace
}  // namespace kestra::Pelmore::DecoHouse
