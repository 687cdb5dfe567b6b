// The machine panel: rows following their slots' states, the speed-up charged once per running
// state, locked rows, and the panel opening from the machine's zone.
#include <gtest/gtest.h>

#include "core/currency_manager.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "farm/item_ui_machine.h"
#include "farm/machine_controller.h"
#include "farm/ui_machine.h"
#include "scenes/pen_machine_builders.h"
#include "support/pen_machine_fixture.h"
#include "ui/base_ui.h"

namespace kestra {
namespace {

using testing::PenMachineWorld;

// Opens a machine's panel by walking the farmer into its zone, presses the buttons of its rows and
// compares what the rows show with the machine's slots. A press reaches the machine at once, but a
// row redraws itself on a 0.1 s timer, so tests call Refresh before reading a row, or skip it on
// purpose to press a button that is out of date. Start has to come first, as it fills the machine,
// panel and row pointers.
const engine::Vector3 kMachineAt{-12.0f, 0.0f, 20.0f};
const engine::Vector3 kZone{-12.0f, 0.0f, 16.5f};
constexpr int kCheese = 11;  // unlocked at level 7, 180 s

// A missing control counts as hidden. Only the object's own flag is read, so a closed panel does
// not change the answer.
bool Shown(const engine::Component* c) {
    return c != nullptr && c->gameObject().activeSelf();
}

class MachinePanelTest : public ::testing::Test {
  protected:
    // Bread from 3 wheat, then cheese from nothing; the panel has four rows.
    void Start(int mission, int level) {
        // Mission and level are set inside the builder, ahead of the machine: the mission decides
        // how long production really takes, the level which rows are locked.
        w.Build([this, mission, level] {
            PlayerPrefSave::SetIdMissionCurrent(mission);
            PlayerPrefSave::SetLevelCurrent(level);
            scenes::MachineSettings s;
            s.position = kMachineAt;
            // Cheese needs no material, so row 1 can be started in any test without stocking up
            // first.
            s.slots = {{kProductBread, {{kProductWheat, 3}}}, {kCheese, {}}};
            machine = &scenes::BuildMachine(nullptr, s);
        });
        // The zone ignores a farmer who arrives before the machine has loaded its saved state, so
        // walking in earlier would leave the panel closed.
        w.WaitZonesOpen();
        w.farm.MoveFarmer(kZone);
        panel = w.machinePanel;
        row0 = panel->ListProduce[0];
        row1 = panel->ListProduce[1];
    }
    // The visible state controls of a row, as letters: P produce, R running, G gem, W wait,
    // H harvest, C complete mark.
    static std::string Face(const ItemUIMachine* r) {
        // Letters are added in a fixed order, so a whole row can be compared with one string, and
        // a control left visible by mistake shows up as an extra letter.
        std::string f;
        if (Shown(r->btnProduce)) f += 'P';
        if (Shown(r->btnInProduce)) f += 'R';
        if (Shown(r->btnUseGem)) f += 'G';
        if (Shown(r->btnWait)) f += 'W';
        if (Shown(r->btnHarvest)) f += 'H';
        if (Shown(r->iconComplete)) f += 'C';
        return f;
    }
    // The child at this index has to exist and carry a text; neither is checked.
    static std::string ChildText(engine::Component* c, int i) {
        return c->transform().GetChild(i)->gameObject().GetComponent<engine::Text>()->text;
    }
    // Slightly longer than the 0.1 s row timer, so at least one redraw falls within it. The
    // machine's clock moves on by the same amount.
    void Refresh() { w.world().Advance(0.11); }

    PenMachineWorld w;
    MachineController* machine = nullptr;
    UIMachine* panel = nullptr;
    ItemUIMachine* row0 = nullptr;
    ItemUIMachine* row1 = nullptr;
};

TEST_F(MachinePanelTest, OpensForTheMachineWithOneRowPerSlot) {
    Start(0, 7);
    EXPECT_EQ(panel->txtTitle->text, "焙烘机");
    EXPECT_TRUE(panel->popup->canvasGroup->interactable);
    EXPECT_EQ(row0->machine, machine);
    EXPECT_EQ(row1->idNumber, 1);
    EXPECT_TRUE(panel->ListProduce[1]->gameObject().activeSelf());
    // The panel has four rows and the machine two slots, so the spare rows have to be switched
    // off.
    EXPECT_FALSE(panel->ListProduce[2]->gameObject().activeSelf());
    EXPECT_FALSE(panel->ListProduce[3]->gameObject().activeSelf());
    EXPECT_TRUE(row0->refreshing());
}

TEST_F(MachinePanelTest, RowsFollowTheirSlotsThroughEveryState) {
    Start(0, 7);
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 2);
    Refresh();
    EXPECT_EQ(Face(row0), "P");
    EXPECT_EQ(row0->txtProduct->text, "面包");
    EXPECT_EQ(row0->iconProduct->sprite, "bread");
    engine::GameObject* cell = row0->listItemMaterial[0];
    EXPECT_TRUE(cell->activeSelf());
    EXPECT_FALSE(row0->listItemMaterial[1]->activeSelf());
    engine::Text* count = cell->transform().GetChild(1)->gameObject().GetComponent<engine::Text>();
    // Stock comes first, then the need. Two wheat of three is short, hence the warning colour.
    EXPECT_EQ(count->text, "2/3");
    EXPECT_EQ(count->color, row0->colorNotEnough);

    // Stock bought elsewhere shows at the next refresh, without any event.
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 2);
    Refresh();
    // The stock is shown in full, not capped at the need.
    EXPECT_EQ(count->text, "4/3");
    EXPECT_EQ(count->color, row0->colorEnough);

    // One slot runs at a time, so with both pressed the bread runs and the cheese waits. The
    // waiting row offers no speed-up.
    row0->btnProduce->onClick.Invoke();
    row1->btnProduce->onClick.Invoke();
    Refresh();
    EXPECT_EQ(Face(row0), "RG");
    EXPECT_EQ(Face(row1), "W");
    // The display runs on the full production time: 60 s, one gem.
    EXPECT_EQ(ChildText(row0->btnInProduce, 1), CurrencyManager::ConvertTime(60));
    EXPECT_EQ(ChildText(row0->btnUseGem, 0), "1");

    // In mission 0 the real countdown is 2 s, so this finishes the bread although its row showed
    // 60 s, and the cheese moves up from waiting to running.
    w.world().Advance(2.0);
    Refresh();
    EXPECT_EQ(Face(row0), "HC");
    EXPECT_EQ(Face(row1), "RG");

    row0->btnHarvest->onClick.Invoke();
    Refresh();
    EXPECT_EQ(Face(row0), "P");
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductBread), 1);
}

TEST_F(MachinePanelTest, SpeedUpIsChargedOncePerRunningState) {
    // From mission 5 on, production takes the product's own time, which gives the cheese its 180 s
    // and a price of 180 / 60 = 3 gems.
    Start(5, 7);
    PlayerPrefSave::SetGem(10);
    row1->btnProduce->onClick.Invoke();
    Refresh();
    ASSERT_EQ(Face(row1), "RG");
    EXPECT_EQ(row1->gemReduce, 3);  // 180 s left

    row1->btnUseGem->onClick.Invoke();
    // No refresh lies between the two presses, so the button is still there; the second must not
    // pay again: 10 - 3 = 7, not 4.
    row1->btnUseGem->onClick.Invoke();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 7.0);
    EXPECT_FLOAT_EQ(machine->time, 1.0f);
    Refresh();
    // Once used, the speed-up disappears for the rest of this run.
    EXPECT_EQ(Face(row1), "R");

    w.world().Advance(1.0);
    Refresh();
    EXPECT_EQ(Face(row1), "HC");
    row1->btnHarvest->onClick.Invoke();

    // A new running state offers the speed-up again.
    row1->btnProduce->onClick.Invoke();
    Refresh();
    EXPECT_EQ(Face(row1), "RG");
    row1->btnUseGem->onClick.Invoke();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 4.0);
}

// The row refreshes every 0.1 s, so a quick second press finds the button it pressed still
// there: the machine acts once per state of the slot.
TEST_F(MachinePanelTest, ASecondPressBeforeTheRefreshDoesNothing) {
    Start(5, 7);
    // Enough wheat for two batches, so a second payment would really go through and leave 0
    // instead of 3.
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 6);
    Refresh();
    ASSERT_EQ(Face(row0), "P");
    row0->btnProduce->onClick.Invoke();
    // One frame is shorter than the row timer. The assertion after it makes sure the old button is
    // still showing, otherwise the second press would prove nothing.
    w.world().Frames(1);
    ASSERT_EQ(Face(row0), "P");
    row0->btnProduce->onClick.Invoke();
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), 3);
    EXPECT_EQ(machine->listProduce[0].status, StatusMachine::inProduce);
    EXPECT_EQ(machine->GetValueStringFollowPosition("statusProduct0", ""), "inProduce");
    // The second press must not count as another production for the mission, nor restart the 60 s.
    EXPECT_EQ(w.farm.MissionCount(4), 1);
    EXPECT_FLOAT_EQ(machine->time, 60.0f);

    // Called on the machine directly, this cuts the time to 1 s without taking gems; the charge
    // belongs to the row's button.
    machine->UseGem();
    w.world().Advance(1.0);
    Refresh();
    ASSERT_EQ(Face(row0), "HC");
    // Clears what production recorded, so one experience entry and one mission step below stand
    // for one harvest.
    w.farm.ClearRecords();
    row0->btnHarvest->onClick.Invoke();
    w.world().Frames(1);
    ASSERT_EQ(Face(row0), "HC");
    row0->btnHarvest->onClick.Invoke();
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductBread), 1);
    EXPECT_EQ(w.farm.exp.size(), 1u);
    EXPECT_EQ(w.farm.MissionCount(5), 1);
    Refresh();
    EXPECT_EQ(Face(row0), "P");
}

// The speed-up button pressed once its slot has finished, before the row caught up, must not
// pay for the slot that runs next.
TEST_F(MachinePanelTest, ASpeedUpPressedAfterItsSlotFinishedDoesNothing) {
    Start(5, 7);
    PlayerPrefSave::SetGem(10);
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 3);
    row0->btnProduce->onClick.Invoke();
    row1->btnProduce->onClick.Invoke();
    Refresh();
    ASSERT_EQ(Face(row0), "RG");
    ASSERT_EQ(Face(row1), "W");
    machine->UseGem();
    // Stops in the very frame the bread finishes, which leaves the row out of date while the
    // cheese is already running.
    while (machine->listProduce[0].status == StatusMachine::inProduce)
        w.world().Frames(1);
    ASSERT_EQ(machine->listProduce[1].status, StatusMachine::inProduce);
    ASSERT_EQ(Face(row0), "RG") << "the row has not caught up yet";
    row0->btnUseGem->onClick.Invoke();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 10.0);
    // The cheese keeps nearly all of its 180 s; a speed-up meant for the bread would have cut it
    // to 1 s.
    EXPECT_GT(machine->time, 170.0f);
}

TEST_F(MachinePanelTest, TooFewGemsShowsTheNoticeAndChangesNothing) {
    Start(5, 7);
    // One gem short of the price of 3.
    PlayerPrefSave::SetGem(2);
    row1->btnProduce->onClick.Invoke();
    Refresh();
    row1->btnUseGem->onClick.Invoke();
    EXPECT_EQ(w.notice->text, PenMachineWorld::Text(52));
    // Without this check, two empty texts would pass the comparison above.
    EXPECT_FALSE(w.notice->text.empty());
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 2.0);
    EXPECT_GT(machine->time, 170.0f);
    Refresh();
    EXPECT_EQ(Face(row1), "R");
}

TEST_F(MachinePanelTest, LockedRowShowsItsUnlockLevelAndNoControls) {
    // Level 6 is one below the cheese's unlock level.
    Start(0, 6);
    Refresh();
    EXPECT_TRUE(row1->objLock->activeSelf());
    EXPECT_FALSE(row1->objUnlock->activeSelf());
    EXPECT_EQ(row1->txtInfoUnlock->text, " 7级解锁");
    EXPECT_EQ(row1->iconProductLock->sprite, "cheese");
    EXPECT_FALSE(row1->refreshing());
    EXPECT_EQ(Face(row1), "");
    // A locked row has no handler on its produce button, so even a press sent straight to it
    // reaches nothing.
    EXPECT_EQ(row1->btnProduce->onClick.listenerCount(), 0);
    // The bread row next to it is unlocked.
    EXPECT_FALSE(row0->objLock->activeSelf());
    EXPECT_EQ(Face(row0), "P");
}

TEST_F(MachinePanelTest, HarvestDuringTheHarvestMissionClosesThePanel) {
    Start(5, 7);
    // Production is started on the machine itself, so the harvest is the only button pressed here.
    machine->GetMaterialAndProduce(1);
    machine->UseGem();
    w.world().Advance(1.0);
    Refresh();
    ASSERT_EQ(Face(row1), "HC");
    row1->btnHarvest->onClick.Invoke();
    // The panel closes within the press, with no refresh in between, and the unit is still
    // credited.
    EXPECT_FALSE(panel->popup->canvasGroup->interactable);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kCheese), 1);
}

TEST_F(MachinePanelTest, RowsStopRefreshingWhenTheMachineIsGone) {
    Start(0, 7);
    Refresh();
    engine::Destroy(machine->gameObject());
    // Lets the destruction take effect before the rows get their next redraw, at which they notice
    // the loss and stop their timers.
    w.world().Frames(1);
    Refresh();
    EXPECT_FALSE(row0->refreshing());
    row0->btnProduce->onClick.Invoke();  // no machine to reach: nothing happens
}

}  // namespace
}  // namespace kestra
