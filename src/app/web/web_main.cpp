// Entry point of kestra-farm-web: the game in a browser page, on WebGL 2 and localStorage.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <exception>
#include <memory>
#include <string>

#include "app/web/web_debug.h"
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

// The game's log in the browser's console at the level of each line: its running commentary
// under "debug" (hidden unless the console shows verbose lines), warnings and errors as such.
EM_JS(void, kestra_console_line, (int level, const char* line), {
    const text = UTF8ToString(line);
    if (level >= 2) console.error(text);
    else if (level === 1) console.warn(text);
    else console.debug(text);
});

// 1 when another tab of this game holds the save (web/save_lock.js asked before main ran).
EM_JS(int, kestra_save_taken, (), { return Module.kestraSaveLock === "taken" ? 1 : 0; });

// Module.kestraDebug(request) -> answer object: the tests' view into the game (web_debug.h).
EM_JS(void, kestra_install_debug, (), {
    Module.kestraDebug = function(request) {
        // The "string" return type makes ccall copy the answer into a JavaScript string at once,
        // before another query can overwrite the C++ buffer. A missing request is sent as {}.
        const text = ccall("kestra_debug_query", "string", ["string"],
                           [JSON.stringify(request || {})]);
        return JSON.parse(text);
    };
});
// clang-format on

void ConsoleLine(engine::LogLevel level, const std::string& line) {
    kestra_console_line(static_cast<int>(level), line.c_str());
}

// Everything the loop needs; it lives as long as the page, since main's stack does not.
struct WebApp {
    engine::web::WebPage page;
    engine::web::LocalStorageStore store;
    // Null unless the page supplies a host.
    std::unique_ptr<engine::web::WebHostSdk> host;
    engine::web::OpenAlAudioDevice audio;
    app::WebGame game;
    // Set by Stop and not cleared again; Frame does nothing once it is true.
    bool stopped = false;
};

// The exported query function receives no context from the page, so it finds the game through this
// pointer.
WebApp* g_app = nullptr;

void Stop(WebApp& app, const char* state, const char* detail) {
    app.stopped = true;
    engine::web::StopMainLoop();
    kestra_tell_page(state, detail);
}

void Frame(WebApp& app, float dt) {
    if (app.stopped) return;
    engine::Runtime& runtime = app.game.runtime();
    // Tested before the pause check, so a quit requested while paused still closes the game.
    if (runtime.quitRequested()) {
        Stop(app, "closed", "");
        return;
    }
    // Runs while paused too, so the canvas keeps following the page, and before the size is read
    // for this frame's step.
    app.page.FitCanvas();
    if (runtime.paused() || app.page.width() <= 0) return;
    try {
        app.game.Step(dt, app.page.width(), app.page.height());
    } catch (const std::exception& e) {
        // Nothing may unwind into the browser's frame callback: the page says what happened.
        engine::Debug::LogError(std::string("the game stopped: ") + e.what());
        Stop(app, "error", e.what());
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* kestra_debug_query(const char* request) {
    // Static so that the returned pointer outlives the call. The next query overwrites it, so a
    // caller must copy the text first.
    static std::string answer;
    // Still valid JSON, so the page's JSON.parse succeeds before the game has started.
    if (g_app == nullptr || !g_app->game.started()) return "{}";
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(engine::web::kCanvasSelector, &cssWidth, &cssHeight);
    const int width = g_app->page.width();
    // A canvas 1080 pixels wide shown at 360 CSS pixels gives 0.333. If either width is zero the
    // scale falls back to 1. The same factor serves both axes, which relies on the canvas not
    // being stretched.
    const double cssPerPixel = width > 0 && cssWidth > 0 ? cssWidth / width : 1.0;
    answer = app::DebugQuery(g_app->game, request != nullptr ? request : "", cssPerPixel,
                             g_app->page.height());
    return answer.c_str();
}

int main() {
    engine::Debug::SetEcho(true);
    engine::Debug::SetEchoSink(ConsoleLine);
    if (!engine::web::CreateWebGl2Context()) {
        kestra_tell_page("no-webgl2", "");
        return 1;
    }
    // Before the save is read: a second tab would play on a copy of it that the first keeps
    // writing, and each would undo the other's progress.
    if (kestra_save_taken() != 0) {
        kestra_tell_page("save-in-use", "");
        return 1;
    }
    auto* app = new WebApp();
    g_app = app;
    engine::Services::SetStore(&app->store);
    if (engine::web::WebHostSdk::PageHasHost()) {
        app->host = std::make_unique<engine::web::WebHostSdk>();
        engine::Services::SetHost(app->host.get());
        engine::Debug::Log("the page has a kestraHost: the game runs as on a device");
    }
    app->page.FitCanvas();
    app->page.OnFirstGesture([app] {
        if (app->audio.Start()) engine::SetAudioDevice(&app->audio);
    });

    std::string error;
    bool started = false;
    try {
        started = app->game.Start(app::kWebDataDir, app->page.width(), app->page.height(), error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!started) {
        engine::Debug::LogError("the game cannot start: " + error);
        kestra_tell_page("bad-data", error.c_str());
        return 2;
    }
    if (app->host) app->host->Attach(app->game.runtime());
    kestra_install_debug();
    kestra_tell_page("running", "");
    engine::web::RunMainLoop([app](float dt) { Frame(*app, dt); });
    return 0;
}
