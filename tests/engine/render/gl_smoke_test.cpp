// Runs the renderer for real in a window: skipped without a display (CI runs it under Xvfb).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "engine/camera/camera.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/mesh_renderer.h"
#include "engine/platform/glfw/glfw_window.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace kestra::engine;

namespace {

class GlSmokeTest : public ::testing::Test {
  protected:
    // GTEST_SKIP returns from here and the test body does not run, but TearDown still does. That
    // is how a machine without a display ends up with a null window and a renderer that was never
    // initialised.
    void SetUp() override {
        Input::Get().SetScreenSize(kWidth, kHeight);
        glfw::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.visible = false;
        o.vsync = false;
        std::string error;
        window = glfw::Window::Open(o, error);
        if (!window) GTEST_SKIP() << error;
        render::RendererOptions ro;
        // Asked of the opened window rather than fixed here, so the renderer's options match the
        // context it will run on. This has to follow Open.
        ro.desktopGL = window->desktopGL();
        ASSERT_TRUE(renderer.Init(ro, error)) << error;
    }
    void TearDown() override {
        // After a skip or a failed Init the renderer may not be ready, so Shutdown is conditional.
        if (renderer.ready()) renderer.Shutdown();
    }

    // A gold coin standing up, for the icon atlas.
    static std::vector<MeshPart> CoinLook() {
        MeshPart coin;
        coin.shape = PrimitiveShape::Cylinder;
        coin.color = Color(1, 0.8f, 0.1f, 1);
        coin.rotationEuler = Vector3(90, 0, 0);
        return {coin};
    }

    // Whether the middle of the last picture shows the coin's gold.
    ::testing::AssertionResult GoldInTheMiddle() {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!renderer.ReadPixels(rgba, w, h)) return ::testing::AssertionFailure() << "no picture";
        const auto mid = At(rgba, w / 2, h / 2);
        if (mid[0] > 150 && mid[1] > 100 && mid[2] < 100) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the middle is " << mid[0] << ", " << mid[1] << ", " << mid[2];
    }

    // Pixel at (x, y) counted from the top-left.
    std::array<int, 3> At(const std::vector<uint8_t>& rgba, int x, int y) {
        // Rows are stored top first with four bytes a pixel. For (10, 310) the index is (310 * 180
        // + 10) * 4 = 223240. There is no range check, so callers keep x below kWidth and y below
        // kHeight.
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    // A wide flat slab whose top is the ground plane; it casts no shadow.
    static MeshRenderer& Ground(const Color& color) {
        GameObject& ground = CreateGameObject("Ground");
        auto& g = ground.AddComponent<MeshRenderer>();
        g.castShadow = false;
        MeshPart slab;
        slab.color = color;
        slab.scale = Vector3(200, 0.2f, 200);
        slab.offset = Vector3(0, -0.1f, 0);
        g.parts = {slab};
        return g;
    }

    // Advances the world by a sixtieth of a second before drawing, so the picture shows the state
    // after the step.
    void Frame() {
        rt.Step(1.0f / 60);
        Input::Get().SetScreenSize(kWidth, kHeight);
        renderer.RenderFrame(kWidth, kHeight);
    }

    static constexpr int kWidth = 180;
    static constexpr int kHeight = 320;
    Runtime rt;
    std::unique_ptr<glfw::Window> window;
    render::Renderer renderer;
};

TEST_F(GlSmokeTest, DrawsTheWorldAndTheCanvasWithinTheBudget) {
    {
        LifecycleHold hold;
        GameObject& camObj = CreateGameObject("Main Camera");
        camObj.SetTag("MainCamera");
        auto& cam = camObj.AddComponent<Camera>();
        cam.backgroundColor = Color(0, 0, 1, 1);
        camObj.transform().SetPosition(Vector3(0, 10, -10));
        camObj.transform().LookAt(Vector3(0, 0, 0));
        // A red ground filling the lower half of the view; many static props; a few movers.
        Ground(Color(1, 0, 0, 1)).isStatic = true;
        for (int i = 0; i < 300; ++i) {
            GameObject& prop = CreateGameObject("Prop" + std::to_string(i));
            prop.transform().SetPosition(
                Vector3(-60.0f + (i % 30) * 4.0f, 0, 20.0f + (i / 30) * 4.0f));
            auto& mr = prop.AddComponent<MeshRenderer>();
            mr.isStatic = i % 10 != 0;
            MeshPart a, b;
            a.shape = PrimitiveShape::Cylinder;
            b.shape = PrimitiveShape::Sphere;
            b.offset = Vector3(0, 1, 0);
            mr.parts = {a, b};
        }
        GameObject& canvasObj = CreateUIObject("HUD");
        canvasObj.AddComponent<Canvas>();
        GameObject& panel = CreateUIObject("Panel", &canvasObj.transform());
        auto* rt2 = panel.GetComponent<RectTransform>();
        rt2->anchorMin = rt2->anchorMax = Vector2(0.5f, 1);
        rt2->sizeDelta = Vector2(160, 60);
        rt2->SetAnchoredPosition(Vector2(0, -40));
        auto& img = panel.AddComponent<Image>();
        img.sprite = "panel";
        img.color = Color(0, 1, 0, 1);
        GameObject& label = CreateUIObject("Label", &panel.transform());
        label.GetComponent<RectTransform>()->sizeDelta = Vector2(150, 50);
        auto& t = label.AddComponent<Text>();
        t.text = "Kestra 收获";
        t.fontSize = 20;
        t.color = Color(0, 0, 0, 1);
    }
    Frame();
    Frame();
    const RenderStats& s = renderer.stats();
    EXPECT_LE(s.drawCalls, 60);
    EXPECT_GT(s.triangles, 300 * 100);
    EXPECT_EQ(s.staticObjects, 1 + 270);
    EXPECT_EQ(s.dynamicObjects, 30);
    // Built once, not once a frame.
    EXPECT_EQ(s.staticRebuilds, 1);
    EXPECT_GT(s.uiQuads, 5);

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.ReadPixels(rgba, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    // Ground below (lit red), panel on top (green), sky never shows through the ground.
    const auto ground = At(rgba, 10, kHeight - 10);
    EXPECT_GT(ground[0], 120);
    EXPECT_LT(ground[1], 90);
    const auto panel = At(rgba, kWidth / 2 - 60, 40);
    EXPECT_GT(panel[1], 200);
    EXPECT_LT(panel[0], 60);

    const char* path = "gl_smoke_test.png";
    std::string error;
    EXPECT_TRUE(renderer.SaveScreenshot(path, error)) << error;
    std::FILE* f = std::fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {0};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    std::remove(path);
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(sig[2], 'N');
    EXPECT_EQ(sig[3], 'G');
}

TEST_F(GlSmokeTest, IconsAreDrawnIntoTheAtlasAndShownByName) {
    const std::vector<MeshPart> look = CoinLook();
    EXPECT_EQ(renderer.RenderIconAtlas({{"coin", &look}, {"none", nullptr}}, 64), 1);
    EXPECT_TRUE(renderer.HasIcon("coin"));
    EXPECT_EQ(SpriteSizeTable::Get("icon/coin"), Vector2(64, 64));
    {
        LifecycleHold hold;
        GameObject& canvasObj = CreateUIObject("HUD");
        canvasObj.AddComponent<Canvas>();
        GameObject& icon = CreateUIObject("Icon", &canvasObj.transform());
        auto* r = icon.GetComponent<RectTransform>();
        r->sizeDelta = Vector2(120, 120);
        auto& img = icon.AddComponent<Image>();
        img.sprite = "icon/coin";
    }
    Frame();
    // The coin's gold is in the middle of the screen, over the sky colour.
    EXPECT_TRUE(GoldInTheMiddle());
}

TEST_F(GlSmokeTest, IconCellsAreDrawnAsSharpAsThePictureShowsThem) {
    const std::vector<MeshPart> look = CoinLook();
    ASSERT_EQ(renderer.RenderIconAtlas({{"coin", &look}}, 256), 1);
    EXPECT_EQ(renderer.IconCellTexels(), 0) << "nothing drawn before a picture needs it";
    {
        LifecycleHold hold;
        GameObject& canvasObj = CreateUIObject("HUD");
        canvasObj.AddComponent<Canvas>();
        canvasObj.AddComponent<CanvasScaler>().referenceResolution = Vector2(1080, 1920);
        GameObject& icon = CreateUIObject("Icon", &canvasObj.transform());
        icon.GetComponent<RectTransform>()->sizeDelta = Vector2(720, 720);
        icon.AddComponent<Image>().sprite = "icon/coin";
    }
    // 180 x 320 is a sixth of the reference: 256 units show as 43 pixels.
    Frame();
    EXPECT_EQ(renderer.IconCellTexels(), 64);
    EXPECT_EQ(SpriteSizeTable::Get("icon/coin"), Vector2(256, 256)) << "native size unchanged";
    EXPECT_TRUE(GoldInTheMiddle());
    // A full-size picture draws the cells again at the look's own size, and they stay so.
    Input::Get().SetScreenSize(1080, 1920);
    renderer.RenderFrame(1080, 1920);
    EXPECT_EQ(renderer.IconCellTexels(), 256);
    Frame();
    EXPECT_EQ(renderer.IconCellTexels(), 256);
    EXPECT_TRUE(GoldInTheMiddle());
}

// The ground inside a fenced plot is as light as the open ground beside it: the fence's shadow
// lies under its rails, not over the plot.
TEST_F(GlSmokeTest, AFenceLeavesTheGroundItStandsRoundInTheSun) {
    {
        LifecycleHold hold;
        GameObject& camObj = CreateGameObject("Main Camera");
        camObj.SetTag("MainCamera");
        camObj.AddComponent<Camera>();
        camObj.transform().SetPosition(Vector3(0, 14, -11));
        camObj.transform().LookAt(Vector3(0, 0, 0));
        Ground(Color(0.5f, 0.8f, 0.4f, 1));
        // A 6 × 6 fence left of the middle; the same ground right of it stays open.
        GameObject& fence = CreateGameObject("Fence");
        fence.transform().SetPosition(Vector3(-4, 0, 0));
        auto& f = fence.AddComponent<MeshRenderer>();
        auto rail = [](Vector3 at, Vector3 size) {
            MeshPart p;
            p.color = Color(0.6f, 0.4f, 0.2f, 1);
            p.offset = at;
            p.scale = size;
            return p;
        };
        for (float s : {-3.0f, 3.0f}) {
            f.parts.push_back(rail({0, 0.45f, s}, {6, 0.1f, 0.06f}));
            f.parts.push_back(rail({s, 0.45f, 0}, {0.06f, 0.1f, 6}));
            f.parts.push_back(rail({s, 0.35f, s}, {0.14f, 0.7f, 0.14f}));
            f.parts.push_back(rail({s, 0.35f, -s}, {0.14f, 0.7f, 0.14f}));
        }
    }
    Frame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.ReadPixels(rgba, w, h));
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto pixel = [&](const Vector3& world) {
        const Vector3 p = cam->WorldToScreenPoint(world);
        return At(rgba, static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
    };
    const auto inside = pixel(Vector3(-4, 0, 0.5f));
    const auto open = pixel(Vector3(4, 0, 0.5f));
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(inside[c], open[c], 6) << "channel " << c;
}

// Without a camera (the loading screen, the start screen) the world is left out whole, the
// picture cleared to the default sky, and the canvases still drawn over it.
TEST_F(GlSmokeTest, WithoutACameraOnlyTheCanvasesAreDrawnOverTheSky) {
    {
        LifecycleHold hold;
        Ground(Color(1, 0, 0, 1)).isStatic = true;
        GameObject& mover = CreateGameObject("Mover");
        MeshPart body;
        body.shape = PrimitiveShape::Sphere;
        mover.AddComponent<MeshRenderer>().parts = {body};
        GameObject& canvasObj = CreateUIObject("HUD");
        canvasObj.AddComponent<Canvas>();
        GameObject& panel = CreateUIObject("Panel", &canvasObj.transform());
        panel.GetComponent<RectTransform>()->sizeDelta = Vector2(100, 100);
        auto& img = panel.AddComponent<Image>();
        img.sprite = "panel";
        img.color = Color(0, 1, 0, 1);
    }
    Frame();
    const RenderStats& s = renderer.stats();
    EXPECT_EQ(s.staticObjects, 0);
    EXPECT_EQ(s.dynamicObjects, 0);
    EXPECT_EQ(s.drawCalls, 1) << "the canvas alone";
    EXPECT_GT(s.uiQuads, 0);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.ReadPixels(rgba, w, h));
    const auto corner = At(rgba, 2, kHeight - 3);
    const std::array<int, 3> sky = {140, 199, 237};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(corner[c], sky[c], 1) << "channel " << c;
    const auto middle = At(rgba, kWidth / 2, kHeight / 2);
    EXPECT_GT(middle[1], 200);
    EXPECT_LT(middle[0], 60);
}

// Texts that need more room than the glyph atlas starts with make it grow within the frame
// they are first drawn in; that frame shows them as the next one does, when every glyph is
// packed already.
TEST_F(GlSmokeTest, TextsThatOutgrowTheGlyphAtlasShowRightInTheirFirstFrame) {
    const int before = renderer.GlyphAtlasTexels();
    {
        LifecycleHold hold;
        GameObject& canvasObj = CreateUIObject("HUD");
        canvasObj.AddComponent<Canvas>();
        const int sizes[] = {12, 20, 28, 36, 44, 52, 60, 68};
        for (int i = 0; i < 8; ++i) {
            GameObject& label = CreateUIObject("Label" + std::to_string(i), &canvasObj.transform());
            auto* r = label.GetComponent<RectTransform>();
            r->sizeDelta = Vector2(kWidth, 40);
            r->SetAnchoredPosition(Vector2(0, kHeight / 2.0f - 20 - i * 40.0f));
            auto& t = label.AddComponent<Text>();
            t.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
            t.fontSize = sizes[i];
            t.color = Color(0, 0, 0, 1);
        }
    }
    Frame();
    EXPECT_GT(renderer.GlyphAtlasTexels(), before) << "the texts did not need a larger atlas";
    std::vector<uint8_t> first, second;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.ReadPixels(first, w, h));
    const int grown = renderer.GlyphAtlasTexels();
    Frame();
    ASSERT_TRUE(renderer.ReadPixels(second, w, h));
    EXPECT_EQ(renderer.GlyphAtlasTexels(), grown);
    size_t dark = 0, differ = 0;
    for (size_t i = 0; i + 3 < first.size(); i += 4) {
        dark += first[i] < 60 && first[i + 1] < 60 && first[i + 2] < 60 ? 1 : 0;
        differ +=
            first[i] != second[i] || first[i + 1] != second[i + 1] || first[i + 2] != second[i + 2]
                ? 1
                : 0;
    }
    EXPECT_GT(dark, 500u) << "no text drawn";
    EXPECT_EQ(differ, 0u);
}

}  // namespace
