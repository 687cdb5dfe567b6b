#include "app/game_session.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/game_state_manager.h"
#include "core/ui_loading.h"
#include "engine/audio/audio_device.h"
#include "engine/game_object.h"
#include "engine/host/simulated_host.h"
#include "engine/input/input.h"
#include "engine/platform/glfw/glfw_window.h"
#include "engine/platform/glfw/openal_audio_device.h"
#include "engine/random.h"
#include "engine/render/render_stats.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/services.h"
#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "host/health.h"
#include "host/video_overlay.h"
#include "scenes/game_scenes.h"
#include "scenes/interface_icons.h"
#include "scenes/scene_names.h"
#include "scenes/video_overlay_builder.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"

namespace kestra::app {

namespace {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

struct GameSession::Screen {
    std::unique_ptr<engine::glfw::Window> window;
    engine::render::Renderer renderer;
    std::unique_ptr<engine::glfw::OpenAlAudioDevice> audio;
    // The looks' meshes stay for the atlas's lifetime: it keeps pointers to them.
    std::vector<scenes::InterfaceIcon> icons;

    ~Screen() {
        if (audio) engine::SetAudioDevice(nullptr);
        renderer.Shutdown();
    }
};

GameSession::GameSession(SessionOptions options) : options_(std::move(options)) {}

GameSession::~GameSession() {
    if (runtime_) TearDown();
    // Whatever the services pointed at goes with the session.
    engine::Services::SetStore(nullptr);
    engine::Services::SetClock(nullptr);
    engine::Services::SetHost(nullptr);
}

void GameSession::Boot() {
    if (!dataLoaded_) {
        data_ = LoadGameData(options_.dataDir.empty() ? KESTRA_DATA_DIR : options_.dataDir);
        dataLoaded_ = true;
    }
    OpenStore();
    if (options_.hostSim && !host_) host_ = std::make_unique<engine::SimulatedHost>();
    BuildEngine();
}

void GameSession::OpenStore() {
    if (store_) return;
    if (options_.savePath.empty()) {
        store_ = std::make_unique<engine::MemoryStore>();
    } else {
        store_ = std::make_unique<engine::SqliteStore>(options_.savePath);
    }
}

void GameSession::BuildEngine() {
    engine::Services::SetStore(store_.get());
    engine::Services::SetClock(&clock_);
    engine::Services::SetHost(host_.get());
    runtime_ = std::make_unique<engine::Runtime>();
    if (options_.seed) engine::Random::Seed(*options_.seed);
    engine::Input::Get().SetScreenSize(options_.screenWidth, options_.screenHeight);
    scenes::SceneContext context;
    context.data = &data_;
    scenes::RegisterGameScenes(context);
    // As on a device: the advice scene loads before any scene object starts; the first frame
    // (the caller's first Step) runs its Start, which decides whether the advice shows.
    Health::Initialize();
    AttachVideoOverlay();
}

void GameSession::AttachVideoOverlay() {
    // Off device nobody plays the adverts: with the simulated host the game shows its own,
    // over every scene for the whole run.
    if (!host_) return;
    VideoOverlay& overlay = BuildVideoOverlay(nullptr, *host_);
    engine::GameObject* root = &overlay.gameObject();
    while (root->transform().parent() != nullptr)
        root = &root->transform().parent()->gameObject();
    engine::DontDestroyOnLoad(*root);
}

void GameSession::TearDown() {
    // Closing the app: every component hears the quit (the exit time is saved), then every
    // scene goes. The store, the clock and the host stay for the next boot. Closing the window
    // has already told the runtime.
    if (!runtime_->quitRequested()) runtime_->Quit();
    runtime_.reset();
    if (host_ && host_->videoPlaying()) host_->CancelVideo();
}

void GameSession::Step(float dt) {
    if (runtime_) runtime_->Step(dt);
}

engine::Runtime& GameSession::runtime() {
    return *runtime_;
}

engine::KeyValueStore& GameSession::store() {
    OpenStore();
    return *store_;
}

engine::SystemClock& GameSession::clock() {
    return clock_;
}

engine::SimulatedHost* GameSession::simHost() {
    return host_.get();
}

void GameSession::Restart() {
    if (runtime_) TearDown();
    BuildEngine();
}

void GameSession::Pause(bool paused) {
    if (runtime_) runtime_->SetPaused(paused);
}

std::string GameSession::Phase() const {
    return runtime_ ? scenes::GamePhase() : std::string();
}

bool GameSession::LoadingScreenVisible() const {
    return runtime_ && scenes::LoadingScreenVisible();
}

engine::GameObject* GameSession::Farmer() const {
    return runtime_ ? scenes::FarmerObject() : nullptr;
}

bool GameSession::Screenshot(const std::string& path, std::string& why) {
    if (!runtime_) {
        why = "the game has not booted";
        return false;
    }
    if (!screen_) {
        // Headless runs get a hidden window on demand, so scripts take pictures under Xvfb.
        if (!HasDisplay()) {
            why =
                "no GL context: the game runs headless without a display (run it under "
                "xvfb-run for screenshots)";
            return false;
        }
        if (!OpenWindow(false, why)) return false;
    }
    if (options_.headless) {
        RenderPicture(options_.screenWidth, options_.screenHeight);
    } else {
        const engine::render::Viewport vp = screen_->window->viewport();
        RenderPicture(vp.width, vp.height);
    }
    std::string error;
    if (!screen_->renderer.SaveScreenshot(path, error)) {
        why = error;
        return false;
    }
    if (options_.printStats) PrintStats(path.c_str());
    return true;
}

bool GameSession::OpenWindow(bool visible, std::string& why) {
    if (screen_) return true;
    auto screen = std::make_unique<Screen>();
    engine::glfw::WindowOptions wo;
    wo.visible = visible;
    // A hidden window only lends its context; pictures are drawn offscreen at the screen size.
    wo.vsync = visible;
    screen->window = engine::glfw::Window::Open(wo, why);
    if (!screen->window) return false;
    // The window tells the input system its own size; headless, the screen stays the one the
    // session was made for (the hidden window's events are never read).
    if (options_.headless && runtime_)
        engine::Input::Get().SetScreenSize(options_.screenWidth, options_.screenHeight);
    engine::render::RendererOptions ro;
    ro.desktopGL = screen->window->desktopGL();
    if (!screen->renderer.Init(ro, why)) {
        why = "renderer: " + why;
        return false;
    }
    screen->icons = scenes::AtlasIcons(data_);
    std::vector<engine::render::IconLook> icons;
    for (const scenes::InterfaceIcon& icon : screen->icons)
        icons.push_back({icon.sprite, &icon.parts, icon.flat});
    screen->renderer.RenderIconAtlas(icons);
    if (visible) {
        screen->audio = engine::glfw::OpenAlAudioDevice::Open();
        if (screen->audio) engine::SetAudioDevice(screen->audio.get());
    }
    screen_ = std::move(screen);
    return true;
}

void GameSession::RenderPicture(int width, int height) {
    if (!screen_ || !runtime_ || width <= 0 || height <= 0) return;
    screen_->renderer.RenderFrame(width, height);
}

namespace {
// Set from a signal handler (logout, Ctrl+C, kill): the loop ends as if the window were closed,
// so the exit time is saved on the way out.
volatile std::sig_atomic_t g_stopRequested = 0;
}  // namespace

void GameSession::RequestStop() {
    g_stopRequested = 1;
}

void GameSession::PlayInWindow() {
    if (!screen_ || !runtime_) return;
    engine::glfw::Window& window = *screen_->window;
    auto last = std::chrono::steady_clock::now();
    double sinceStats = 0;
    while (!window.shouldClose() && !runtime_->quitRequested() && g_stopRequested == 0) {
        window.PollEvents();
        // A restart brings a new input system; it must know the picture's size at once.
        const engine::render::Viewport vp = window.viewport();
        engine::Input::Get().SetScreenSize(vp.width, vp.height);
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        Step(dt);
        // The simulated host's "exit" closes the app as the phone's would.
        if (host_ && host_->quitRequested()) break;
        RenderPicture(vp.width, vp.height);
        screen_->renderer.Present(vp, window.framebufferWidth(), window.framebufferHeight());
        window.SwapBuffers();
        sinceStats += dt;
        if (options_.printStats && sinceStats >= 2.0) {
            sinceStats = 0;
            PrintStats("frame");
        }
    }
}

const engine::RenderStats* GameSession::renderStats() const {
    return screen_ ? &screen_->renderer.stats() : nullptr;
}

void GameSession::PrintStats(const char* what) const {
    if (!screen_) return;
    const engine::RenderStats& s = screen_->renderer.stats();
    std::printf(
        "%s: draw calls %d, triangles %ld (static objects %d in %d batches, dynamic %d, "
        "particles %d, ui quads %d)\n",
        what, s.drawCalls, s.triangles, s.staticObjects, s.staticBatches, s.dynamicObjects,
        s.particles, s.uiQuads);
    std::fflush(stdout);
}

bool GameSession::RunUntilFarm(double seconds, float dt) {
    if (!runtime_) return false;
    const double end = runtime_->time() + seconds;
    while (runtime_->time() < end) {
        if (Phase() == "farm" && !LoadingScreenVisible()) return true;
        runtime_->Step(dt);
    }
    return Phase() == "farm" && !LoadingScreenVisible();
}

bool GameSession::PressStart() {
    if (!runtime_) return false;
    engine::GameObject* start = engine::FindObject("BtnStart");
    if (start == nullptr) return false;
    auto* button = start->GetComponent<engine::Button>();
    if (button == nullptr) return false;
    button->onClick.Invoke();
    return true;
}

}  // namespace kestra::app
