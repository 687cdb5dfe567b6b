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

#include "engine/render/render_stats.h"
#include "engine/render/renderer.h"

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
    app::SessionOptions options;
    options.screenWidth = 540;
    options.screenHeight = 960;
    app::GameSession session(options);
    session.Boot();
    session.RunUntilFarm(5.0);
    ASSERT_TRUE(session.PressStart() || session.Phase() == "farm");
    ASSERT_TRUE(session.RunUntilFarm(60.0));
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

}  // namespace
}  // namespace kestra
