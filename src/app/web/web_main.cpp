// Entry point of kestra-farm-web: the game in a browser page, on WebGL 2 and localStorage.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "app/web/web_game.h"
#include "engine/audio/audio_device.h"
#include "engine/debug_log.h"
#include "engine/platform/web/local_storage_store.h"
#include "engine/platform/web/openal_audio_device.h"
#include "engine/platform/web/web_gl_context.h"
#include "engine/platform/web/web_host_sdk.h"
#include "engine/platform/web/web_main_loop.h"
#include "engine/platform/web/web_page.h"
#include "engine/runtime.h"
#include "engine/services.h"

using namespace kestra;

namespace {

// clang-format off
// The page shell shows its own screens: "running" hides the loading bar, the others replace
// the canvas with their message.
EM_JS(void, kestra_tell_page, (const char* state, const char* detail), {
    const s = UTF8ToString(state);
    const d = UTF8ToString(detail);
    if (typeof Module.kestraPageState === "function") Module.kestraPageState(s, d);
    else if (s !== "running") console.error("kestra: " + s + ": " + d);
});
// clang-format on

// Everything the loop needs; it lives as long as the page, since main's stack does not.
struct WebApp {
    engine::web::WebPage page;
    engine::web::LocalStorageStore store;
    std::unique_ptr<engine::web::WebHostSdk> host;
    engine::web::OpenAlAudioDevice audio;
    std::unique_ptr<engine::Runtime> runtime;
    bool stopped = false;
};

void Frame(WebApp& app, float dt) {
    if (app.stopped) return;
    engine::Runtime& runtime = *app.runtime;
    if (runtime.quitRequested()) {
        app.stopped = true;
        engine::web::StopMainLoop();
        kestra_tell_page("closed", "");
        return;
    }
    app.page.FitCanvas();
    if (runtime.paused() || app.page.width() <= 0) return;
    app::StepWebGame(runtime, dt, app.page.width(), app.page.height());
}

}  // namespace

int main() {
    engine::Debug::SetEcho(true);
    if (!engine::web::CreateWebGl2Context()) {
        kestra_tell_page("no-webgl2", "");
        return 1;
    }
    auto* app = new WebApp();
    engine::Services::SetStore(&app->store);
    if (engine::web::WebHostSdk::PageHasHost()) {
        app->host = std::make_unique<engine::web::WebHostSdk>();
        engine::Services::SetHost(app->host.get());
        engine::Debug::Log("the page has a kestraHost: the game runs as on a device");
    }
    app->runtime = std::make_unique<engine::Runtime>();
    if (app->host) app->host->Attach(*app->runtime);
    app->page.FitCanvas();
    app->page.OnFirstGesture([app] {
        if (app->audio.Start()) engine::SetAudioDevice(&app->audio);
    });

    std::string error;
    if (!app::StartWebGame(*app->runtime, app::kWebDataDir, error)) {
        engine::Debug::LogError("bad game data: " + error);
        kestra_tell_page("bad-data", error.c_str());
        return 2;
    }
    kestra_tell_page("running", "");
    engine::web::RunMainLoop([app](float dt) { Frame(*app, dt); });
    return 0;
}
