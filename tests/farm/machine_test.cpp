// Production machines played through the farm world: paying materials, the queue, harvests,
// and the time away spent on the running slot and down the queue at load.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "engine/anim/animator.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "farm/machine_controller.h"
#include "scenes/pen_machine_builders.h"
#include "support/kept_at_events.h"
#include "support/pen_machine_fixture.h"

namespace kestra {
namespace {

using testing::KeptAtEvents;
using testing::PenMachineWorld;

const engine::Vector3 kMachineAt{-12.0f, 0.0f, 20.0f};
// The zone lies in front of the counter (towards -z).
const engine::Vector3 kZone{-12.0f, 0.0f, 16.5f};
constexpr int kCheese = 11;
constexpr int kPopcorn = 15;

// One machine on the farm: bread from 3 wheat, cheese from 2 milk and 1 wheat, popcorn from
// nothing.
struct MachineBench {
    void Start(int mission, std::function<void()> before = {}) {
        w.Build([this, mission, before] {
            PlayerPrefSave::SetIdMissionCurrent(mission);
            if (before) before();
            scenes::MachineSettings s;
            s.position = kMachineAt;
            s.slots = {{kProductBread, {{kProductWheat, 3}}},
                       {kCheese, {{kProductMilk, 2}, {kProductWheat, 1}}},
                       {kPopcorn, {}}};
            machine = &scenes::BuildMachine(nullptr, s);
        });
    }
    StatusMachine Slot(int i) const { return machine->listProduce[static_cast<size_t>(i)].status; }
    std::string Saved(int i) const {
        return machine->GetValueStringFollowPosition("statusProduct" + std::to_string(i), "");
    }

    PenMachineWorld w;
    MachineController* machine = nullptr;
};

class MachineTest : public ::testing::Test {
  protected:
    void Start(int mission, std::function<void()> before = {}) { b->Start(mission, before); }
    StatusMachine Slot(int i) const { return b->Slot(i); }
    std::string Saved(int i) const { return b->Saved(i); }
    // A fresh farm on a fresh save (the old one goes first: one world at a time).
    void Fresh() {
        b.reset();
        b = std::make_unique<MachineBench>();
    }

    std::unique_ptr<MachineBench> b = std::make_unique<MachineBench>();
    PenMachineWorld& w = b->w;
    MachineController*& machine = b->machine;
};

TEST_F(MachineTest, ZoneOpensThePanelOnlyAfterTheSavedStateIsLoaded) {
    Start(0);
    w.farm.MoveFarmer(kZone);
    EXPECT_TRUE(w.machineOpens.empty());
    w.farm.SendFarmerAway();
    w.WaitZonesOpen();
    w.farm.MoveFarmer(kZone);
    ASSERT_EQ(w.machineOpens.size(), 1u);
    EXPECT_EQ(w.machineOpens[0], machine);
    w.farm.SendFarmerAway();
    EXPECT_EQ(w.machineOpens.size(), 1u);
}

TEST_F(MachineTest, QueueOfThreeSlotsRunsInOrderAndEachHarvestGivesOneUnit) {
    Start(0);
    w.WaitZonesOpen();
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 10);
    PlayerPrefSave::ChangeTotalProduct(kProductMilk, 5);

    machine->GetMaterialAndProduce(0);
    machine->GetMaterialAndProduce(1);
    machine->GetMaterialAndProduce(2);
    EXPECT_EQ(Slot(0), StatusMachine::inProduce);
    EXPECT_EQ(Slot(1), StatusMachine::wait);
    EXPECT_EQ(Slot(2), StatusMachine::wait);
    EXPECT_EQ(Saved(1), "wait");
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), 6);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductMilk), 3);
    EXPECT_EQ(w.farm.MissionCount(4), 1);
    EXPECT_TRUE(machine->objFx->activeSelf());
    EXPECT_TRUE(machine->objTimer->activeSelf());
    EXPECT_EQ(machine->anim->state(), "produce");
    // The display shows the full production time even while the mission makes it 2 s.
    EXPECT_FLOAT_EQ(machine->listProduce[0].timeCD, 60.0f);
    EXPECT_FLOAT_EQ(machine->time, 2.0f);

    w.world().Advance(2.0);
    EXPECT_EQ(Slot(0), StatusMachine::harvest);
    EXPECT_EQ(Slot(1), StatusMachine::inProduce);
    EXPECT_EQ(w.farm.MissionCount(4), 2);
    ASSERT_NE(machine->listProduce[0].objProduct, nullptr);
    EXPECT_EQ(machine->listProduce[0].objProduct->transform().parent(), machine->listPosProduct[0]);

    w.world().Advance(4.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Slot(i), StatusMachine::harvest) << i;
    EXPECT_FALSE(machine->isProducing);
    EXPECT_FALSE(machine->objFx->activeSelf());
    EXPECT_FALSE(machine->objTimer->activeSelf());
    EXPECT_EQ(machine->anim->state(), "idle");
    EXPECT_EQ(w.farm.MissionCount(4), 3);

    w.farm.ClearRecords();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* model = machine->listProduce[static_cast<size_t>(i)].objProduct;
        machine->Harvest(i);
        EXPECT_FALSE(model->activeSelf());
        EXPECT_EQ(machine->listProduce[static_cast<size_t>(i)].objProduct, nullptr);
        EXPECT_EQ(Saved(i), "none");
    }
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductBread), 1);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kCheese), 1);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kPopcorn), 1);
    EXPECT_EQ(w.farm.exp, (std::vector<float>{6.0f, 10.0f, 5.0f}));
    EXPECT_EQ(w.farm.MissionCount(5), 3);
}

TEST_F(MachineTest, ShortMaterialReportsTheFirstShortfallAndTakesNothing) {
    Start(0);
    w.WaitZonesOpen();
    PlayerPrefSave::ChangeTotalProduct(kProductMilk, 1);
    machine->GetMaterialAndProduce(1);
    ASSERT_EQ(w.buyRequests.size(), 1u);
    EXPECT_EQ(w.buyRequests[0].idProduct, kProductMilk);
    EXPECT_EQ(w.buyRequests[0].count, 1);
    EXPECT_FALSE(static_cast<bool>(w.buyRequests[0].actionBuyComplete));
    EXPECT_EQ(machine->idProductMissing, kProductMilk);
    EXPECT_EQ(machine->totalProductMissing, 1);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductMilk), 1);
    EXPECT_EQ(Slot(1), StatusMachine::none);
    EXPECT_EQ(w.farm.MissionCount(4), 0);
}

TEST_F(MachineTest, FromMissionFiveProductionTakesTheProductsTime) {
    Start(5);
    w.WaitZonesOpen();
    machine->GetMaterialAndProduce(2);
    EXPECT_FLOAT_EQ(machine->time, 90.0f);
    machine->UseGem();
    w.world().Advance(1.0);
    EXPECT_EQ(Slot(2), StatusMachine::harvest);
}

// Saved slot states and remaining time written as a closed game would have left them; the
// game is then started `away` seconds later.
struct SavedMachine {
    std::vector<std::string> slots;
    float cooldown = 0;
    double away = 0;
};

class MachineLoadTest : public MachineTest {
  protected:
    // Times of 10, 30 and 60 s for the three slots' products.
    void StartWithShortTimes(int mission) {
        Start(mission, [] {
            auto& list = DataManager::instance->dataProduct.listProduct;
            list[kProductBread].timeProduce = 10.0f;
            list[kCheese].timeProduce = 30.0f;
            list[kPopcorn].timeProduce = 60.0f;
        });
    }
    void LoadAfter(const SavedMachine& saved) {
        StartWithShortTimes(0);
        for (size_t i = 0; i < saved.slots.size(); ++i)
            b->machine->SaveFollowPosition("statusProduct" + std::to_string(i), saved.slots[i]);
        b->machine->SaveFollowPosition("TimeCooldown", saved.cooldown);
        b->w.RestartAfter(saved.away);
        b->w.WaitZonesOpen();
    }
};

TEST_F(MachineLoadTest, TimeAwayIsSpentOnTheRunningSlotThenDownTheQueue) {
    // Running slot 10 s left, waiting slots of 30 and 60 s, 50 s away: 40 left after the
    // running one, 10 after the first waiting one, the second starts with 50 s.
    LoadAfter({{"inProduce", "wait", "wait"}, 10.0f, 50.0});
    EXPECT_EQ(Slot(0), StatusMachine::harvest);
    EXPECT_EQ(Slot(1), StatusMachine::harvest);
    EXPECT_EQ(Slot(2), StatusMachine::inProduce);
    EXPECT_FLOAT_EQ(machine->time, 50.0f);
    EXPECT_TRUE(machine->isProducing);
    EXPECT_EQ(Saved(0), "harvest");
    EXPECT_EQ(Saved(1), "harvest");
    EXPECT_NE(machine->listProduce[0].objProduct, nullptr);
    EXPECT_NE(machine->listProduce[1].objProduct, nullptr);
    EXPECT_EQ(machine->listProduce[2].objProduct, nullptr);
    // An offline restart is no new production for the missions.
    EXPECT_EQ(w.farm.MissionCount(4), 0);
}

TEST_F(MachineLoadTest, EqualTimesRestartRatherThanFinish) {
    struct Case {
        SavedMachine saved;
        StatusMachine slot0;
        StatusMachine slot1;
    };
    const Case cases[] = {
        // Saved 8 s, 8 s away: a countdown of 0 that completes at the first tick.
        {{{"inProduce"}, 8.0f, 8.0}, StatusMachine::inProduce, StatusMachine::none},
        {{{"inProduce"}, 8.0f, 9.0}, StatusMachine::harvest, StatusMachine::none},
        // A waiting slot whose time equals what is left starts with 0 s to go.
        {{{"inProduce", "wait"}, 5.0f, 35.0}, StatusMachine::harvest, StatusMachine::inProduce},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.away);
        Fresh();
        LoadAfter(c.saved);
        EXPECT_EQ(Slot(0), c.slot0);
        EXPECT_EQ(Slot(1), c.slot1);
        if (c.slot0 == StatusMachine::inProduce || c.slot1 == StatusMachine::inProduce) {
            EXPECT_FLOAT_EQ(b->machine->time, 0.0f);
            b->w.world().Advance(1.0);
            EXPECT_EQ(Slot(c.slot0 == StatusMachine::inProduce ? 0 : 1), StatusMachine::harvest);
        }
    }
}

TEST_F(MachineLoadTest, TheSlotSavedAsRunningKeepsTheSavedCountdownWhereverItStands) {
    struct Case {
        SavedMachine saved;
        int runs;    // the slot on the countdown after the load
        float left;  // its time left
        int other;   // the other slot
        StatusMachine otherStatus;
    };
    const Case cases[] = {
        // Slot 1 was running when the player queued slot 0 again after harvesting it.
        {{{"wait", "inProduce"}, 25.0f, 10.0}, 1, 15.0f, 0, StatusMachine::wait},
        // The time away finishes it and goes on into the waiting slot, earlier in slot order.
        {{{"wait", "inProduce"}, 5.0f, 12.0}, 0, 3.0f, 1, StatusMachine::harvest},
        // Saved with no running slot (an older game could save the running one as waiting):
        // the first waiting slot has the countdown.
        {{{"wait", "wait"}, 8.0f, 3.0}, 0, 5.0f, 1, StatusMachine::wait},
        // Two saved as running: the first keeps the countdown, the other queues again.
        {{{"inProduce", "inProduce"}, 8.0f, 3.0}, 0, 5.0f, 1, StatusMachine::wait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.slots[0] + " " + c.saved.slots[1] + " away " +
                     std::to_string(c.saved.away));
        Fresh();
        LoadAfter(c.saved);
        EXPECT_EQ(Slot(c.runs), StatusMachine::inProduce);
        EXPECT_FLOAT_EQ(b->machine->time, c.left);
        EXPECT_EQ(Slot(c.other), c.otherStatus);
        EXPECT_EQ(Saved(c.other), EnumToName(kStatusMachineNames, c.otherStatus));
        // The one waiting starts when the running one is done.
        b->w.world().Advance(static_cast<double>(c.left));
        EXPECT_EQ(Slot(c.runs), StatusMachine::harvest);
        if (c.otherStatus == StatusMachine::wait) {
            EXPECT_EQ(Slot(c.other), StatusMachine::inProduce);
        }
    }
}

// The same as played: a cheese running, the bread harvested and queued again behind it, the game
// closed for a while. The cheese goes on from where it was, the bread waits its turn.
TEST_F(MachineLoadTest, ASlotQueuedAgainBehindTheRunningOneLosesNoRunningTimeAcrossARestart) {
    StartWithShortTimes(5);
    w.WaitZonesOpen();
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 10);
    PlayerPrefSave::ChangeTotalProduct(kProductMilk, 5);
    machine->GetMaterialAndProduce(0);
    machine->GetMaterialAndProduce(1);
    w.world().Advance(10.0);
    ASSERT_EQ(Slot(0), StatusMachine::harvest);
    machine->Harvest(0);
    w.world().Advance(5.0);
    ASSERT_FLOAT_EQ(machine->time, 25.0f);
    machine->GetMaterialAndProduce(0);
    ASSERT_EQ(Slot(0), StatusMachine::wait);

    w.RestartAfter(4.0);
    w.WaitZonesOpen();
    EXPECT_EQ(Slot(1), StatusMachine::inProduce);
    EXPECT_FLOAT_EQ(machine->time, 21.0f);
    EXPECT_EQ(Slot(0), StatusMachine::wait);
    w.world().Advance(21.0);
    EXPECT_EQ(Slot(1), StatusMachine::harvest);
    EXPECT_EQ(Slot(0), StatusMachine::inProduce);
    EXPECT_FLOAT_EQ(machine->time, 10.0f);
}

// Back from the background the machine spends the time away as a start does: on the running
// slot, then down the queue; the products finished meanwhile stand on their shelves.
TEST_F(MachineLoadTest, BackFromTheBackgroundTheTimeAwayRunsDownTheQueue) {
    StartWithShortTimes(5);
    w.WaitZonesOpen();
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 10);
    PlayerPrefSave::ChangeTotalProduct(kProductMilk, 5);
    for (int i = 0; i < 3; ++i)
        machine->GetMaterialAndProduce(i);
    w.world().Advance(3.0);
    ASSERT_FLOAT_EQ(machine->time, 7.0f);
    w.farm.ClearRecords();

    // 50 s away: 7 finish the bread, 30 the cheese, the popcorn has 60 - 13 = 47 to go.
    w.world().Pause(true);
    w.world().MoveClock(50.0);
    w.world().Pause(false);
    EXPECT_EQ(Slot(0), StatusMachine::harvest);
    EXPECT_EQ(Slot(1), StatusMachine::harvest);
    EXPECT_EQ(Slot(2), StatusMachine::inProduce);
    EXPECT_EQ(Saved(1), "harvest");
    EXPECT_FLOAT_EQ(machine->time, 47.0f);
    EXPECT_NE(machine->listProduce[0].objProduct, nullptr);
    EXPECT_NE(machine->listProduce[1].objProduct, nullptr);
    EXPECT_EQ(w.farm.MissionCount(4), 0);
    w.world().Advance(1.0);
    EXPECT_FLOAT_EQ(machine->GetValueFloatFollowPosition("TimeCooldown", 0), 46.0f);

    // Long enough for the rest: the machine stands idle with three products.
    w.world().Pause(true);
    w.world().MoveClock(600.0);
    w.world().Pause(false);
    EXPECT_EQ(Slot(2), StatusMachine::harvest);
    EXPECT_NE(machine->listProduce[2].objProduct, nullptr);
    EXPECT_FALSE(machine->isProducing);
    EXPECT_FALSE(machine->CountdownRunning());
    EXPECT_FALSE(machine->objTimer->activeSelf());
    EXPECT_EQ(machine->anim->state(), "idle");
    engine::GameObject* first = machine->listProduce[0].objProduct;
    machine->Harvest(0);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductBread), 1);
}

TEST_F(MachineLoadTest, UnreadableSavedStatusReadsAsFree) {
    LoadAfter({{"baking", "harvest"}, 0.0f, 0.0});
    EXPECT_EQ(Slot(0), StatusMachine::none);
    EXPECT_EQ(Slot(1), StatusMachine::harvest);
    EXPECT_NE(machine->listProduce[1].objProduct, nullptr);
}

// Killed at any moment of paying for a slot or collecting one, the game leaves the materials
// with the slot that uses them, and the slot emptied with the unit it gave.
TEST_F(MachineTest, PayingAndCollectingReachTheSaveAllAtOnce) {
    Start(0);
    w.WaitZonesOpen();
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 10);
    const std::string slot = PositionKey("statusProduct0", kMachineAt.x, kMachineAt.z);
    const std::vector<EventID> events{EventID::OnChangeProduct, EventID::OnChangeExp,
                                      EventID::OnUpdateMission};
    {
        KeptAtEvents kept(w.world().store(), {"TotalProduct0", slot}, events);
        machine->GetMaterialAndProduce(0);
        EXPECT_TRUE(kept.Whole());
    }
    w.world().Advance(2.5);
    ASSERT_EQ(Slot(0), StatusMachine::harvest);
    KeptAtEvents kept(w.world().store(), {"TotalProduct10", slot}, events);
    machine->Harvest(0);
    EXPECT_TRUE(kept.Whole());
}

}  // namespace
}  // namespace kestra
