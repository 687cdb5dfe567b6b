// The camera director (zoom easing and toggle, close-ups, the guide flight and its control
// freeze) and the canvas fitting for tall screens.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>

#include "engine/camera/virtual_camera.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "scenes/world_builders.h"
#include "support/world_fixture.h"
#include "ui/game_manager.h"
#include "world/camera_overview.h"
#include "world/canvas_reference_scaler.h"

namespace kestra::testing {
namespace {

using engine::Vector3;

// Each camera test runs in a small world with a player, a target at a known offset and a camera
// rig built around the player. The tests call the director directly, then step the world by frames
// or seconds, because easing, flights and the switch of the live camera need time to pass, while
// shown flags and the follow point change within the call.
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.Build([this]() {
            // The player comes first, since both the game manager and the camera rig are built
            // from its transform.
            player = &engine::CreateGameObject("Player");
            gm = &MakeGameManager(&player->transform());
            target = &engine::CreateGameObject("Target");
            target->transform().SetPosition({10, 0, 20});
            director = &scenes::BuildCameraRig(nullptr, player->transform());
        });
        world.Frames(1);
    }
    // Reads only the active flag, which changes at once; whether the camera is live is checked
    // separately, after a frame has run.
    bool Shown(engine::VirtualCamera* cam) { return cam->gameObject().activeSelf(); }

    TestWorld world;
    // Plain pointers into the world, null until SetUp fills them; the fixture never deletes what
    // they point to.
    engine::GameObject* player = nullptr;
    engine::GameObject* target = nullptr;
    GameManager* gm = nullptr;
    CameraOverview* director = nullptr;
};

TEST_F(CameraTest, ZoomEasesATenthPerFrameWithoutSnapping) {
    ASSERT_EQ(CameraOverview::instance, director);
    // Starting from exactly 60 makes the gap to the new target 20, the figure the expected value
    // below is built on.
    director->mainCam->fieldOfView = 60.0f;
    director->ZoomCamera();
    EXPECT_FLOAT_EQ(director->targetFov, 80.0f);
    world.Frames(22);
    // Each frame closes a tenth of the remaining gap, so 0.9 of it is left: after 22 frames 20 *
    // 0.9^22 is about 1.97, giving a view of about 78.03.
    EXPECT_NEAR(director->mainCam->fieldOfView, 80.0f - 20.0f * std::pow(0.9f, 22.0f), 1e-3f);
    EXPECT_LT(director->mainCam->fieldOfView, 80.0f);
}

TEST_F(CameraTest, ZoomTogglesAndAnOddTargetGoesBackTo60) {
    director->ZoomCamera();
    director->ZoomCamera();
    EXPECT_FLOAT_EQ(director->targetFov, 60.0f);
    // 70 is neither of the two toggle values; the next toggle must settle on 60 and not on 80.
    director->targetFov = 70.0f;
    director->ZoomCamera();
    EXPECT_FLOAT_EQ(director->targetFov, 60.0f);
}

TEST_F(CameraTest, CloseUpsShowAndHideTheirOwnCameraOnTheFollowPoint) {
    director->ViewTarget(target->transform());
    EXPECT_TRUE(Shown(director->virtualCamera));
    EXPECT_EQ(director->posCameraFollow->position(), target->transform().position());
    world.Frames(1);
    EXPECT_TRUE(director->virtualCamera->IsLive());
    director->ViewTargetCustomer(player->transform());
    EXPECT_TRUE(Shown(director->virtualCameraCustomer));
    // The two close-ups have separate cameras, so both must be hidden before the main camera can
    // be live again.
    director->HideTargetCustomer();
    director->HideTarget();
    EXPECT_FALSE(Shown(director->virtualCamera));
    EXPECT_FALSE(Shown(director->virtualCameraCustomer));
    world.Frames(1);
    EXPECT_TRUE(director->mainCam->IsLive());
}

TEST_F(CameraTest, GuideFlightHoldsTheControlsForOneSecondOfFlightAndTwoOfLooking) {
    player->transform().SetPosition({-4, 0, 2});
    director->ViewTargetTutorial(target->transform());
    EXPECT_TRUE(gm->pauseControl);
    EXPECT_TRUE(Shown(director->tutorialCamera));
    // The flight starts at the player, not at the target, so the follow point has not moved yet
    // when the call returns.
    EXPECT_EQ(director->posCameraFollow->position(), Vector3(-4, 0, 2));

    world.Advance(0.5);
    const Vector3 half = director->posCameraFollow->position();
    // Halfway through the one-second flight x is -4 + 14 * 0.5 = 3; the 0.3 of slack is about 0.02
    // s of travel.
    EXPECT_NEAR(half.x, 3.0f, 0.3f) << "linear";
    world.Advance(0.6);
    EXPECT_EQ(director->posCameraFollow->position(), target->transform().position());
    // The clock now stands at 2.9 s, just short of the 3 s of flight and looking; the 0.3 s that
    // follow carry it past the release.
    world.Advance(1.8);
    EXPECT_TRUE(gm->pauseControl);
    world.Advance(0.3);
    EXPECT_FALSE(gm->pauseControl);
    EXPECT_FALSE(Shown(director->tutorialCamera));
}

// The farm objects that answer ViewCameraFollowName take the camera only for their own name
// (a C string posted on the bus arrives as the std::string the event declares).
TEST_F(CameraTest, ANamedViewShowsOnlyTheObjectOfThatName) {
    struct Case {
        const char* what;
        std::string name;
        bool flies;
    };
    const Case cases[] = {
        {"its name", "Target", true},
        {"another name", "MainHouse", false},
        {"an empty name", "", false},
    };
    for (const Case& c : cases) {
        // Both flags are cleared before each case, so a true value afterwards can only come from
        // this call.
        director->tutorialCamera->gameObject().SetActive(false);
        gm->pauseControl = false;
        CameraOverview::ViewTargetIfNamed(c.name, target->transform());
        EXPECT_EQ(Shown(director->tutorialCamera), c.flies) << c.what;
        EXPECT_EQ(gm->pauseControl, c.flies) << c.what;
        // Four seconds outlast the 3 s of a flight, so no pending release is left to clear the
        // pause in the next case.
        world.Advance(4.0);
    }
}

TEST_F(CameraTest, DirectorDestroyedDuringAFlightLeavesNothingBehind) {
    director->ViewTargetTutorial(target->transform());
    world.Advance(0.5);
    // Only the director goes; the follow point and its tween stay.
    engine::Runtime::Current().Destroy(*director);
    world.Frames(1);
    EXPECT_EQ(CameraOverview::instance, nullptr);
    // With the 0.5 s already flown this passes both the end of the flight at 1 s and the moment at
    // 3 s when the controls would come back.
    world.Advance(3.0);  // the flight's completion must not reach the gone director
    EXPECT_TRUE(gm->pauseControl) << "no timer of a gone director gives the controls back";
}

// A screen taller than 1080:1920 gets a reference height of 1080 * height / width, so 720x1600
// gives 2400. A wider one keeps 1920 and matches by height, 1.
struct ScreenCase {
    int width, height;
    float refHeight;  // expected reference height
    float match;      // expected width-or-height match
};

class CanvasFitTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasFitTest, TallScreensStretchTheReferenceOthersMatchHeight) {
    TestWorld world;
    // The size is set before the canvas is built, so the first frame already fits the screen under
    // test.
    engine::Input::Get().SetScreenSize(GetParam().width, GetParam().height);
    engine::CanvasScaler* scaler = nullptr;
    CanvasReferenceScaler* fit = nullptr;
    world.Build([&]() {
        engine::GameObject& obj = engine::CreateUIObject("Canvas");
        obj.AddComponent<engine::Canvas>();
        scaler = &obj.AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        fit = &obj.AddComponent<CanvasReferenceScaler>();
    });
    world.Frames(1);
    EXPECT_FLOAT_EQ(fit->GetScreenReferenceResolution().x, 1080.0f);
    EXPECT_NEAR(fit->GetScreenReferenceResolution().y, GetParam().refHeight, 0.01f);
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, GetParam().match);
}

// A browser resized, a phone turned: each new shape is fitted from the scene's own settings.
TEST(CanvasFit, FitsAgainWhenTheScreenChangesShape) {
    TestWorld world;
    engine::Input::Get().SetScreenSize(1080, 1440);
    engine::CanvasScaler* scaler = nullptr;
    world.Build([&]() {
        engine::GameObject& obj = engine::CreateUIObject("Canvas");
        obj.AddComponent<engine::Canvas>();
        scaler = &obj.AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        // A match of 0.5 is neither 0 nor 1, so its return in the later steps shows that the
        // scene's own value was kept and not a default.
        scaler->matchWidthOrHeight = 0.5f;
        obj.AddComponent<CanvasReferenceScaler>();
    });
    world.Frames(1);
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1.0f);
    const struct {
        int width, height;
        float refHeight, match;
    } kSteps[] = {{1080, 2340, 2340, 0.5f},
                  {1080, 1920, 1920, 0.5f},
                  {1200, 1600, 1920, 1.0f},
                  {720, 1512, 2268, 0.5f}};
    // The steps share one canvas and their order matters: 2340 must fall back to 1920, and the
    // match must go to 1 and return to 0.5. The last step gives 1080 * 1512 / 720 = 2268.
    for (const auto& step : kSteps) {
        engine::Input::Get().SetScreenSize(step.width, step.height);
        world.Frames(1);
        EXPECT_FLOAT_EQ(scaler->referenceResolution.x, 1080.0f) << step.width << "x" << step.height;
        EXPECT_NEAR(scaler->referenceResolution.y, step.refHeight, 0.01f)
            << step.width << "x" << step.height;
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, step.match) << step.width << "x" << step.height;
    }
}

// 1080x1920 is the boundary and changes nothing. The last two screens differ in size but share a
// 3:4 shape, so they must get the same fit.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasFitTest,
                         ::testing::Values(ScreenCase{1080, 1920, 1920.0f, 0.0f},
                                           ScreenCase{1080, 2340, 2340.0f, 0.0f},
                                           ScreenCase{720, 1600, 2400.0f, 0.0f},
                                           ScreenCase{1080, 1440, 1920.0f, 1.0f},
                                           ScreenCase{1536, 2048, 1920.0f, 1.0f}));

}  // namespace
}  // namespace kestra::testing
