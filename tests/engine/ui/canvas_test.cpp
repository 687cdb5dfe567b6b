// Canvas scaling, rectangle layout from anchors and pivot, element moves, native size and fill.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kestra::engine {
namespace {

struct ScaleCase {
    float screenW, screenH, match, expected;
};

class CanvasScaleFactor : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaleFactor, BlendsWidthAndHeightRatiosInLogSpace) {
    const ScaleCase& c = GetParam();
    CanvasScaler scaler;
    scaler.referenceResolution = Vector2(1080, 1920);
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFactorFor(c.screenW, c.screenH), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Reference1080x1920, CanvasScaleFactor,
                         ::testing::Values(
                             // Same shape, half size: every match gives a half.
                             ScaleCase{540, 960, 0.0f, 0.5f}, ScaleCase{540, 960, 1.0f, 0.5f},
                             ScaleCase{540, 960, 0.5f, 0.5f},
                             // A wider (4:3) screen: width says 1, height says 0.75.
                             ScaleCase{1080, 1440, 0.0f, 1.0f}, ScaleCase{1080, 1440, 1.0f, 0.75f},
                             ScaleCase{1080, 1440, 0.5f, 0.8660254f},
                             // A taller phone (19.5:9) following the width.
                             ScaleCase{1080, 2340, 0.0f, 1.0f},
                             ScaleCase{1080, 2340, 1.0f, 1.21875f},
                             // Out-of-range match is held to 0..1.
                             ScaleCase{1080, 1440, 3.0f, 0.75f}));

// A 1080×1920 reference canvas shown on a 540×960 screen: one canvas unit is half a pixel.
class CanvasLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::Get().SetScreenSize(540, 960);
        GameObject& obj = CreateUIObject("Canvas");
        canvas = &obj.AddComponent<Canvas>();
        obj.AddComponent<CanvasScaler>().referenceResolution = Vector2(1080, 1920);
    }
    RectTransform& Element(const char* name, Transform* parent = nullptr) {
        return *CreateUIObject(name, parent ? parent : &canvas->transform())
                    .GetComponent<RectTransform>();
    }
    Runtime rt;
    Canvas* canvas = nullptr;
};

TEST_F(CanvasLayout, CanvasCoversTheScreenInReferenceUnits) {
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->size(), Vector2(1080, 1920));
    EXPECT_EQ(canvas->transform().position(), Vector3(270, 480, 0));
    EXPECT_EQ(ScreenToCanvasPoint(*canvas, Vector2(540, 960)), Vector2(540, 960));
}

struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedScreen;
};

class CanvasRects : public CanvasLayout, public ::testing::WithParamInterface<RectCase> {};

TEST_P(CanvasRects, ElementLandsWhereItsAnchorsAndPivotSay) {
    const RectCase& c = GetParam();
    RectTransform& rt = Element("e");
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.sizeDelta = c.sizeDelta;
    rt.SetAnchoredPosition(c.anchoredPosition);
    const Rect r = rt.GetScreenRect();
    EXPECT_NEAR(r.x, c.expectedScreen.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expectedScreen.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expectedScreen.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expectedScreen.height, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, CanvasRects,
    ::testing::Values(
        RectCase{"Centred",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0, 0},
                 {200, 100},
                 {220, 455, 100, 50}},
        RectCase{"CentredOffset",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {100, -200},
                 {200, 100},
                 {270, 355, 100, 50}},
        // Top-left corner, pivot at the element's own top-left.
        RectCase{"TopLeft", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 100}, {5, 900, 50, 50}},
        // Full stretch with a 50-unit margin all round.
        RectCase{"Stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}, {25, 25, 490, 910}},
        // A bar along the bottom, raised 30 units.
        RectCase{"BottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 200}, {0, 15, 540, 100}},
        // Pivot at the right: the position is the rectangle's right edge.
        RectCase{"RightPivot",
                 {1, 0.5f},
                 {1, 0.5f},
                 {1, 0.5f},
                 {-40, 0},
                 {200, 200},
                 {420, 430, 100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasLayout, ChildAnchorsInItsParentsRectangle) {
    RectTransform& panel = Element("panel");
    panel.sizeDelta = Vector2(400, 400);
    panel.SetAnchoredPosition(Vector2(100, 0));
    RectTransform& corner = Element("corner", &panel.transform());
    corner.anchorMin = corner.anchorMax = Vector2(1, 1);
    corner.pivot = Vector2(1, 1);
    corner.sizeDelta = Vector2(50, 50);
    // Panel spans canvas x 440..840, y 760..1160; the corner sits in its top-right.
    const Rect r = corner.GetScreenRect();
    EXPECT_NEAR(r.x, 395, 1e-3f);
    EXPECT_NEAR(r.y, 555, 1e-3f);
    EXPECT_NEAR(r.width, 25, 1e-3f);
}

TEST_F(CanvasLayout, MoveThroughTheTransformReadsBackAsAnchoredPosition) {
    RectTransform& icon = Element("icon");
    icon.anchorMin = icon.anchorMax = Vector2(0, 0);
    icon.SetAnchoredPosition(Vector2(100, 100));
    rt.Step(0.016f);
    // A flying reward moves by world (screen) position: 1 pixel is 2 canvas units here.
    icon.transform().SetPosition(Vector3(200, 300, 0));
    EXPECT_NEAR(icon.anchoredPosition().x, 400, 1e-3f);
    EXPECT_NEAR(icon.anchoredPosition().y, 600, 1e-3f);
    rt.Step(0.016f);
    EXPECT_NEAR(icon.transform().position().x, 200, 1e-3f);
    EXPECT_NEAR(icon.transform().position().y, 300, 1e-3f);
}

TEST_F(CanvasLayout, ScreenResizeKeepsElementsOnTheirAnchors) {
    RectTransform& top = Element("top");
    top.anchorMin = top.anchorMax = Vector2(0.5f, 1);
    top.pivot = Vector2(0.5f, 1);
    top.sizeDelta = Vector2(100, 100);
    top.SetAnchoredPosition(Vector2(0, -10));
    rt.Step(0.016f);
    // Taller screen, same width: the canvas gets taller and the element follows its top.
    Input::Get().SetScreenSize(540, 1170);
    rt.Step(0.016f);
    EXPECT_EQ(canvas->size(), Vector2(1080, 2340));
    const Rect r = top.GetScreenRect();
    EXPECT_NEAR(r.y + r.height, 1170 - 5, 1e-3f);
    EXPECT_EQ(top.anchoredPosition(), Vector2(0, -10));
}

TEST_F(CanvasLayout, ScaledToNothingHoldsNoPoint) {
    RectTransform& e = Element("e");
    EXPECT_TRUE(e.ContainsScreenPoint(Vector2(270, 480)));
    e.transform().SetLocalScale(Vector3(0, 0, 0));
    EXPECT_FALSE(e.ContainsScreenPoint(Vector2(270, 480)));
}

TEST_F(CanvasLayout, WorldPointMapsToCanvasPointThroughTheMainCamera) {
    GameObject& camObj = CreateGameObject("Main Camera");
    camObj.SetTag("MainCamera");
    Camera& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 90.0f;
    // Straight ahead is the canvas centre; 45° up is the top edge (half the canvas height up).
    EXPECT_NEAR(glm::length(WorldToCanvasPoint(*canvas, Vector3(0, 0, 10))), 0, 1e-3f);
    const Vector2 up = WorldToCanvasPoint(*canvas, Vector3(0, 5, 10));
    EXPECT_NEAR(up.x, 0, 1e-3f);
    EXPECT_NEAR(up.y, 0.25f * 1920, 1e-2f);
}

TEST_F(CanvasLayout, NativeSizeComesFromTheSpriteTable) {
    SpriteSizeTable::Clear();
    SpriteSizeTable::Set("icon_wheat", Vector2(128, 96));
    RectTransform& rtA = Element("a");
    rtA.anchorMin = Vector2(0, 0);
    rtA.anchorMax = Vector2(1, 1);
    Image& img = rtA.gameObject().AddComponent<Image>();
    img.SetNativeSize();  // no sprite: stays as it was
    EXPECT_EQ(rtA.anchorMax, Vector2(1, 1));
    img.sprite = "icon_wheat";
    img.SetNativeSize();
    EXPECT_EQ(rtA.size(), Vector2(128, 96));
    EXPECT_EQ(rtA.anchorMax, rtA.anchorMin);
    img.sprite = "unknown_sprite";
    img.SetNativeSize();
    EXPECT_EQ(rtA.size(), Vector2(100, 100));
    SpriteSizeTable::Clear();
}

TEST(Image, FillAmountStaysInsideZeroToOne) {
    Runtime rt;
    Image& img = CreateUIObject("bar").AddComponent<Image>();
    img.SetFillAmount(1.5f);
    EXPECT_EQ(img.fillAmount(), 1.0f);
    img.SetFillAmount(-0.2f);
    EXPECT_EQ(img.fillAmount(), 0.0f);
    // Progress over a need of zero.
    img.SetFillAmount(std::nanf(""));
    EXPECT_EQ(img.fillAmount(), 0.0f);
    img.SetFillAmount(0.25f);
    EXPECT_EQ(img.fillAmount(), 0.25f);
}

// What the drawing takes from the canvas's element list is what the elements themselves say:
// each graphic's rectangle and the alpha of every canvas group over it, bit for bit, through
// nested, clamped, disabled, destroyed and parent-ignoring groups and one above the canvas.
TEST(CanvasDrawn, GraphicsComeWithTheirRectanglesAndGroupAlphas) {
    Runtime rt;
    Input::Get().SetScreenSize(540, 960);
    GameObject& holder = CreateGameObject("Holder");
    holder.AddComponent<CanvasGroup>().alpha = 0.8f;
    GameObject& canvasObj = CreateUIObject("Canvas", &holder.transform());
    Canvas& canvas = canvasObj.AddComponent<Canvas>();
    canvasObj.AddComponent<CanvasScaler>().referenceResolution = Vector2(1080, 1920);
    canvasObj.AddComponent<CanvasGroup>().alpha = 0.9f;
    auto element = [](const char* name, Transform& parent, Vector2 min, Vector2 max,
                      Vector2 size) -> GameObject& {
        GameObject& obj = CreateUIObject(name, &parent);
        auto* r = obj.GetComponent<RectTransform>();
        r->anchorMin = min;
        r->anchorMax = max;
        r->sizeDelta = size;
        r->pivot = Vector2(0.3f, 0.7f);
        obj.AddComponent<Image>();
        return obj;
    };
    GameObject& a = element("A", canvasObj.transform(), {0.1f, 0.2f}, {0.9f, 0.6f}, {-30, 12});
    a.AddComponent<CanvasGroup>().alpha = 0.3f;
    GameObject& a1 = element("A1", a.transform(), {0, 0}, {1, 1}, {-17, -9});
    a1.AddComponent<CanvasGroup>().alpha = 0.7f;
    a1.AddComponent<Text>().text = "label";
    GameObject& a1a = element("A1a", a1.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {33, 44});
    a1a.AddComponent<CanvasGroup>().alpha = 0.6f;
    a1a.AddComponent<CanvasGroup>().alpha = 1.7f;  // counts as 1
    GameObject& b = element("B", canvasObj.transform(), {0, 1}, {1, 1}, {0, 90});
    auto& ignoring = b.AddComponent<CanvasGroup>();
    ignoring.alpha = 0.45f;
    ignoring.ignoreParentGroups = true;
    GameObject& b1 = element("B1", b.transform(), {0.2f, 0}, {0.2f, 1}, {70, -3});
    auto& off = b1.AddComponent<CanvasGroup>();
    off.alpha = 0.1f;
    off.SetEnabled(false);
    element("Hidden", canvasObj.transform(), {0, 0}, {1, 1}, {0, 0}).SetActive(false);
    element("Off", a.transform(), {0, 0}, {1, 1}, {5, 5}).GetComponent<Image>()->SetEnabled(false);
    GameObject& e = element("E", a1.transform(), {1, 0}, {1, 0}, {21, 13});
    auto& going = e.AddComponent<CanvasGroup>();
    going.alpha = 0.2f;
    canvas.UpdateLayout();
    rt.Destroy(going);  // marked, gone at the end of the frame: it counts for nothing now

    canvas.UpdateLayout();
    std::vector<Graphic*> graphics;
    canvas.CollectGraphics(graphics);
    std::vector<Canvas::DrawnGraphic> drawn;
    canvas.CollectDrawn(drawn);
    ASSERT_EQ(drawn.size(), graphics.size());
    ASSERT_EQ(drawn.size(), 7u);
    for (size_t i = 0; i < drawn.size(); ++i) {
        const std::string name = graphics[i]->gameObject().name();
        EXPECT_EQ(drawn[i].graphic, graphics[i]) << name;
        const float alpha = CanvasGroup::EffectiveAlpha(graphics[i]->gameObject());
        EXPECT_EQ(std::memcmp(&drawn[i].groupAlpha, &alpha, sizeof alpha), 0)
            << name << ": " << drawn[i].groupAlpha << " against " << alpha;
        const Rect own = graphics[i]->GetComponent<RectTransform>()->rect();
        EXPECT_EQ(drawn[i].rect, own) << name;
    }
    EXPECT_FLOAT_EQ(drawn[0].groupAlpha, 0.3f * 0.9f * 0.8f);                // A
    EXPECT_FLOAT_EQ(drawn[3].groupAlpha, 0.6f * 0.7f * 0.3f * 0.9f * 0.8f);  // A1a
    EXPECT_FLOAT_EQ(drawn[6].groupAlpha, 0.45f);                             // B1, under B alone
}

}  // namespace
}  // namespace kestra::engine
