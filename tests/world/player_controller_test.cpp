// The farmer and his joystick: reach and drag of the handle, release, the control freeze, run
// speed from any handle offset, work-status speeds, the idle blend and the sleep effect, keys.
#include <gtest/gtest.h>

#include <cmath>

#include "core/event_dispatcher.h"
#include "engine/anim/animator.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "scenes/world_builders.h"
#include "support/world_fixture.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"
#include "world/joystick.h"
#include "world/player_controller.h"

namespace kestra::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// The pointers are non-owning handles filled in by the build callback, so they are null until
// SetUp has run.
class FarmerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.Build([this]() {
            engine::Canvas& canvas = MakeTestCanvas();
            joystick = &scenes::BuildJoystick(canvas);
            farmer = &SpawnFarmer({0, 0, 0}, joystick);
            gm = &MakeGameManager(&farmer->transform());
            engine::GameObject& panelObj = engine::CreateUIObject("Panel", &canvas.transform());
            panel = &panelObj.AddComponent<BaseUI>();
            // Marks the panel as one that takes control; the freeze test and the InAPanel case
            // depend on it.
            panel->isChangeControl = true;
        });
        // Start-up work gets two frames, so the check that the joystick is hidden reads a settled
        // scene and not one just built.
        world.Frames(2);
    }

    // Base and handle in screen pixels (the test canvas maps one to one).
    Vector2 Base() const { return Vector2(joystick->center->transform().position()); }
    Vector2 Handle() const { return Vector2(joystick->knob->transform().position()); }
    bool Shown() const { return joystick->center->gameObject().activeSelf(); }
    // Longest distance between base and handle. It is read from the live joystick, so the tests
    // follow a change of base size or range.
    float Reach() const { return joystick->center->rect().width * joystick->range; }
    Vector3 Pos() const { return farmer->transform().position(); }
    static void Near(const Vector2& a, const Vector2& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
    }

    TestWorld world;
    Joystick* joystick = nullptr;
    PlayerController* farmer = nullptr;
    GameManager* gm = nullptr;
    BaseUI* panel = nullptr;
};

TEST_F(FarmerTest, JoystickHidesAtStartAndAppearsUnderThePress) {
    EXPECT_FALSE(Shown());
    FingerDown(world, {300, 500});
    EXPECT_TRUE(Shown());
    Near(Base(), {300, 500});
    Near(Handle(), {300, 500});
    EXPECT_EQ(joystick->direction, Vector2(0, 0));
}

// One drag: whether the base is pinned, and how far the finger goes.
struct DragCase {
    bool fixed;
    float dx;  // finger offset to the right of the press
};

class JoystickDragTest : public FarmerTest, public ::testing::WithParamInterface<DragCase> {};

// The press is at x 300, so the drags end at 340 and 800. The same drag runs with both kinds of
// base, and the live reach decides which positions are expected.
TEST_P(JoystickDragTest, HandleStaysWithinReachAndOnlyAFloatingBaseFollows) {
    joystick->fixedJoystick = GetParam().fixed;
    const Vector2 press(300, 500);
    FingerDown(world, press);
    const Vector2 finger = press + Vector2(GetParam().dx, 0);
    FingerMove(world, finger);
    // The direction has unit length for the 40 pixel drag as well as the 500 pixel one; the size
    // of the offset must not leak into it.
    Near(joystick->direction, {1, 0});
    const float reach = Reach();
    if (GetParam().dx <= reach) {
        Near(Base(), press);
        Near(Handle(), finger);
    } else if (GetParam().fixed) {
        // A pinned base stays at the press, so the handle stops at the edge of the reach and no
        // longer lies under the finger.
        Near(Base(), press);
        Near(Handle(), press + Vector2(reach, 0));
    } else {
        // A floating base is pulled along until it trails the finger by exactly the reach. With a
        // reach of 100, a finger at 800 would put the base at 700.
        Near(Handle(), finger);
        Near(Base(), finger - Vector2(reach, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(FixedAndFloating, JoystickDragTest,
                         ::testing::Values(DragCase{false, 40}, DragCase{true, 40},
                                           DragCase{false, 500}, DragCase{true, 500}));

TEST_F(FarmerTest, AnyHandleOffsetRunsAtTheSameSpeedAlongTheScreenDirection) {
    float distances[2];
    const float offsets[2] = {15.0f, 600.0f};
    for (int i = 0; i < 2; ++i) {
        farmer->transform().SetPosition({0, 0, 0});
        FingerDown(world, {500, 800});
        FingerMove(world, Vector2(500, 800) + Vector2(0, offsets[i]));  // screen up
        // The start is read after the drag, so movement made during the finger calls does not
        // count towards the distance.
        const Vector3 from = Pos();
        world.Advance(1.0);
        distances[i] = Pos().z - from.z;
        EXPECT_NEAR(Pos().x, from.x, 1e-3f);
        FingerUp(world);
    }
    // One second at the free speed of 6 covers about 6 units; 0.2 allows for frame steps. The two
    // runs are compared far more tightly, since they must not differ at all.
    EXPECT_NEAR(distances[0], 6.0f, 0.2f);
    EXPECT_NEAR(distances[0], distances[1], 1e-3f);
    // He faces where he runs (+z).
    EXPECT_NEAR(farmer->transform().forward().z, 1.0f, 1e-3f);
}

// A tap on a button also places the joystick; the finger that stays put (give or take the
// rounding of screen to canvas and back, or a wobble) must not run the farmer out of the zone
// whose button it taps.
TEST_F(FarmerTest, AStillOrWobblingFingerLeavesTheFarmerWhereHeStands) {
    // The finger moves by (-w, w/2), which is about 1.118w long. The last wobble is 0.8 of the
    // dead zone, so the real offset is about 0.89 of it: close to the edge but still inside.
    for (const float wobble : {0.0f, 1e-4f, 3.0f, Reach() * Joystick::kDeadZone * 0.8f}) {
        SCOPED_TRACE(wobble);
        const Vector3 from = Pos();
        FingerDown(world, {500, 800});
        FingerMove(world, Vector2(500 - wobble, 800 + wobble * 0.5f));
        world.Frames(6);
        // Exact zero is required, because any leftover direction would be enough to run at full
        // speed.
        EXPECT_EQ(joystick->direction, Vector2(0, 0));
        FingerUp(world);
        world.Frames(2);
        EXPECT_NEAR(Pos().x, from.x, 1e-4f);
        EXPECT_NEAR(Pos().z, from.z, 1e-4f);
    }
}

TEST_F(FarmerTest, ReleaseHidesTheJoystickAtOnceAndTheFarmerStops) {
    FingerDown(world, {500, 800});
    FingerMove(world, {700, 800});
    world.Frames(5);
    FingerUp(world);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(joystick->direction, Vector2(0, 0));
    world.Frames(1);  // the frame that read the last direction
    const Vector3 stop = Pos();
    world.Frames(10);
    // The drag was straight to the right, so x alone shows whether he is still moving.
    EXPECT_NEAR(Pos().x, stop.x, 1e-4f);
}

TEST_F(FarmerTest, PanelThatTakesControlFreezesTheFarmerWithTheFingerDown) {
    FingerDown(world, {500, 800});
    FingerMove(world, {700, 800});
    world.Frames(5);
    panel->ShowPopup(false);
    ASSERT_TRUE(gm->pauseControl);
    world.Frames(2);
    // The joystick goes away although the finger was never lifted.
    EXPECT_FALSE(Shown());
    const Vector3 frozen = Pos();
    // A finger that moves while the panel is open must not bring the steering back.
    FingerMove(world, {720, 800});
    world.Frames(20);
    EXPECT_NEAR(Pos().x, frozen.x, 1e-4f);
    // Keys are frozen too.
    engine::Input::Get().InjectKey(engine::Key::D, true);
    world.Frames(10);
    EXPECT_NEAR(Pos().x, frozen.x, 1e-4f);
    // The key is let go before the panel closes, so the run that follows can come from the finger
    // alone.
    engine::Input::Get().InjectKey(engine::Key::D, false);

    panel->HidePopup(false);
    // No new press is made here: the finger still held from before takes up the steering again.
    FingerMove(world, {740, 800});
    world.Frames(10);
    EXPECT_GT(Pos().x, frozen.x + 0.5f);
}

TEST_F(FarmerTest, WorkStatusHalvesSpeedAndDoubleSpeedIsOneAndAHalf) {
    auto status = [](StatusPlayer s) {
        // The status goes through the event bus, so the farmer's subscription is tested along with
        // the change itself.
        Observer::EventDispatcher::Instance().PostEvent(EventID::OnChangeAnimPlayer, s);
    };
    status(StatusPlayer::gieohat);
    // Work halves the free speed: 6 / 2 = 3.
    EXPECT_FLOAT_EQ(farmer->_speed, 3.0f);
    EXPECT_TRUE(farmer->FarmTools[0]->activeSelf());
    EXPECT_EQ(farmer->anim->state(), "gieohat");
    status(StatusPlayer::free);
    EXPECT_FLOAT_EQ(farmer->_speed, 6.0f);
    EXPECT_FALSE(farmer->FarmTools[0]->activeSelf());

    farmer->DoubleSpeed(true);
    // The boost multiplies the free speed: 6 * 1.5 = 9. The next status halves the boosted value,
    // which gives 4.5.
    EXPECT_FLOAT_EQ(farmer->_speed, 9.0f);
    status(StatusPlayer::tuoinuoc);
    EXPECT_FLOAT_EQ(farmer->_speed, 4.5f);
    EXPECT_TRUE(farmer->FarmTools[2]->activeSelf());
    farmer->DoubleSpeed(false);
    EXPECT_FLOAT_EQ(farmer->_speed, 6.0f) << "halving comes back only with the next status";

    // Hidden, the farmer hears no status.
    farmer->gameObject().SetActive(false);
    status(StatusPlayer::thuhoach);
    farmer->gameObject().SetActive(true);
    // The status posted while he was inactive is lost for good; switching him on again does not
    // replay it, so the earlier one remains.
    EXPECT_EQ(farmer->currentStatusPlayer, StatusPlayer::tuoinuoc);
}

TEST_F(FarmerTest, IdleBlendsOutOverASecondThenSleepsAndWakesOnTheFirstStep) {
    FingerDown(world, {500, 800});
    FingerMove(world, {600, 800});
    world.Advance(0.5);
    EXPECT_FLOAT_EQ(farmer->anim->GetFloat("velocity"), 1.0f);
    FingerUp(world);
    world.Advance(0.5);
    // The blend falls by 1 per second, so half a second after release it is near 0.5. After 1.1
    // seconds it has reached 0 and must stop there.
    EXPECT_NEAR(farmer->anim->GetFloat("velocity"), 0.5f, 0.05f);
    world.Advance(0.6);
    EXPECT_FLOAT_EQ(farmer->anim->GetFloat("velocity"), 0.0f);
    // This makes 5.6 seconds since the release, and the next step makes 6.6. The effect has to
    // start between the two, which fits a wait that begins when the blend ends and not at the
    // release.
    world.Advance(4.5);
    EXPECT_FALSE(farmer->fxSleep->activeSelf());
    world.Advance(1.0);
    EXPECT_TRUE(farmer->fxSleep->activeSelf());
    FingerDown(world, {500, 800});
    FingerMove(world, {600, 800});
    world.Frames(2);
    EXPECT_FALSE(farmer->fxSleep->activeSelf());
}

// No sleep while the farmer has work in hand or a panel holds him; once free again he dozes off
// only after the whole idle time.
struct BusyCase {
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    StatusPlayer status;
    bool panelOpen;
};

class FarmerBusyTest : public FarmerTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(FarmerBusyTest, NoSleepWhileWorkingAndTheIdleTimeStartsOverAfter) {
    const BusyCase& c = GetParam();
    farmer->ChangeStatus(c.status);
    if (c.panelOpen) panel->ShowPopup(false);
    // Ten seconds is well past the idle wait, so time counted during work would show up as sleep
    // here.
    world.Advance(10.0);
    EXPECT_FALSE(farmer->fxSleep->activeSelf());
    farmer->ChangeStatus(StatusPlayer::free);
    if (c.panelOpen) panel->HidePopup(false);
    // Still awake after 4 seconds and asleep after 6: none of the ten busy seconds was credited to
    // the wait.
    world.Advance(4.0);
    EXPECT_FALSE(farmer->fxSleep->activeSelf());
    world.Advance(2.0);
    EXPECT_TRUE(farmer->fxSleep->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Busy, FarmerBusyTest,
                         ::testing::Values(BusyCase{"Sowing", StatusPlayer::gieohat, false},
                                           BusyCase{"Harvesting", StatusPlayer::thuhoach, false},
                                           BusyCase{"Watering", StatusPlayer::tuoinuoc, false},
                                           BusyCase{"InAPanel", StatusPlayer::free, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FarmerTest, DesktopKeysSteerWhenTheJoystickIsIdle) {
    engine::Input::Get().InjectKey(engine::Key::W, true);
    engine::Input::Get().InjectKey(engine::Key::D, true);
    world.Advance(1.0);
    engine::Input::Get().InjectKey(engine::Key::W, false);
    engine::Input::Get().InjectKey(engine::Key::D, false);
    // Lets the last key input play out before the position is read. He started at the origin, so
    // the position is also the distance covered.
    world.Frames(2);
    const Vector3 p = Pos();
    EXPECT_NEAR(p.x, p.z, 1e-3f);
    // Adding both axes without normalising would give 6 * 1.414, about 8.5, far outside the
    // tolerance.
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 6.0f, 0.3f) << "diagonals are not faster";
}

TEST_F(FarmerTest, SidePosStepsRightThroughTheMover) {
    const Vector3 from = Pos();
    farmer->SidePos();
    // Read without running a frame, so the step must take effect within the call.
    EXPECT_NEAR(Pos().x - from.x, 2.5f, 1e-4f);
}

}  // namespace
}  // namespace kestra::testing
