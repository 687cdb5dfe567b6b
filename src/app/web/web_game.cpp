#include "app/web/web_game.h"

#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/render/letterbox.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "host/health.h"
#include "scenes/game_scenes.h"
#include "scenes/interface_icons.h"
#include "scenes/scene_names.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"
#include "ui/ui_loading.h"

namespace kestra::app {

WebGame::WebGame() = default;

WebGame::~WebGame() {
    // The runtime goes first: its components may still reach the renderer's instance.
    runtime_.reset();
    renderer_.Shutdown();
}

bool WebGame::Start(const std::string& dataDir, int width, int height, std::string& error) {
    try {
        data_ = LoadGameData(dataDir);
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
    engine::render::RendererOptions options;
    // WebGL 2 is GL ES 3.0; the renderer keeps its own antialiased picture.
    options.desktopGL = false;
    if (!renderer_.Init(options, error)) {
        error = "renderer: " + error;
        return false;
    }
    // The same atlas the desktop window draws.
    icons_ = scenes::AtlasIcons(data_);
    std::vector<engine::render::IconLook> icons;
    for (const scenes::InterfaceIcon& icon : icons_)
        icons.push_back({icon.sprite, &icon.parts, icon.flat});
    renderer_.RenderIconAtlas(icons);

    runtime_ = std::make_unique<engine::Runtime>();
    if (width > 0 && height > 0) engine::Input::Get().SetScreenSize(width, height);
    scenes::SceneContext context;
    context.data = &data_;
    scenes::RegisterGameScenes(context);
    // As on a device: the advice scene loads before any scene object starts; the first frame
    // runs its Start, which decides whether the advice shows.
    Health::Initialize();
    return true;
}

void WebGame::Step(float dt, int width, int height) {
    if (!runtime_) return;
    runtime_->Step(dt);
    if (width <= 0 || height <= 0) return;
    // The canvas has the shape the page gives it (a phone's whole screen held upright) and the
    // page's input already counts its pixels, so the picture fills the canvas.
    renderer_.RenderFrame(width, height);
    renderer_.Present(engine::render::Viewport{0, 0, width, height}, width, height);
}

std::string WebGame::Phase() const {
    return runtime_ ? scenes::GamePhase() : std::string();
}

bool WebGame::LoadingScreenVisible() const {
    return runtime_ && scenes::LoadingScreenVisible();
}

engine::GameObject* WebGame::Farmer() const {
    return runtime_ ? scenes::FarmerObject() : nullptr;
}

}  // namespace kestra::app
