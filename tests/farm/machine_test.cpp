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
#include "scenes/farm_b_builders.h"
#include "support/farm_b_fixture.h"
#include "support/kept_at_events.h"

namespace kestra {
namespace {

using testing::FarmBWorld;
using testing::KeptAtEvents;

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
            MachineSettings s;
            s.position = kMachineAt;
            s.slots = {{kProductBread, {{kProductWheat, 3}}},
                       {kCheese, {{kProductMilk, 2}, {kProductWheat, 1}}},
                       {kPopcorn, {}}};
            machine = &BuildMachine(nullptr, s);
        });
    }
    StatusMachine Slot(int i) const { return machine->listProduce[static_cast<size_t>(i)].status; }
    std::string Saved(int i) const {
        return machine->GetValueStringFollowPosition("statusProduct" + std::to_string(i), "");
    }

    FarmBWorld w;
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
    FarmBWorld& w = b->w;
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
    void LoadAfter(const SavedMachine& saved) {
        Start(0, [] {
            auto& list = DataManager::instance->dataProduct.listProduct;
            list[kProductBread].timeProduce = 10.0f;
            list[kCheese].timeProduce = 30.0f;
            list[kPopcorn].timeProduce = 60.0f;
        });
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
        // Saved 120 s, 120 s away: a countdown of 0 that completes at the first tick.
        {{{"inProduce"}, 120.0f, 120.0}, StatusMachine::inProduce, StatusMachine::none},
        {{{"inProduce"}, 120.0f, 121.0}, StatusMachine::harvest, StatusMachine::none},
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

TEST_F(MachineLoadTest, AnEarlierWaitingSlotTakesTheSavedCountdownAndTheRunningOneQueues) {
    // Slot 1 was running when the player queued slot 0 again after harvesting it.
    LoadAfter({{"wait", "inProduce"}, 30.0f, 10.0});
    EXPECT_EQ(Slot(0), StatusMachine::inProduce);
    EXPECT_FLOAT_EQ(machine->time, 20.0f);
    // The slot behind it waits its turn instead of staying "running" with no countdown.
    EXPECT_EQ(Slot(1), StatusMachine::wait);
    EXPECT_EQ(Saved(1), "wait");
    w.world().Advance(20.0);
    EXPECT_EQ(Slot(0), StatusMachine::harvest);
    EXPECT_EQ(Slot(1), StatusMachine::inProduce);
    w.world().Advance(2.0);
    EXPECT_EQ(Slot(1), StatusMachine::harvest);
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
