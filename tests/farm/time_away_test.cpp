// Every kind of timed farm object against the ways time passes without it ticking: a quit right
// after a countdown starts, a stay in the background, a clock set back. Fields, pens and
// machines take the time away off their countdowns, once; trees resume their saved time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "farm/animal_controller.h"
#include "farm/field_controller.h"
#include "farm/item_on_field.h"
#include "farm/machine_controller.h"
#include "farm/tree_controller.h"
#include "scenes/farm_a_builders.h"
#include "scenes/farm_b_builders.h"
#include "support/farm_b_fixture.h"

namespace kestra {
namespace {

using engine::Vector3;
using testing::FarmBWorld;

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
    std::function<void(FarmBWorld&, BaseFarm&)> start;
    std::function<bool(BaseFarm&)> counting;
};

const Kind kKinds[] = {
    {"crop field of wheat", 30.0f, true, false,
     [] {
         CropFieldSettings s;
         s.position = kFieldAt;
         return &BuildCropField(nullptr, s);
     },
     [](FarmBWorld& w, BaseFarm& obj) {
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
         AnimalPenSettings s;
         s.position = kPenAt;
         return &BuildAnimalPen(nullptr, s);
     },
     [](FarmBWorld& w, BaseFarm& obj) {
         w.WaitZonesOpen();
         PlayerPrefSave::ChangeTotalProduct(kProductWheat, 3);
         static_cast<AnimalController&>(obj).FeedAnimal();
     },
     [](BaseFarm& obj) {
         return static_cast<AnimalController&>(obj).status == StatusAnimal::grow;
     }},
    {"apple tree", 180.0f, false, false,
     [] {
         FruitTreeSettings s;
         s.position = kTreeAt;
         s.idProduct = kApple;
         return &BuildFruitTree(nullptr, s);
     },
     // A new tree starts growing on its first frame.
     [](FarmBWorld&, BaseFarm&) {},
     [](BaseFarm& obj) {
         return static_cast<TreeController&>(obj).statusTree == StatusTree::growing;
     }},
    {"bakery", 60.0f, true, true,
     [] {
         MachineSettings s;
         s.position = kMachineAt;
         return &BuildMachine(nullptr, s);
     },
     [](FarmBWorld& w, BaseFarm& obj) {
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
    void Background(double away) {
        w.world().Pause(true);
        w.world().MoveClock(away);
        w.world().Pause(false);
    }
    bool Counting() { return kind_.counting(*obj); }
    // What a restart or a resume should leave of `left` seconds after `away` seconds away.
    float After(float left, float away) const { return kind_.takesTimeAway ? left - away : left; }

    FarmBWorld w;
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

}  // namespace
}  // namespace kestra
