// Crop fields played as the farmer plays them: sow, grow, speed up, harvest, quit and come back.
#include "farm/field_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/runtime.h"
#include "engine/ui/image.h"
#include "farm/item_on_field.h"
#include "scenes/field_tree_builders.h"
#include "support/field_tree_fixture.h"

namespace kestra {
namespace {

using engine::Vector3;

// Plays one crop field through a simulated farm world: the farmer is moved onto plots, offers on
// the action panel are pressed, and the clock is advanced. Sowing the last plot starts one
// countdown for the whole field, and harvesting the last crop frees it again. Paying gems or
// watching an advertisement cuts the countdown to 1 s. Field state, time left and each plot's flag
// are saved under keys made from a name and a position, so the restart cases can compare live
// fields with stored strings. BuildField has to run before the helpers that read the field,
// because its pointer is null until then.
constexpr int kWheat = 0;  // 30 s, 1 exp
constexpr int kPeach = 7;  // 300 s
const Vector3 kFieldAt{10.0f, 0.0f, 20.0f};

// Each test starts with a new farm and default settings. BuildField fills the settings, and tests
// that need several worlds in turn build their own beside the fixture and reuse only the settings.
class FieldTest : public ::testing::Test {
  protected:
    // A 3×2 field; the mission index decides whether growth is short and offers are made.
    void BuildField(int idProduct, int mission, bool isTut = false,
                    std::vector<bool> plotTut = {}) {
        // Settings and mission have to be in place before Build, since the field reads its saved
        // state and picks its first status while it is being built.
        settings.position = kFieldAt;
        settings.idProduct = idProduct;
        settings.isTut = isTut;
        settings.plotTutorial = std::move(plotTut);
        PlayerPrefSave::SetIdMissionCurrent(mission);
        // The lambda stores the address through this, so when a restart runs the builder again the
        // pointer follows the new field instead of the destroyed one.
        farm.Build([this] { field = &scenes::BuildCropField(nullptr, settings); });
    }

    // Reads the live position of the plot. The index is not checked, so it has to be below
    // Plots().
    Vector3 PlotAt(int i) const {
        return field->ListItemOnField[static_cast<size_t>(i)]->transform().position();
    }
    // Inside the field's zone, clear of every plot.
    Vector3 Edge() const { return kFieldAt + Vector3(0, 0, -2.3f); }
    int Plots() const { return static_cast<int>(field->ListItemOnField.size()); }

    // Visits the first count plots in index order and then steps back to the edge. The farmer ends
    // inside the zone but on no plot, so the panel stays in play and a later move to a plot is a
    // new entry.
    void WalkOverPlots(int count) {
        for (int i = 0; i < count; ++i)
            farm.MoveFarmer(PlotAt(i));
        farm.MoveFarmer(Edge());
    }
    // Reads the model's own active flag. Model 0 is the one seen on a sown plot, model 1 the one
    // seen on a watered or ripe plot.
    bool Shown(int plot, int model) const {
        return field->ListItemOnField[static_cast<size_t>(plot)]
            ->objStatus[static_cast<size_t>(model)]
            ->activeSelf();
    }
    // The key uses x and z but not the height. Passing kFieldAt reads the entry of the field,
    // passing PlotAt(i) the entry of that plot.
    std::string Saved(const std::string& name, const Vector3& at) {
        return farm.world.store().GetString(PositionKey(name, at.x, at.z));
    }

    testing::FieldTreeWorld farm;
    scenes::CropFieldSettings settings;
    // Points into the running world without owning it; a restart replaces the object behind it.
    FieldController* field = nullptr;
};

TEST_F(FieldTest, FullCycleFromFreeThroughGemsAndAdsBackToFree) {
    BuildField(kWheat, 3);
    PlayerPrefSave::SetGem(10);
    ASSERT_EQ(Plots(), 6);
    EXPECT_EQ(field->currentStatus, StatusField::free);

    // Entering a free field offers sowing, alone on the panel, with the crop's picture.
    farm.MoveFarmer(Edge());
    EXPECT_TRUE(field->playerOnField);
    EXPECT_TRUE(farm.player->colliderAction->activeSelf());
    ASSERT_EQ(farm.panel.size(), 1u);
    EXPECT_EQ(farm.panel[0].actionPlayer, AllActionPlayer::Seed);
    EXPECT_EQ(farm.panel[0].icon.name, "wheat");

    ASSERT_TRUE(farm.Press(AllActionPlayer::Seed));
    EXPECT_EQ(farm.player->currentStatusPlayer, StatusPlayer::gieohat);
    WalkOverPlots(5);
    // Five of six plots are sown. Each one already counts for the mission and is saved, but the
    // field itself stays free until the last.
    EXPECT_EQ(field->currentStatus, StatusField::free);
    EXPECT_EQ(farm.MissionCount(0), 5);
    EXPECT_EQ(Saved("StatusItemOnField", PlotAt(0)), "True");

    // The sixth plot starts the growth: close, then the gem and advertisement offers.
    farm.posts.clear();
    farm.MoveFarmer(PlotAt(5));
    EXPECT_EQ(farm.MissionCount(0), 6);
    EXPECT_EQ(field->currentStatus, StatusField::growing);
    EXPECT_EQ(Saved("statusField", kFieldAt), "growing");
    // The posts were cleared just before the last plot, so exactly these three belong to the start
    // of growth, and their order matters: a close arriving after the offers would wipe them.
    ASSERT_EQ(farm.posts.size(), 3u);
    EXPECT_FALSE(farm.posts[0].isShow);
    EXPECT_EQ(farm.posts[1].actionPlayer, AllActionPlayer::Water);
    // 30 s of growth costs one gem. The prices checked in these tests fit whole minutes rounded
    // down, with one gem as the least.
    EXPECT_EQ(farm.posts[1].count, 1);
    EXPECT_EQ(farm.posts[2].actionPlayer, AllActionPlayer::HarvestAds);
    EXPECT_EQ(farm.player->currentStatusPlayer, StatusPlayer::free);
    EXPECT_FLOAT_EQ(field->timeMax, 30.0f);
    EXPECT_TRUE(field->objTimer->activeSelf());
    EXPECT_TRUE(Shown(0, 0));

    farm.world.Advance(5.0);
    // The countdown is written to the save as it runs: 30 s less the 5 s just played leaves 25.
    EXPECT_FLOAT_EQ(
        farm.world.store().GetFloat(PositionKey("TimeCooldown", kFieldAt.x, kFieldAt.z)), 25.0f);
    EXPECT_GT(field->imgTime->fillAmount(), 0.0f);

    // Gems paid: the farmer waters every plot, and the next tick ripens the field.
    farm.MoveFarmer(Edge());
    ASSERT_TRUE(farm.Press(AllActionPlayer::Water));
    // The gem is taken at the press, before any plot is watered: 10 - 1 = 9.
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 9.0);
    EXPECT_EQ(farm.player->currentStatusPlayer, StatusPlayer::tuoinuoc);
    WalkOverPlots(6);
    // The last watered plot cuts the time to 1 s rather than to 0, so ripening still goes through
    // the normal end of the countdown one tick later.
    EXPECT_FLOAT_EQ(field->time, 1.0f);
    EXPECT_EQ(farm.player->currentStatusPlayer, StatusPlayer::free);
    EXPECT_TRUE(Shown(3, 1));
    farm.world.Advance(1.0);
    EXPECT_EQ(field->currentStatus, StatusField::havest);
    EXPECT_FALSE(field->objTimer->activeSelf());
    ASSERT_NE(farm.Offer(AllActionPlayer::Harvest), nullptr);

    // Harvest plot by plot: one unit and one crop's experience each.
    ASSERT_TRUE(farm.Press(AllActionPlayer::Harvest));
    EXPECT_EQ(farm.player->currentStatusPlayer, StatusPlayer::thuhoach);
    // Drops the experience recorded so far, so the six entries compared below come from the
    // harvest alone.
    farm.exp.clear();
    WalkOverPlots(5);
    EXPECT_EQ(field->currentStatus, StatusField::havest);
    // Stock grows with each plot, not at the end: five plots give five units while the field still
    // waits for the sixth.
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kWheat), 5);
    farm.MoveFarmer(PlotAt(5));
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kWheat), 6)
        << "the farmer lingering on a plot takes it once";
    EXPECT_EQ(farm.exp, std::vector<float>(6, 1.0f));
    EXPECT_EQ(farm.MissionCount(1), 6);
    EXPECT_EQ(field->currentStatus, StatusField::free);
    EXPECT_EQ(Saved("statusField", kFieldAt), "free");
    EXPECT_EQ(farm.player->currentStatusPlayer, StatusPlayer::free);
    // The sowing offer comes back as soon as the last crop is taken, without the farmer leaving
    // and entering again.
    ASSERT_NE(farm.Offer(AllActionPlayer::Seed), nullptr);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(field->ListItemOnField[static_cast<size_t>(i)]->onTree);
        // Each plot's own entry has to be cleared as well as the field's, or a restart would find
        // crops on a free field.
        EXPECT_EQ(Saved("StatusItemOnField", PlotAt(i)), "False");
    }

    // Second round, finished by an advertisement.
    ASSERT_TRUE(farm.Press(AllActionPlayer::Seed));
    WalkOverPlots(6);
    ASSERT_EQ(field->currentStatus, StatusField::growing);
    ASSERT_TRUE(farm.Press(AllActionPlayer::HarvestAds));
    // The advertisement shortens the time at once, with no watering walk, and the gems stay at 9.
    EXPECT_FLOAT_EQ(field->time, 1.0f);
    farm.world.Advance(1.0);
    EXPECT_EQ(field->currentStatus, StatusField::havest);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 9.0);

    // Leaving drops the tool and closes the panel.
    farm.SendFarmerAway();
    EXPECT_FALSE(field->playerOnField);
    EXPECT_FALSE(farm.player->colliderAction->activeSelf());
    // The last tool change recorded has to be back to free, or the farmer would carry the field's
    // tool across the farm.
    EXPECT_EQ(farm.tools.back(), StatusPlayer::free);
    EXPECT_TRUE(farm.panel.empty());
}

TEST_F(FieldTest, TooFewGemsChangeNothing) {
    BuildField(kWheat, 3);
    farm.MoveFarmer(Edge());
    farm.Press(AllActionPlayer::Seed);
    WalkOverPlots(6);
    // The gems are removed after sowing, so the offer is still on the panel. The press itself
    // succeeds and the refusal happens in the field's handling of it, before the watering state or
    // the tool changes.
    PlayerPrefSave::SetGem(0);
    ASSERT_TRUE(farm.Press(AllActionPlayer::Water));
    EXPECT_FALSE(field->watering);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 0.0);
    EXPECT_NE(farm.player->currentStatusPlayer, StatusPlayer::tuoinuoc);
}

TEST_F(FieldTest, LeavingEndsWateringButKeepsWateredPlots) {
    // The 300 s crop keeps the countdown far above 1 s for the whole walk, so a shortened time
    // could only come from the watering.
    BuildField(kPeach, 3);
    PlayerPrefSave::SetGem(100);
    farm.MoveFarmer(Edge());
    farm.Press(AllActionPlayer::Seed);
    WalkOverPlots(6);
    farm.Press(AllActionPlayer::Water);
    WalkOverPlots(2);
    farm.SendFarmerAway();
    // Leaving ends the paid watering, while the two plots already done keep their own watered
    // flag.
    EXPECT_FALSE(field->watering);
    farm.MoveFarmer(Edge());
    // Without a new payment the remaining plots stay dry.
    farm.player->ChangeStatus(StatusPlayer::tuoinuoc);
    WalkOverPlots(6);
    EXPECT_TRUE(field->ListItemOnField[0]->isWater);
    EXPECT_TRUE(field->ListItemOnField[1]->isWater);
    // The farmer walked over this plot with the watering tool in hand, so the tool alone is not
    // enough: the field has to be in its paid watering state.
    EXPECT_FALSE(field->ListItemOnField[2]->isWater);
    // Two watered plots out of six do not shorten the growth; that takes the full set.
    EXPECT_GT(field->time, 1.0f);
}

// Paid for, the watering is in the save as the growth it shortens: a second press pays nothing,
// a game killed while the farmer waters finds the growth done, and a farmer who walks off before
// the last plot has ended the watering, so the save holds the growth's real time again.
TEST_F(FieldTest, PaidWateringIsSavedAsTheShortenedGrowthUntilTheFarmerLeaves) {
    BuildField(kPeach, 3);
    PlayerPrefSave::SetGem(100);
    farm.MoveFarmer(Edge());
    farm.Press(AllActionPlayer::Seed);
    WalkOverPlots(6);
    const std::string left = PositionKey("TimeCooldown", kFieldAt.x, kFieldAt.z);
    ASSERT_TRUE(farm.Press(AllActionPlayer::Water));
    // The press is still accepted while watering is under way, but it must not charge again: 100 -
    // 5 = 95, not 90.
    ASSERT_TRUE(farm.Press(AllActionPlayer::Water));
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 95.0);
    WalkOverPlots(2);
    farm.world.Advance(3.0);
    // Save and live field differ on purpose here: the save holds the 1 s already paid for, while
    // the field still counts down from above 290 s. The 3 s played show that the regular saving of
    // the countdown does not overwrite the shortened value.
    EXPECT_FLOAT_EQ(farm.world.store().GetFloat(left), 1.0f);
    EXPECT_GT(field->time, 290.0f);

    farm.SendFarmerAway();
    // Walking away writes the real time back at once, without waiting for the next tick; the 2 s
    // played afterwards check that the ticks keep it so.
    EXPECT_GT(farm.world.store().GetFloat(left), 290.0f);
    farm.world.Advance(2.0);
    EXPECT_GT(farm.world.store().GetFloat(left), 290.0f);

    // Paid again (4 gems for the 4 minutes left), and killed while the farmer waters.
    farm.MoveFarmer(Edge());
    ASSERT_TRUE(farm.Press(AllActionPlayer::Water));
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 91.0);
    WalkOverPlots(1);
    // No time passes between kill and restart, so the field can ripen within the next second only
    // if the 1 s was already in the save.
    farm.KillAndRestartAfter(0.0);
    farm.world.Advance(1.0);
    EXPECT_EQ(field->currentStatus, StatusField::havest);
    // Loading the shortened growth charges nothing more: 95 - 4 = 91 was paid before the kill.
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 91.0);
}

TEST_F(FieldTest, ReenteringPricesTheOfferFromTheTimeLeft) {
    BuildField(kPeach, 3);
    farm.MoveFarmer(Edge());
    farm.Press(AllActionPlayer::Seed);
    WalkOverPlots(6);
    // The price set when growth starts is 300 / 60 = 5.
    EXPECT_EQ(field->gemReduce, 5) << "300 s";
    farm.SendFarmerAway();
    farm.world.Advance(50.0);
    farm.MoveFarmer(Edge());
    ASSERT_NE(farm.Offer(AllActionPlayer::Water), nullptr);
    // Entering again prices the offer anew instead of repeating the 5: about 250 s are left, which
    // is four whole minutes.
    EXPECT_EQ(farm.Offer(AllActionPlayer::Water)->count, 4) << "250 s";
    EXPECT_NE(farm.Offer(AllActionPlayer::HarvestAds), nullptr);
}

TEST_F(FieldTest, GrowthIsShortAndOffersNothingBeforeMissionTwo) {
    const struct {
        int mission;
        float duration;
        bool offers;
    } cases[] = {{0, 2.0f, false}, {1, 2.0f, false}, {2, 30.0f, true}, {5, 30.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mission);
        testing::FieldTreeWorld fresh;
        PlayerPrefSave::SetIdMissionCurrent(c.mission);
        FieldController* f = nullptr;
        fresh.Build([&] { f = &scenes::BuildCropField(nullptr, settings); });
        // The position in the settings is left at its default here, so the walk uses the offset of
        // Edge() from the origin instead of from kFieldAt.
        fresh.MoveFarmer(Vector3(0, 0, -2.3f));
        fresh.Press(AllActionPlayer::Seed);
        for (ItemOnField* item : f->ListItemOnField)
            fresh.MoveFarmer(item->transform().position());
        ASSERT_EQ(f->currentStatus, StatusField::growing);
        EXPECT_FLOAT_EQ(f->timeMax, c.duration);
        EXPECT_EQ(fresh.Offer(AllActionPlayer::Water) != nullptr, c.offers);
        // Re-entering a growing field: the same rule.
        fresh.SendFarmerAway();
        fresh.MoveFarmer(Vector3(0, 0, -2.3f));
        EXPECT_EQ(fresh.Offer(AllActionPlayer::HarvestAds) != nullptr, c.offers);
        // Part of the growth has already run during the walk, so the full duration is more than
        // enough to ripen the field.
        fresh.world.Advance(c.duration);
        EXPECT_EQ(f->currentStatus, StatusField::havest);
    }
}

TEST_F(FieldTest, TutorialFieldStartsRipeWithoutASave) {
    // All six plots carry the tutorial flag, and with nothing saved yet the flags decide what
    // stands on them. The ripe state is saved straight away, before the farmer does anything.
    BuildField(kWheat, 0, true, std::vector<bool>(6, true));
    EXPECT_EQ(field->currentStatus, StatusField::havest);
    EXPECT_EQ(Saved("statusField", kFieldAt), "havest");
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(field->ListItemOnField[static_cast<size_t>(i)]->onTree);
        EXPECT_TRUE(Shown(i, 1));
        EXPECT_FALSE(Shown(i, 0));
    }
    farm.MoveFarmer(Edge());
    ASSERT_TRUE(farm.Press(AllActionPlayer::Harvest));
    WalkOverPlots(6);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kWheat), 6);
    EXPECT_EQ(field->currentStatus, StatusField::free);

    // Once saved, the tutorial flag no longer decides: the emptied field stays empty.
    farm.RestartAfter(10);
    EXPECT_EQ(field->currentStatus, StatusField::free);
    for (ItemOnField* item : field->ListItemOnField)
        EXPECT_FALSE(item->onTree);
}

TEST_F(FieldTest, HarvestOfferWithEveryPlotEmptyFreesTheField) {
    // Only plot 0 starts with a crop, yet the field as a whole counts as ripe.
    BuildField(kWheat, 0, true, {true, false, false, false, false, false});
    ASSERT_EQ(field->currentStatus, StatusField::havest);
    farm.MoveFarmer(Edge());
    farm.Press(AllActionPlayer::Harvest);
    // Accepting the offer looks at the plots first and keeps the state while one of them still has
    // a crop.
    EXPECT_EQ(field->currentStatus, StatusField::havest) << "plot 0 still holds a crop";
    farm.MoveFarmer(PlotAt(3));
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kWheat), 0) << "an empty plot yields nothing";
    farm.MoveFarmer(PlotAt(0));
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kWheat), 1);
    // Taking the only crop is enough to free the field; the five empty plots need no visit.
    EXPECT_EQ(field->currentStatus, StatusField::free);
}

TEST_F(FieldTest, GrowingFieldResumesLessTheTimeAway) {
    const struct {
        double away;
        bool ripe;
        // All cases start from 200 s left, so the expected time is 200 less the time away: 150
        // leaves 50, 199 leaves 1, and 200 leaves nothing, which counts as ripe at load.
        float left;
    } cases[] = {{150, false, 50.0f},
                 {199, false, 1.0f},
                 {200, true, 0},
                 {5000, true, 0},
                 // A clock set back gives no time away and never lengthens the growth.
                 {-60, false, 200.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        testing::FieldTreeWorld f;
        PlayerPrefSave::SetIdMissionCurrent(3);
        settings.idProduct = kPeach;
        FieldController* fc = nullptr;
        f.Build([&] { fc = &scenes::BuildCropField(nullptr, settings); });
        f.MoveFarmer(Vector3(0, 0, -2.3f));
        f.Press(AllActionPlayer::Seed);
        for (ItemOnField* item : fc->ListItemOnField)
            f.MoveFarmer(item->transform().position());
        f.SendFarmerAway();
        // Going frame by frame stops at the first value not above 200, and the assertion below
        // insists on exactly 200, so the cases stay plain subtractions.
        while (fc->time > 200.0f)
            f.world.Frames(1);
        ASSERT_FLOAT_EQ(fc->time, 200.0f);

        f.RestartAfter(c.away);
        ASSERT_NE(fc, nullptr);
        if (c.ripe) {
            EXPECT_EQ(fc->currentStatus, StatusField::havest);
            // A field that ripened while the game was closed must load without a countdown, or it
            // would ripen a second time.
            EXPECT_FALSE(fc->CountdownRunning());
            for (ItemOnField* item : fc->ListItemOnField)
                EXPECT_TRUE(item->objStatus[1]->activeSelf());
        } else {
            EXPECT_EQ(fc->currentStatus, StatusField::growing);
            EXPECT_FLOAT_EQ(fc->time, c.left);
            EXPECT_TRUE(fc->objTimer->activeSelf());
            // The extra 0.1 s carries the clock past the last tick.
            f.world.Advance(static_cast<double>(c.left) + 0.1);
            EXPECT_EQ(fc->currentStatus, StatusField::havest);
            EXPECT_FALSE(fc->objTimer->activeSelf());
        }
        // Harvestable after the restart.
        f.MoveFarmer(Vector3(0, 0, -2.3f));
        ASSERT_TRUE(f.Press(AllActionPlayer::Harvest));
        for (ItemOnField* item : fc->ListItemOnField)
            f.MoveFarmer(item->transform().position());
        // Exactly six in every case: the restart neither loses crops nor adds any, and no stock
        // carries over from the world of the case before.
        EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kPeach), 6);
    }
}

TEST_F(FieldTest, PartlySownFieldComesBackEmpty) {
    BuildField(kWheat, 3);
    farm.MoveFarmer(Edge());
    farm.Press(AllActionPlayer::Seed);
    // Three of six plots leave the field's own state free, though the three plots are saved as
    // sown.
    WalkOverPlots(3);
    ASSERT_EQ(Saved("StatusItemOnField", PlotAt(0)), "True");
    farm.RestartAfter(30);
    EXPECT_EQ(field->currentStatus, StatusField::free);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(field->ListItemOnField[static_cast<size_t>(i)]->onTree);
        EXPECT_FALSE(Shown(i, 0));
        // The load settles this mismatch in favour of the field: the plots are emptied and their
        // entries rewritten, so the next start finds both in agreement.
        EXPECT_EQ(Saved("StatusItemOnField", PlotAt(i)), "False");
    }
}

TEST_F(FieldTest, UnreadableSaveReadsAsDefaults) {
    auto& store = farm.world.store();
    // Written before the field is built, because the status is read during the build. The text
    // matches no status name, so the default applies.
    store.SetString(PositionKey("statusField", kFieldAt.x, kFieldAt.z), "ripe!");
    BuildField(kWheat, 3);
    EXPECT_EQ(field->currentStatus, StatusField::free);
}

TEST_F(FieldTest, FarmStaffSowAndClearWithoutCredit) {
    BuildField(kWheat, 3);
    engine::GameObject* staff = nullptr;
    {
        engine::LifecycleHold hold;
        staff = &engine::CreateGameObject("Staff");
        // Tag, position and collider are all set within the hold, before the first frame runs, and
        // the start position lies well away from the plots.
        staff->SetTag("FarmStaff");
        staff->transform().SetPosition({-40, 0, 40});
        staff->AddComponent<engine::CharacterController>();
    }
    farm.world.Frames(1);
    for (int i = 0; i < 6; ++i) {
        staff->transform().SetPosition(PlotAt(i));
        farm.world.Frames(3);
    }
    EXPECT_EQ(field->currentStatus, StatusField::growing);
    // Staff sowing starts the growth like the farmer's does, but the sowing mission stays at zero.
    EXPECT_EQ(farm.MissionCount(0), 0);
    farm.world.Advance(31);
    ASSERT_EQ(field->currentStatus, StatusField::havest);
    for (int i = 0; i < 6; ++i) {
        // Moving away between plots makes each visit a new entry; after sowing, the worker is
        // still standing on the last plot.
        staff->transform().SetPosition({-40, 0, 40});
        farm.world.Frames(2);
        staff->transform().SetPosition(PlotAt(i));
        farm.world.Frames(2);
    }
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kWheat), 0);
    EXPECT_EQ(field->currentStatus, StatusField::havest) << "staff never change the field's state";
    // The crop is gone although no unit was credited and the field still reads as ripe.
    EXPECT_FALSE(field->ListItemOnField[0]->onTree);
}

}  // namespace
}  // namespace kestra
