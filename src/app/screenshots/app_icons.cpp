#include "app/screenshots/app_icons.h"

#include <cstdio>
#include <exception>

#include "app/game_session.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "scenes/builder_kit.h"
#include "scenes/states_builders.h"

namespace kestra::app {
namespace {

struct AppIcon {
    const char* file;
    int size;
    // The farmhouse island's width as a share of the icon's. A maskable icon may be cut to a
    // circle of 80 % of its width, so its picture keeps well inside that.
    float islandShare;
};

constexpr AppIcon kIcons[] = {
    {"icon-512.png", 512, 0.90f},
    {"icon-192.png", 192, 0.90f},
    {"icon-maskable-512.png", 512, 0.66f},
    {"favicon-32.png", 32, 0.98f},
};

// The logo's atlas cell holds the island at about 78 % of its width, a little below its middle.
constexpr float kIslandInCell = 0.78f;
constexpr float kIslandBelowCentre = 0.07f;

// Over everything the start screen shows: the backdrop, and the logo in the middle.
void CoverWithLogo(float islandShare) {
    engine::LifecycleHold hold;
    engine::Canvas& canvas = scenes::BuildStatesCanvas("AppIcon", 30000);
    const scenes::LoadingScreenSettings look;
    scenes::UIImage("Backdrop", &canvas.transform(), {0, 0}, {4000, 4000}, look.backdrop);
    const float side = canvas.size().x * islandShare / kIslandInCell;
    scenes::UIImage("Logo", &canvas.transform(), {0, side * kIslandBelowCentre}, {side, side},
                    engine::Color::White(), look.logoSprite, scenes::kCentre, scenes::kIcon);
}

int WriteIcon(const AppIcon& icon, const std::string& dir) {
    SessionOptions so;
    so.seed = 7;
    so.screenWidth = icon.size;
    so.screenHeight = icon.size;
    GameSession session(so);
    try {
        session.Boot();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestra-screenshots: %s\n", e.what());
        return 2;
    }
    std::string why;
    if (!session.OpenWindow(false, why)) {
        std::fprintf(stderr, "kestra-screenshots: %s\n", why.c_str());
        return 1;
    }
    session.Step(1.0f / 60.0f);
    CoverWithLogo(icon.islandShare);
    for (int i = 0; i < 3; ++i)
        session.Step(1.0f / 60.0f);
    const std::string path = dir + "/" + icon.file;
    if (!session.Screenshot(path, why)) {
        std::fprintf(stderr, "kestra-screenshots: %s: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    std::printf("  %s (%d × %d)\n", path.c_str(), icon.size, icon.size);
    return 0;
}

}  // namespace

int WriteAppIcons(const std::string& dir) {
    for (const AppIcon& icon : kIcons) {
        if (const int rc = WriteIcon(icon, dir); rc != 0) return rc;
    }
    return 0;
}

}  // namespace kestra::app
