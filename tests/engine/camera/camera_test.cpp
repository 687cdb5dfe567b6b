// Camera projections, the main camera, and the live virtual camera driving the main camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/input/input.h"
#include "engine/runtime.h"

namespace kestra::engine {
namespace {

// Tangent of half the 60 degree field of view. At depth 10 the view reaches 5.77 units above and
// below its centre.
constexpr float kTan30 = 0.57735027f;

// One projection: a world point and its viewport position, where x and y run from 0 to 1 across
// the screen and z is the depth from the camera.
struct ViewportCase {
    const char* name;
    Vector3 world;
    Vector3 expected;
};

// Used by parameterized tests and by plain TEST_F ones. The plain ones share SetUp but have no
// parameter, so they must not call GetParam.
class CameraViewport : public ::testing::TestWithParam<ViewportCase> {
  protected:
    void SetUp() override {
        Input::Get().SetScreenSize(1080, 1920);
        GameObject& obj = CreateGameObject("cam");
        // Ten units back along z, so the world origin lies at depth 10 in the middle of the view.
        obj.transform().SetPosition(Vector3(0, 0, -10));
        cam = &obj.AddComponent<Camera>();
        cam->fieldOfView = 60.0f;
    }
    Runtime rt;
    Camera* cam = nullptr;
};

TEST_P(CameraViewport, ProjectsPointsInFrontOfTheCamera) {
    const ViewportCase& c = GetParam();
    const Vector3 v = cam->WorldToViewportPoint(c.world);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
}

// RightEdge scales the half height by the aspect 1080 / 1920 = 0.5625, giving 3.25 units.
// QuarterDownFarther sits at depth 20, where the half height is 11.55, so 5.77 down is half of
// that and y falls from 0.5 to 0.25. The names become test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Fov60Portrait, CameraViewport,
    ::testing::Values(
        ViewportCase{"Centre", {0, 0, 0}, {0.5f, 0.5f, 10}},
        ViewportCase{"TopEdge", {0, 10 * kTan30, 0}, {0.5f, 1.0f, 10}},
        ViewportCase{"RightEdge", {10 * kTan30 * 1080.0f / 1920.0f, 0, 0}, {1.0f, 0.5f, 10}},
        ViewportCase{"QuarterDownFarther", {0, -10 * kTan30, 10}, {0.5f, 0.25f, 20}},
        // Behind the camera the depth is negative, which callers use to skip the point.
        ViewportCase{"Behind", {0, 0, -15}, {0.5f, 0.5f, -5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraViewport, TurnedCameraSeesWhatItLooksAtInTheCentre) {
    cam->transform().SetPosition(Vector3(5, 12, -9));
    cam->transform().LookAt(Vector3(2, 0, 4));
    const Vector3 v = cam->WorldToViewportPoint(Vector3(2, 0, 4));
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
    EXPECT_NEAR(v.y, 0.5f, 1e-4f);
    // Screen point and ray agree with the projection.
    const Vector3 s = cam->WorldToScreenPoint(Vector3(3, 1, 2));
    const Ray ray = cam->ScreenPointToRay(Vector2(s.x, s.y));
    // Walking along the ray by the point's own distance from the ray origin must land on the point
    // itself.
    const Vector3 onRay = ray.GetPoint(glm::length(Vector3(3, 1, 2) - ray.origin));
    EXPECT_NEAR(glm::length(onRay - Vector3(3, 1, 2)), 0, 1e-3f);
    // WorldToScreenPoint leaves the depth in s.z, and the way back needs it to choose one point
    // along the ray.
    const Vector3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(back - Vector3(3, 1, 2)), 0, 1e-3f);
}

TEST_F(CameraViewport, MainIsTheTaggedCameraElseTheFirst) {
    EXPECT_EQ(Camera::main(), cam);
    GameObject& other = CreateGameObject("Main Camera");
    Camera& tagged = other.AddComponent<Camera>();
    // The object's name does not count: until the tag is set, the first camera stays main. Hiding
    // the tagged camera hands the role back.
    EXPECT_EQ(Camera::main(), cam);
    other.SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &tagged);
    other.SetActive(false);
    EXPECT_EQ(Camera::main(), cam);
}

// --- virtual cameras ------------------------------------------------------------------------

class CameraRig : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& obj = CreateGameObject("Main Camera");
        obj.SetTag("MainCamera");
        main = &obj.AddComponent<Camera>();
        CameraBrain::Get().blendTime = 0.0f;
    }
    VirtualCamera& Virtual(const char* name, int priority, const Vector3& at, float fov = 60) {
        GameObject& obj = CreateGameObject(name);
        obj.transform().SetPosition(at);
        // The camera counts as shown from here on, before its priority is set. Among equal
        // priorities, the order of these calls therefore decides which one is live.
        VirtualCamera& v = obj.AddComponent<VirtualCamera>();
        v.priority = priority;
        v.fieldOfView = fov;
        return v;
    }
    void Frame() { rt.Step(0.02f); }
    Vector3 MainAt() const { return main->transform().position(); }
    Runtime rt;
    Camera* main = nullptr;
};

TEST_F(CameraRig, LiveCameraIsTheShownOneWithTheHighestPriority) {
    VirtualCamera& follow = Virtual("mainCam", 10, {0, 10, -10}, 60);
    VirtualCamera& closeUp = Virtual("virtualCamera", 20, {5, 4, 0}, 40);
    // Hidden before the first frame, so the lower priority camera is live despite the 20 here.
    closeUp.gameObject().SetActive(false);
    Frame();
    EXPECT_EQ(MainAt(), Vector3(0, 10, -10));
    EXPECT_FLOAT_EQ(main->fieldOfView, 60);

    closeUp.gameObject().SetActive(true);  // a panel opens
    Frame();
    EXPECT_TRUE(closeUp.IsLive());
    EXPECT_EQ(MainAt(), Vector3(5, 4, 0));
    EXPECT_FLOAT_EQ(main->fieldOfView, 40);

    closeUp.gameObject().SetActive(false);  // it closes: back to the follow camera
    Frame();
    EXPECT_TRUE(follow.IsLive());
    EXPECT_EQ(MainAt(), Vector3(0, 10, -10));
}

TEST_F(CameraRig, EqualPrioritiesGoToTheMostRecentlyShown) {
    VirtualCamera& a = Virtual("a", 15, {1, 0, 0});
    VirtualCamera& b = Virtual("b", 15, {2, 0, 0});
    EXPECT_EQ(VirtualCamera::Live(), &b);
    a.gameObject().SetActive(false);
    // Hiding and showing again makes a the most recently shown, which wins the tie at 15. The
    // later "low" camera is newer still but loses on priority.
    a.gameObject().SetActive(true);
    EXPECT_EQ(VirtualCamera::Live(), &a);
    Virtual("low", 5, {3, 0, 0});
    EXPECT_EQ(VirtualCamera::Live(), &a);
    // Disabling the component takes the camera out of the choice just as hiding its object does.
    a.SetEnabled(false);
    EXPECT_EQ(VirtualCamera::Live(), &b);
}

TEST_F(CameraRig, FollowsItsTargetWithTheOffsetAndLooksAtTheOther) {
    GameObject& player = CreateGameObject("player");
    GameObject& point = CreateGameObject("posCameraFollow");
    point.transform().SetPosition(Vector3(4, 0, 6));
    VirtualCamera& v = Virtual("vc", 10, {0, 0, 0});
    v.follow = &player.transform();
    v.lookAt = &point.transform();
    v.followOffset = Vector3(0, 10, -8);
    // Moved after follow is assigned, so the frame must read the target's current position: (3, 0,
    // 2) plus the offset (0, 10, -8) is (3, 10, -6).
    player.transform().SetPosition(Vector3(3, 0, 2));
    Frame();
    EXPECT_EQ(MainAt(), Vector3(3, 10, -6));
    // The aim is checked through the projection: a point being looked at lands in the centre of
    // the viewport.
    const Vector3 seen = main->WorldToViewportPoint(Vector3(4, 0, 6));
    EXPECT_NEAR(seen.x, 0.5f, 1e-4f);
    EXPECT_NEAR(seen.y, 0.5f, 1e-4f);

    player.transform().SetPosition(Vector3(-2, 0, 9));
    Frame();
    EXPECT_EQ(MainAt(), Vector3(-2, 10, 1));
}

TEST_F(CameraRig, LensEasedOnTheVirtualCameraReachesTheMainCamera) {
    VirtualCamera& v = Virtual("mainCam", 10, {0, 0, 0}, 60);
    Frame();
    // No switch of camera takes place here, so the lens has to be copied on ordinary frames too.
    v.fieldOfView = 80;
    Frame();
    EXPECT_FLOAT_EQ(main->fieldOfView, 80);
}

TEST_F(CameraRig, SwitchingBlendsOverTheBlendTimeThenSitsOnTheNewCamera) {
    CameraBrain::Get().blendTime = 0.5f;
    Virtual("a", 10, {0, 0, 0}, 60);
    VirtualCamera& b = Virtual("b", 20, {10, 0, 0}, 40);
    b.gameObject().SetActive(false);
    Frame();  // the first live camera is taken at once
    EXPECT_EQ(MainAt(), Vector3(0, 0, 0));
    b.gameObject().SetActive(true);
    for (int i = 0; i < 10; ++i)
        Frame();  // 0.2 s of 0.5 s
    // Loose bounds prove the camera is between the two places without fixing the shape of the
    // easing curve.
    EXPECT_GT(MainAt().x, 0.5f);
    EXPECT_LT(MainAt().x, 9.5f);
    EXPECT_TRUE(CameraBrain::Get().isBlending());
    for (int i = 0; i < 20; ++i)
        Frame();
    // 30 frames of 0.02 s are 0.6 s, past the 0.5 s blend, so the position must match exactly.
    EXPECT_EQ(MainAt(), Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(main->fieldOfView, 40);
    EXPECT_FALSE(CameraBrain::Get().isBlending());
}

TEST_F(CameraRig, DestroyedLiveCameraHandsOverWithoutTouchingIt) {
    Virtual("a", 10, {1, 2, 3});
    VirtualCamera& b = Virtual("b", 20, {7, 0, 0});
    Frame();
    // From here on b must not be used. The frames that follow have to drop the destroyed camera
    // and settle on the remaining one.
    Destroy(b.gameObject());
    Frame();
    Frame();
    EXPECT_EQ(MainAt(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace kestra::engine
