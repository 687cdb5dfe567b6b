#include "app/game_session.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/game_state_manager.h"
#include "engine/audio/audio_device.h"
#include "engine/debug_log.h"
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
#include "engine/store/save_rescue.h"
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
#include "ui/ui_loading.h"

namespace kestra::app {

namespace {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

std::string DamagedSaveAdvice(const engine::DamagedSaveError& error, const std::string& savePath) {
    std::string advice = error.what();
    advice += ".\n";
    if (const auto made = engine::SqliteStore::LastGoodTime(savePath)) {
        advice += "A last good copy from " + *made + " is kept at " +
                  Quoted(engine::SqliteStore::LastGoodPath(savePath)) +
                  ": run again with --restore-save to play on from it, or without it to start a "
                  "new game.";
    } else {
        advice += "There is no earlier copy of it to play on from: run again to start a new game.";
    }
    return advice;
}

// The player's choice after a damaged save: the last good copy, or the new game.
class GameSession::Rescue final : public engine::SaveRescue {
  public:
    Rescue(GameSession& session, std::string aside, std::string lastGoodTime)
        : session_(session), aside_(std::move(aside)), lastGoodTime_(std::move(lastGoodTime)) {}

    std::string AsidePath() const override { return aside_; }
    std::string LastGoodTime() const override { return lastGoodTime_; }
    bool Pending() const override { return pending_; }
    void Restore() override {
        pending_ = false;
        // The scenes read the save as they start: after this frame the game closes, the copy
        // takes the save's place, and the game starts again on it.
        session_.restoreRequested_ = true;
    }
    void Decline() override {
        pending_ = false;
        if (auto* store = dynamic_cast<engine::SqliteStore*>(session_.store_.get()))
            store->KeepLastGoodAtClose(true);
    }

  private:
    GameSession& session_;
    std::string aside_;
    std::string lastGoodTime_;
    bool pending_ = true;
};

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
    engine::Services::SetRescue(nullptr);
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
    if (!options_.language.empty()) store_->SetString("lang", options_.language);
    if (options_.hostSim && !host_) host_ = std::make_unique<engine::SimulatedHost>();
    BuildEngine();
}

void GameSession::OpenStore() {
    if (store_) return;
    if (options_.savePath.empty()) {
        store_ = std::make_unique<engine::MemoryStore>();
        return;
    }
    const std::string& path = options_.savePath;
    using engine::SqliteStore;
    std::unique_ptr<SqliteStore> store;
    bool damaged = false;
    try {
        store = std::make_unique<SqliteStore>(path, SqliteStore::IfDamaged::SetAside);
    } catch (const engine::DamagedSaveError& e) {
        // Headless nobody could be asked: the caller says what happened and how to go on.
        if (options_.headless && !options_.restoreSave) throw;
        std::fprintf(stderr, "kestra-farm: %s\n", e.what());
        damaged = true;
        store = std::make_unique<SqliteStore>(path, SqliteStore::IfDamaged::SetAside);
        if (!options_.restoreSave) {
            const std::string made = SqliteStore::LastGoodTime(path).value_or("");
            rescue_ = std::make_unique<Rescue>(*this, e.asidePath(), made);
            // The copy on offer stays as it is until the player has chosen.
            if (!made.empty()) store->KeepLastGoodAtClose(false);
        }
    }
    if (options_.restoreSave) {
        if (!damaged && !store->Entries().empty()) {
            throw engine::StoreError("save " + Quoted(path) +
                                     " opens well, and --restore-save would replace its "
                                     "progress; move the file away first to play on from the "
                                     "last good copy");
        }
        std::string why;
        if (!store->RestoreLastGood(why))
            throw engine::StoreError("save " + Quoted(path) + ": cannot restore it: " + why);
        std::printf("save %s: restored from its last good copy\n", Quoted(path).c_str());
    }
    store_ = std::move(store);
}

void GameSession::BuildEngine() {
    engine::Services::SetStore(store_.get());
    engine::Services::SetRescue(rescue_.get());
    engine::Services::SetClock(
        options_.clock != nullptr ? options_.clock : static_cast<engine::LocalClock*>(&clock_));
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
    VideoOverlay& overlay = scenes::BuildVideoOverlay(nullptr, *host_);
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
    if (restoreRequested_) {
        restoreRequested_ = false;
        if (runtime_) TearDown();
        // Put in place after the close, so that the exit time written by it is the copy's own.
        std::string why;
        auto* store = dynamic_cast<engine::SqliteStore*>(store_.get());
        if (store == nullptr || !store->RestoreLastGood(why))
            engine::Debug::LogError("the last good copy could not be restored: " + why);
        BuildEngine();
    }
}

std::string GameSession::Finish() {
    if (runtime_) TearDown();
    if (!store_ || store_->UnsavedCount() == 0 || store_->RetryUnsaved()) return {};
    return store_->SaveProblem() + " (" + std::to_string(store_->UnsavedCount()) +
           " changed values are not in the save)";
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
