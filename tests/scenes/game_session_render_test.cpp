// The game's picture: screenshots from a headless session (a hidden window lends the GL context
// when a display exists, a plain refusal when none does), the icon atlas and the farm's budget
// of draw calls.
#include "app/game_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <algorithm>
#include <vector>

#include "core/player_pref_save.h"
#include "engine/camera/camera.h"
#include "engine/game_object.h"
#include "engine/render/render_stats.h"
#include "engine/render/renderer.h"
#include "scenes/scene_query.h"
#include "trade/customer_controller.h"
#include "world/unlock_item.h"

namespace kestra {
namespace {

bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::string TempPng(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("kestra_render_") + std::to_string(::getpid()) + "_" + name + ".png"))
        .string();
}

bool IsPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    in.read(head, 8);
    return in.gcount() == 8 && std::string(head + 1, 3) == "PNG";
}

// A phone-sized picture, half of the reference screen.
app::SessionOptions PhoneOptions() {
    app::SessionOptions options;
    options.screenWidth = 540;
    options.screenHeight = 960;
    return options;
}

void StartToFarm(app::GameSession& session) {
    session.Boot();
    session.RunUntilFarm(5.0);
    ASSERT_TRUE(session.PressStart() || session.Phase() == "farm");
    ASSERT_TRUE(session.RunUntilFarm(60.0));
}

TEST(GameSessionRenderTest, ScreenshotWithoutDisplaySaysWhyAndWritesNothing) {
    const std::string saved = HaveDisplay() ? std::getenv("DISPLAY") : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    app::GameSession session(app::SessionOptions{});
    session.Boot();
    session.Step(1.0f / 60.0f);
    const std::string path = TempPng("none");
    std::string why;
    EXPECT_FALSE(session.Screenshot(path, why));
    EXPECT_NE(why.find("display"), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(session.windowOpen());
    if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
}

TEST(GameSessionRenderTest, FarmFrameIsPhotographedWithinTheDrawCallBudget) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (the xvfb variant of this test runs it)";
    app::GameSession session(PhoneOptions());
    ASSERT_NO_FATAL_FAILURE(StartToFarm(session));
    for (int i = 0; i < 30; ++i)
        session.Step(1.0f / 60.0f);

    const std::string path = TempPng("farm");
    std::string why;
    ASSERT_TRUE(session.Screenshot(path, why)) << why;
    EXPECT_TRUE(IsPng(path));
    std::filesystem::remove(path);

    const engine::RenderStats* stats = session.renderStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_GT(stats->triangles, 1000);
    EXPECT_LE(stats->drawCalls, 60);
    // Product, decor and interface pictures are all in the atlas, by look and by sprite name.
    ASSERT_NE(engine::render::Renderer::instance, nullptr);
    for (const char* icon :
         {"wheat", "bread", "deco_bench", "icon_gold", "icon_settings", "kestra_logo"})
        EXPECT_TRUE(engine::render::Renderer::instance->HasIcon(icon)) << icon;
    // The hidden window leaves the headless screen size alone.
    EXPECT_EQ(session.options().screenWidth, 540);
}

// The picture the session draws now, read back as RGBA rows.
void Photograph(app::GameSession& session, const char* name, std::vector<uint8_t>& rgba, int& w,
                int& h) {
    const std::string path = TempPng(name);
    std::string why;
    ASSERT_TRUE(session.Screenshot(path, why)) << why;
    std::filesystem::remove(path);
    ASSERT_TRUE(engine::render::Renderer::instance->ReadPixels(rgba, w, h));
}

// What the picture shows around a label's centre: how many light plate pixels, and how tall
// the dark letters standing on that plate are (dark pixels with plate both to their left and
// to their right on the same row).
struct LabelLook {
    int plate = 0;
    int letterHeight = -1;
};

LabelLook LookAt(const std::vector<uint8_t>& rgba, int w, int cx, int cy, int halfW, int halfH) {
    auto lum = [&](int x, int y) {
        const uint8_t* px = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return (0.3f * px[0] + 0.59f * px[1] + 0.11f * px[2]) / 255.0f;
    };
    auto lightWithin = [&](int x, int y, int step) {
        for (int i = 1; i <= 14; ++i) {
            if (lum(x + i * step, y) > 0.88f) return true;
        }
        return false;
    };
    LabelLook look;
    int top = 1 << 30, bottom = -1;
    for (int y = cy - halfH; y <= cy + halfH; ++y) {
        for (int x = cx - halfW; x <= cx + halfW; ++x) {
            if (lum(x, y) > 0.88f) ++look.plate;
            if (lum(x, y) < 0.4f && lightWithin(x, y, -1) && lightWithin(x, y, 1)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    look.letterHeight = bottom - top;
    return look;
}

// The price or level on a plot's sign, as the play camera shows it: a light plate with dark
// letters tall enough to read, on every sign standing well inside the picture.
TEST(GameSessionRenderTest, PlotSignsShowTheirTextReadablyFromThePlayCamera) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (the xvfb variant of this test runs it)";
    app::GameSession session(PhoneOptions());
    ASSERT_NO_FATAL_FAILURE(StartToFarm(session));
    // The farmer on the road beside the hen house's plot, which waits for its gold.
    engine::GameObject* hens = engine::FindObject("HenHouse");
    ASSERT_NE(hens, nullptr);
    ASSERT_NE(session.Farmer(), nullptr);
    session.Farmer()->transform().SetPosition(hens->transform().position() +
                                              engine::Vector3(-4, 0, -3));
    for (int i = 0; i < 90; ++i)
        session.Step(1.0f / 60.0f);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_NO_FATAL_FAILURE(Photograph(session, "signs", rgba, w, h));
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);

    int checked = 0;
    for (UnlockItem* plot : scenes::AllComponents<UnlockItem>()) {
        if (plot->objLock == nullptr || !plot->objLock->activeInHierarchy()) continue;
        for (int face = 1; face <= 2; ++face) {
            engine::Transform* t = plot->objLock->transform().GetChild(face);
            if (t == nullptr || !t->gameObject().activeInHierarchy()) continue;
            const engine::Vector3 p = cam->WorldToScreenPoint(t->position());
            const int cx = static_cast<int>(p.x);
            const int cy = h - 1 - static_cast<int>(p.y);
            if (p.z <= 0 || cx < 70 || cx >= w - 70 || cy < 40 || cy >= h - 40) continue;
            SCOPED_TRACE(plot->gameObject().name() + (face == 1 ? " price" : " level"));
            const LabelLook look = LookAt(rgba, w, cx, cy, 60, 30);
            EXPECT_GT(look.plate, 600) << "no light plate behind the text at " << cx << "," << cy;
            EXPECT_GE(look.letterHeight, 10)
                << "no letters of readable height at " << cx << "," << cy;
            ++checked;
        }
    }
    EXPECT_GE(checked, 1) << "no plot sign in the first picture of the farm";
}

// A customer's wish (the product's icon and "have/need") reads from the play camera as it walks
// along the road side on, as it does when the farmer looks for the customer to serve.
TEST(GameSessionRenderTest, CustomerWishesReadFromThePlayCameraWhileTheyWalkTheRoad) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (the xvfb variant of this test runs it)";
    app::GameSession session(PhoneOptions());
    session.Boot();
    session.RunUntilFarm(5.0);
    // Past the tutorial, at a level that sends customers.
    PlayerPrefSave::SetIdMissionCurrent(9);
    PlayerPrefSave::SetLevelCurrent(6);
    ASSERT_TRUE(session.PressStart() || session.Phase() == "farm");
    ASSERT_TRUE(session.RunUntilFarm(60.0));
    CustomerController* walking = nullptr;
    for (int i = 0; i < 60 * 40 && walking == nullptr; ++i) {
        session.Step(1.0f / 60.0f);
        for (CustomerController* c : scenes::AllComponents<CustomerController>()) {
            if (c->gameObject().activeInHierarchy() && c->objListMaterial != nullptr &&
                c->objListMaterial->activeInHierarchy())
                walking = c;
        }
    }
    ASSERT_NE(walking, nullptr) << "no customer came with a wish";
    // The farmer on the road a little below it, so the play camera has it well in the picture.
    ASSERT_NE(session.Farmer(), nullptr);
    session.Farmer()->transform().SetPosition(walking->transform().position() +
                                              engine::Vector3(0, 0, -3));
    for (int i = 0; i < 20; ++i)
        session.Step(1.0f / 60.0f);
    ASSERT_TRUE(walking->objListMaterial->activeInHierarchy());
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_NO_FATAL_FAILURE(Photograph(session, "wishes", rgba, w, h));
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    engine::Transform& rows = walking->objListMaterial->transform();
    ASSERT_GT(rows.childCount(), 0);
    engine::Transform* row = rows.GetChild(0);
    ASSERT_TRUE(row->gameObject().activeInHierarchy());
    const engine::Vector3 p = cam->WorldToScreenPoint(row->position());
    const int cx = static_cast<int>(p.x);
    const int cy = h - 1 - static_cast<int>(p.y);
    ASSERT_TRUE(p.z > 0 && cx >= 70 && cx < w - 70 && cy >= 40 && cy < h - 40)
        << "the wish is out of the picture at " << cx << "," << cy;
    const LabelLook look = LookAt(rgba, w, cx, cy, 40, 14);
    EXPECT_GT(look.plate, 300) << "no light plate behind the wish at " << cx << "," << cy;
    EXPECT_GE(look.letterHeight, 8) << "no count of readable height at " << cx << "," << cy;
}

}  // namespace
}  // namespace kestra
