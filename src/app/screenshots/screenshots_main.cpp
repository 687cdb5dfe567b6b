// kestra-screenshots: plays the game under a display (Xvfb will do) and photographs each screen a
// player meets, from the advice screen to the decor room, into one folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/screen_tour.h"
#include "app/screenshots/app_icons.h"
#include "app/script/script_main.h"
#include "app/script/script_parser.h"
#include "app/script/script_runner.h"
#include "core/data_tables.h"
#include "engine/debug_log.h"
#include "engine/render/render_stats.h"
#include "engine/runtime.h"

using namespace kestra;

namespace {

// The runner's port, writing the pictures into the output folder.
class ShotSession final : public app::ForwardingScriptSession {
  public:
    ShotSession(app::GameSession& s, std::string dir)
        : ForwardingScriptSession(app::ScriptSessionOf(s)), s_(s), dir_(std::move(dir)) {}
    bool Screenshot(const std::string& path, std::string& why) override {
        const std::string out = dir_ + "/" + path;
        if (!s_.Screenshot(out, why)) return false;
        const engine::RenderStats* st = s_.renderStats();
        std::printf("  %-28s %3d draw calls, %7ld triangles\n", path.c_str(),
                    st ? st->drawCalls : 0, st ? st->triangles : 0L);
        return true;
    }

  private:
    app::GameSession& s_;
    std::string dir_;
};

int RunScenario(const app::ScreenScenario& sc, const std::string& dir, int width, int height,
                const std::string& language) {
    std::printf("%s\n", sc.name);
    const app::ParseResult parsed = app::ParseScript(sc.script);
    if (!parsed.ok()) {
        std::fprintf(stderr, "kestra-screenshots: %s: %s\n", sc.name, parsed.error.c_str());
        return 2;
    }
    app::SessionOptions so;
    so.seed = 7;
    so.screenWidth = width;
    so.screenHeight = height;
    so.hostSim = sc.hostSim;
    so.language = language;
    app::GameSession session(so);
    try {
        session.Boot();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestra-screenshots: %s\n", e.what());
        return 2;
    }
    if (sc.prepare) {
        // The start screen writes the first start's wallet; the save is filled after it.
        for (int i = 0; i < 600 && session.Phase() != "MainUI"; ++i)
            session.Step(1.0f / 60.0f);
        session.Step(1.0f / 60.0f);
        sc.prepare();
    }
    ShotSession port(session, dir);
    app::ScriptRunner runner(port);
    std::string error;
    if (!runner.Run(parsed.steps, error)) {
        std::fprintf(stderr, "kestra-screenshots: %s: %s\n", sc.name, error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = "docs/screenshots";
    std::string scriptFile;
    std::string language;
    int width = 540, height = 960;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            dir = argv[++i];
        } else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 64 ||
                height < 64) {
                std::fprintf(stderr, "kestra-screenshots: --size wants WIDTHxHEIGHT\n");
                return 2;
            }
        } else if (a == "--lang" && i + 1 < argc) {
            language = argv[++i];
            if (language != "zh" && language != "en" && language != "vi") {
                std::fprintf(stderr, "kestra-screenshots: --lang wants zh, en or vi\n");
                return 2;
            }
        } else if (a == "--app-icons" && i + 1 < argc) {
            return app::WriteAppIcons(argv[++i]);
        } else if (a == "--script" && i + 1 < argc) {
            scriptFile = argv[++i];
        } else if (a == "--verbose") {
            engine::Debug::SetEcho(true);
        } else {
            std::fprintf(
                stderr,
                "usage: kestra-screenshots [--out DIR] [--size WxH] [--lang zh|en|vi] "
                "[--script FILE] [--verbose]\n"
                "       kestra-screenshots --app-icons DIR   (the browser build's icons)\n");
            return a == "--help" ? 0 : 2;
        }
    }
    // One script of one's own on a fresh save, its shots in the folder.
    if (!scriptFile.empty()) {
        std::ifstream in(scriptFile);
        if (!in) {
            std::fprintf(stderr, "kestra-screenshots: cannot read %s\n", scriptFile.c_str());
            return 2;
        }
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        return RunScenario({scriptFile.c_str(), nullptr, text.c_str()}, dir, width, height,
                           language);
    }
    int worst = 0;
    for (const app::ScreenScenario& sc : app::ScreenTour())
        worst = std::max(worst, RunScenario(sc, dir, width, height, language));
    return worst;
}
