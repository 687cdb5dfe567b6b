// Every kind of timed farm object against the ways time passes without it ticking: a quit right
// after a countdown starts, a stay in the background, a clock set back. Fields, pens and
// machines take the time away off their countdowns, once; trees resume their saved time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/event_id.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "farm/animal_controller.h"
#include "farm/field_controller.h"
#include "farm/item_on_field.h"
#include "farm/item_ui_machine.h"
#include "farm/machine_controller.h"
#include "farm/tree_controller.h"
#include "farm/ui_machine.h"
#include "scenes/field_tree_builders.h"
#include "scenes/pen_machine_builders.h"
#include "support/kept_at_events.h"
#include "support/pen_machine_fixture.h"

namespace kestra {
namespace {

using engine::Vector3;
using testing::PenMachineWorld;

constexpr int kApple = 5;  // 180 s
const Vector3 kFieldAt{0.0f, 0.0f, 0.0f};
const Vector3 kPenAt{10.0f, 0.0f, 14.0f};
const Vector3 kTreeAt{-12.0f, 0.0f, 30.0f};
const Vector3 kMachineAt{-12.0f, 0.0f, 20.0f};

// One kind of timed object: how it is built (again after each restart), how its countdown is
// started as a player starts it, and whether it is still in the state that countdown ends.
struct Kind {
    const char* name;
    float full;  // the countdown a start gives, in seconds
    bool takesTimeAway;
    bool loadsLater;  // machines load their save 1.5 s after their first frame
    std::function<BaseFarm*()> build;
    std::function<void(PenMachineWorld&, BaseFarm&)> start;
    std::function<bool(BaseFarm&)> counting;
};

const Kind kKinds[] = {
    {"crop field of wheat", 30.0f, true, false,
     [] {
         scenes::CropFieldSettings s;
         s.position = kFieldAt;
         return &scenes::BuildCropField(nullptr, s);
     },
     [](PenMachineWorld& w, BaseFarm& obj) {
         auto& field = static_cast<FieldController&>(obj);
         w.farm.MoveFarmer(kFieldAt + Vector3(0, 0, -2.3f));
         ASSERT_TRUE(w.farm.Press(AllActionPlayer::Seed));
         for (ItemOnField* plot : field.ListItemOnField)
             w.farm.MoveFarmer(plot->transform().position());
         w.farm.SendFarmerAway();
     },
     [](BaseFarm& obj) {
         return static_cast<FieldController&>(obj).currentStatus == StatusField::growing;
     }},
    {"hen house", 120.0f, true, false,
     [] {
         scenes::AnimalPenSettings s;
         s.position = kPenAt;
         return &scenes::BuildAnimalPen(nullptr, s);
     },
     [](PenMachineWorld& w, BaseFarm& obj) {
         w.WaitZonesOpen();
         PlayerPrefSave::ChangeTotalProduct(kProductWheat, 3);
         static_cast<AnimalController&>(obj).FeedAnimal();
     },
     [](BaseFarm& obj) {
         return static_cast<AnimalController&>(obj).status == StatusAnimal::grow;
     }},
    {"apple tree", 180.0f, false, false,
     [] {
         scenes::FruitTreeSettings s;
         s.position = kTreeAt;
         s.idProduct = kApple;
         return &scenes::BuildFruitTree(nullptr, s);
     },
     // A new tree starts growing on its first frame.
     [](PenMachineWorld&, BaseFarm&) {},
     [](BaseFarm& obj) {
         return static_cast<TreeController&>(obj).statusTree == StatusTree::growing;
     }},
    {"bakery", 60.0f, true, true,
     [] {
         scenes::MachineSettings s;
         s.position = kMachineAt;
         return &scenes::BuildMachine(nullptr, s);
     },
     [](PenMachineWorld& w, BaseFarm& obj) {
         w.WaitZonesOpen();
         PlayerPrefSave::ChangeTotalProduct(kProductWheat, 3);
         static_cast<MachineController&>(obj).GetMaterialAndProduce(0);
     },
     [](BaseFarm& obj) {
         return static_cast<MachineController&>(obj).listProduce[0].status ==
                StatusMachine::inProduce;
     }},
};

// One kind on a farm past the tutorial, where every countdown takes its product's full time.
class Bench {
  public:
    explicit Bench(const Kind& kind) : kind_(kind) {
        PlayerPrefSave::SetIdMissionCurrent(5);
        w.Build([this] { obj = kind_.build(); });
    }
    void StartCountdown() {
        kind_.start(w, *obj);
        ASSERT_TRUE(kind_.counting(*obj));
        ASSERT_FLOAT_EQ(obj->time, kind_.full);
    }
    // Closed for `away` seconds of wall clock, then started again and loaded.
    void RestartAfter(double away) {
        w.RestartAfter(away);
        if (kind_.loadsLater) w.world().Advance(1.55);
    }
    // Killed (no pause, no quit), then started again `away` seconds later.
    void KillAndRestartAfter(double away) {
        w.KillAndRestartAfter(away);
        if (kind_.loadsLater) w.world().Advance(1.55);
    }
    void Background(double away) {
        w.world().Pause(true);
        w.world().MoveClock(away);
        w.world().Pause(false);
    }
    bool Counting() { return kind_.counting(*obj); }
    // What a restart or a resume should leave of `left` seconds after `away` seconds away.
    float After(float left, float away) const { return kind_.takesTimeAway ? left - away : left; }

    PenMachineWorld w;
    BaseFarm* obj = nullptr;

  private:
    const Kind& kind_;
};

TEST(TimeAway, AQuitBeforeTheFirstTickKeepsTheWholeCountdown) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto b = std::make_unique<Bench>(kind);
        ASSERT_NO_FATAL_FAILURE(b->StartCountdown());
        b->RestartAfter(10.0);
        EXPECT_TRUE(b->Counting());
        EXPECT_FLOAT_EQ(b->obj->time, b->After(kind.full, 10.0f));
    }
}

TEST(TimeAway, BackFromTheBackgroundTheTimeAwayCountsOnce) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto b = std::make_unique<Bench>(kind);
        ASSERT_NO_FATAL_FAILURE(b->StartCountdown());
        b->w.world().Advance(5.0);
        const float left = b->After(kind.full - 5.0f, 20.0f);
        b->Background(20.0);
        EXPECT_FLOAT_EQ(b->obj->time, left);
        // A second resume without a pause brings nothing more.
        b->w.world().Pause(false);
        EXPECT_FLOAT_EQ(b->obj->time, left);
        // Nor does the next start: the time was saved with the resume.
        b->RestartAfter(0.0);
        EXPECT_FLOAT_EQ(b->obj->time, left);

        // A window that kept running while it had no focus ticked all along: nothing extra.
        b->w.world().Pause(true);
        b->w.world().Advance(3.0);
        b->w.world().MoveClock(3.0);
        b->w.world().Pause(false);
        EXPECT_FLOAT_EQ(b->obj->time, left - 3.0f);

        // Longer away than the countdown has left: done at the resume, as at a restart.
        b->Background(1000.0);
        EXPECT_EQ(b->Counting(), !kind.takesTimeAway);
    }
}

TEST(TimeAway, AClockSetBackNeverLengthensACountdown) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto b = std::make_unique<Bench>(kind);
        ASSERT_NO_FATAL_FAILURE(b->StartCountdown());
        b->w.world().Advance(5.0);
        b->RestartAfter(-3600.0);
        EXPECT_TRUE(b->Counting());
        EXPECT_FLOAT_EQ(b->obj->time, kind.full - 5.0f);
        b->Background(-86400.0);
        EXPECT_FLOAT_EQ(b->obj->time, kind.full - 5.0f);
    }
}

// A remaining time longer than the whole countdown (left in saves by a clock that was set back
// before this was mended) resumes with the full time.
TEST(TimeAway, ASavedTimeBeyondTheFullCountdownResumesWithTheFullTime) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto b = std::make_unique<Bench>(kind);
        ASSERT_NO_FATAL_FAILURE(b->StartCountdown());
        const char* key = kind.takesTimeAway ? "TimeCooldown" : "timeGrow";
        b->obj->SaveFollowPosition(key, kind.full + 86400.0f);
        b->RestartAfter(0.0);
        EXPECT_TRUE(b->Counting());
        EXPECT_FLOAT_EQ(b->obj->time, kind.full);
    }
}

// A speed-up of each kind as the player takes it on a running countdown (the farmer walks into
// the zone and presses the offer), and the gems it changes.
struct SpeedUp {
    const char* name;
    double gemChange;
    std::function<bool(PenMachineWorld&, BaseFarm&)> take;
};

std::function<bool(PenMachineWorld&, BaseFarm&)> PressAt(Vector3 zone, AllActionPlayer button) {
    return [zone, button](PenMachineWorld& w, BaseFarm&) {
        w.farm.MoveFarmer(zone);
        return w.farm.Press(button);
    };
}

// In the order of kKinds. Prices: 30 s of wheat, 120 s of eggs, 180 s of apples and 60 s of
// bread all cost one gem per whole minute left, at least one.
const SpeedUp kSpeedUps[][2] = {
    {{"gems", -1.0, PressAt(kFieldAt + Vector3(0, 0, -2.3f), AllActionPlayer::Water)},
     {"video", 0.0, PressAt(kFieldAt + Vector3(0, 0, -2.3f), AllActionPlayer::HarvestAds)}},
    {{"gems", -1.0, PressAt(kPenAt, AllActionPlayer::ReduceTimeAnimalGem)},
     // The pen's video also gives ten times the price.
     {"video", 10.0, PressAt(kPenAt, AllActionPlayer::ReduceTimeAnimalAds)}},
    {{"gems", -2.0, PressAt(kTreeAt + Vector3(0, 0, -1.5f), AllActionPlayer::ReduceTimeFruitGem)},
     {"video", 0.0, PressAt(kTreeAt + Vector3(0, 0, -1.5f), AllActionPlayer::ReduceTimeFruitAds)}},
    {{"gems", -1.0,
      [](PenMachineWorld& w, BaseFarm&) {
          PlayerPrefSave::SetLevelCurrent(7);  // the panel's bread row unlocked
          w.farm.MoveFarmer(kMachineAt + Vector3(0, 0, -3.5f));
          w.world().Advance(0.11);  // the row's refresh prices the running slot
          ItemUIMachine* row = w.machinePanel->ListProduce[0];
          if (row->gemReduce == 0) return false;
          row->btnUseGem->onClick.Invoke();
          return true;
      }},
     // Machines have no video; a control bound to UseGem does the same.
     {"UseGem", 0.0,
      [](PenMachineWorld&, BaseFarm& machine) {
          static_cast<MachineController&>(machine).UseGem();
          return true;
      }}},
};

TEST(TimeAway, ASpeedUpAndItsGemsReachTheSaveTogether) {
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        const Kind& kind = kKinds[k];
        for (const SpeedUp& speedUp : kSpeedUps[k]) {
            SCOPED_TRACE(std::string(kind.name) + ", " + speedUp.name);
            auto b = std::make_unique<Bench>(kind);
            ASSERT_NO_FATAL_FAILURE(b->StartCountdown());
            b->w.world().Advance(2.0);
            PlayerPrefSave::SetGem(10);
            const std::string timeKey =
                b->obj->KeyFollowPosition(kind.takesTimeAway ? "TimeCooldown" : "timeGrow");
            const std::string gems = DoubleText(10.0 + speedUp.gemChange);
            {
                testing::KeptAtEvents kept(b->w.world().store(), {"Gem", timeKey},
                                           {EventID::OnChangeGem});
                ASSERT_TRUE(speedUp.take(b->w, *b->obj));
                // A second press before the tick pays nothing more.
                if (speedUp.gemChange < 0.0) speedUp.take(b->w, *b->obj);
                // What a kill at any moment leaves: all of the speed-up or none of it.
                if (speedUp.gemChange != 0.0) {
                    EXPECT_TRUE(kept.Whole());
                }
                EXPECT_EQ(kept.Now(), "Gem=" + gems + " " + timeKey + "=1");
            }
            // Killed right after it: the next start finishes within the second.
            b->KillAndRestartAfter(0.0);
            b->w.world().Advance(1.0);
            EXPECT_FALSE(b->Counting());
            EXPECT_EQ(PlayerPrefSave::Gem(), 10.0 + speedUp.gemChange);
        }
    }
}

// Game time and the wall clock moving together, as in play.
void PlayWithTheClock(PenMachineWorld& w, double seconds) {
    constexpr double kStep = 0.05;
    for (double t = 0.0; t < seconds - 1e-9; t += kStep) {
        w.world().Advance(kStep);
        w.world().MoveClock(kStep);
    }
}

// Played with the wall clock going along, then killed: no pause, no quit. The next start counts
// the time away from the exit time the farm wrote a few seconds before the kill: not from the
// start before (which counted the whole session twice), and not from nothing (which lost the
// time away).
TEST(TimeAway, AKillGainsAtMostTheExitTimeBeat) {
    constexpr double kPlay = 12.0;
    constexpr double kAway = 7.0;
    for (const Kind& kind : kKinds) {
        if (!kind.takesTimeAway) continue;
        SCOPED_TRACE(kind.name);
        for (const bool quitBefore : {false, true}) {
            SCOPED_TRACE(quitBefore ? "after a quit" : "on a new save");
            auto b = std::make_unique<Bench>(kind);
            ASSERT_NO_FATAL_FAILURE(b->StartCountdown());
            if (quitBefore) b->RestartAfter(0.0);
            const float left = b->obj->time;
            PlayWithTheClock(b->w, kPlay);
            b->KillAndRestartAfter(kAway);
            ASSERT_TRUE(b->Counting());
            const float played = static_cast<float>(kPlay + kAway);
            EXPECT_LE(b->obj->time, left - played);
            EXPECT_GE(b->obj->time,
                      left - played - static_cast<float>(UIController::kExitTimeBeat));
        }
    }
}

// The clock set back an hour, played on for a while, then put right: the hour was counted
// before it was set back, and the time played meanwhile was counted by the ticks, so only the
// time really away counts, over a restart and over a stay in the background.
TEST(TimeAway, AClockSetBackPlayedOnAndPutRightCountsNoHourTwice) {
    constexpr double kBack = 3600.0;
    constexpr int kPlay = 6;
    constexpr double kAway = 4.0;
    for (const Kind& kind : kKinds) {
        if (!kind.takesTimeAway) continue;
        SCOPED_TRACE(kind.name);
        for (const bool background : {false, true}) {
            SCOPED_TRACE(background ? "in the background" : "over a restart");
            auto b = std::make_unique<Bench>(kind);
            ASSERT_NO_FATAL_FAILURE(b->StartCountdown());
            b->RestartAfter(0.0);
            const float left = b->obj->time;
            if (background) {
                b->Background(-kBack);
            } else {
                b->w.RestartAfter(-kBack);
                // The machine's wait for its save, with the clock going along as it does.
                if (kind.loadsLater) PlayWithTheClock(b->w, 1.55);
            }
            ASSERT_FLOAT_EQ(b->obj->time, left) << "time that ran backwards counts as none";
            PlayWithTheClock(b->w, kPlay);
            // Put right, the clock is now kPlay seconds past the moment it was set back.
            if (background) {
                b->Background(kBack + kAway);
            } else {
                b->RestartAfter(kBack + kAway);
            }
            ASSERT_TRUE(b->Counting());
            EXPECT_FLOAT_EQ(b->obj->time, left - static_cast<float>(kPlay + kAway));
        }
    }
}

}  // namespace
}  // namespace kestra
