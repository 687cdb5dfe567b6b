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
#include "app/grown_farm.h"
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

// One run of the game on a fresh save: `prepare` fills the save once the start screen is up
// (after the first start has written the starting wallet), then the script plays; its `shot`
// lines name files inside the output folder.
struct Scenario {
    const char* name;
    std::function<void()> prepare;
    const char* script;
    // Play on the simulated host, whose adverts the game shows itself.
    bool hostSim = false;
};

using app::GrownFarm;

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> list = {
        {"first start", nullptr,
         "frames 3\n"
         "shot advice_screen.png\n"
         "wait 3.5\n"
         "shot start_screen.png\n"
         "press BtnStart\n"
         "wait 1.2\n"
         "shot loading_screen.png\n"
         "start\n"
         "wait 1.5\n"
         "shot farm_hud.png\n"
         "walk-to Field_1\n"
         "wait 0.6\n"
         "shot action_panel.png\n"
         "act Harvest\n"
         "sweep Field_1\n"
         "wait 1.5\n"
         "shot level_up.png\n"
         "press UILevelUp/Panel/BtnClose\n"
         "walk-out\n"
         "wait 1.5\n"
         "shot mission_arrow.png\n"},
        {"grown farm", GrownFarm,
         "start\n"
         // The first customer walks in from the road's end and waits.
         "wait 16\n"
         "walk-to customer0\n"
         "wait 1\n"
         "shot customer_panel.png\n"
         "press BtnSell\n"
         "wait 1\n"
         // Round the farm so that no other building's zone lies on the way.
         "walk-to StorageHouse\n"
         "wait 1\n"
         "press Item0/BtnSell\n"
         "wait 0.8\n"
         "shot storage_sell.png\n"
         "press PopupSell/Window/BtnClose\n"
         "press UIStorageHouse/Window/BtnClose\n"
         "walk-out\n"
         "press BtnSetting\n"
         "wait 0.8\n"
         "shot settings.png\n"
         "press UISetting/Panel/BtnClose\n"
         "wait 0.5\n"
         "press BtnDeco\n"
         "wait 6\n"
         "shot decor_room.png\n"},
        // Each building on a walk of its own: a straight walk would cross the others' zones.
        {"bakery", GrownFarm,
         "start\nwait 3\n"
         "walk-to Bakery\n"
         "wait 1.2\n"
         "shot machine_panel.png\n"
         "press UIMachine/Window/Row0/Unlock/BtnProduce\n"
         "wait 0.8\n"
         "shot buy_more_popup.png\n"
         "press UIBuyMoreProduct/Window/BtnClose\n"
         "press UIMachine/Window/BtnClose\n"
         "walk-out\n"},
        {"orders", GrownFarm,
         "start\nwait 3\n"
         "walk-to OderHouse\n"
         "wait 1.2\n"
         "shot order_board.png\n"
         "press UIOder/Window/BtnClose\n"
         "walk-out\n"},
        // The apple tree takes three minutes to ripen.
        {"ripe tree", GrownFarm,
         "start\n"
         "wait 185\n"
         // By the field, round the order house, whose zone would stop him with its board.
         "walk-to Field_1\n"
         "walk-to AppleTree\n"
         "act HarvestTree\n"
         "wait 1\n"
         "shot tree_harvest.png\n"},
        // A growing tree offers to finish for an advert: the simulated one plays.
        {"advert", GrownFarm,
         "start\n"
         "wait 3\n"
         "walk-to Field_1\n"
         "walk-to AppleTree\n"
         "act ReduceTimeFruitAds\n"
         "wait 1.5\n"
         "shot video_overlay.png\n",
         true},
    };
    return list;
}

// The runner's port, writing the pictures into the output folder.
class ShotSession final : public app::ScriptSession {
  public:
    ShotSession(app::GameSession& s, std::string dir)
        : port_(app::ScriptSessionOf(s)), s_(s), dir_(std::move(dir)) {}
    void Step(float dt) override { port_->Step(dt); }
    engine::KeyValueStore& store() override { return port_->store(); }
    void MoveClock(double seconds) override { port_->MoveClock(seconds); }
    void Restart() override { port_->Restart(); }
    void Pause(bool paused) override { port_->Pause(paused); }
    std::string Phase() const override { return port_->Phase(); }
    bool LoadingScreenVisible() const override { return port_->LoadingScreenVisible(); }
    engine::GameObject* Farmer() const override { return port_->Farmer(); }
    bool Screenshot(const std::string& path, std::string& why) override {
        const std::string out = dir_ + "/" + path;
        if (!s_.Screenshot(out, why)) return false;
        const engine::RenderStats* st = s_.renderStats();
        std::printf("  %-28s %3d draw calls, %7ld triangles\n", path.c_str(),
                    st ? st->drawCalls : 0, st ? st->triangles : 0L);
        return true;
    }

  private:
    std::unique_ptr<app::ScriptSession> port_;
    app::GameSession& s_;
    std::string dir_;
};

int RunScenario(const Scenario& sc, const std::string& dir, int width, int height) {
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
        } else if (a == "--app-icons" && i + 1 < argc) {
            return app::WriteAppIcons(argv[++i]);
        } else if (a == "--script" && i + 1 < argc) {
            scriptFile = argv[++i];
        } else if (a == "--verbose") {
            engine::Debug::SetEcho(true);
        } else {
            std::fprintf(stderr,
                         "usage: kestra-screenshots [--out DIR] [--size WxH] [--script FILE] "
                         "[--verbose]\n"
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
        return RunScenario({scriptFile.c_str(), nullptr, text.c_str()}, dir, width, height);
    }
    int worst = 0;
    for (const Scenario& sc : Scenarios())
        worst = std::max(worst, RunScenario(sc, dir, width, height));
    return worst;
}
