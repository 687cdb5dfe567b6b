#include "app/script/script_main.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "app/game_session.h"
#include "app/script/script_parser.h"
#include "app/script/script_runner.h"
#include "core/data_tables.h"
#include "engine/store/key_value_store.h"
#include "engine/store/sqlite_store.h"

namespace kestra::app {

namespace {

// A boot failure other than bad game data, or a step that fails while the script runs.
constexpr int kExitFailed = 1;
// Input that can't be used: an unreadable script, one that doesn't parse, or bad game data.
constexpr int kExitMalformed = 2;

class GameSessionScript final : public ScriptSession {
  public:
    explicit GameSessionScript(GameSession& s) : s_(s) {}
    void Step(float dt) override { s_.Step(dt); }
    engine::KeyValueStore& store() override { return s_.store(); }
    void MoveClock(double seconds) override { s_.clock().Move(seconds); }
    void Restart() override { s_.Restart(); }
    void Pause(bool paused) override { s_.Pause(paused); }
    std::string Phase() const override { return s_.Phase(); }
    bool LoadingScreenVisible() const override { return s_.LoadingScreenVisible(); }
    engine::GameObject* Farmer() const override { return s_.Farmer(); }
    bool Screenshot(const std::string& path, std::string& why) override {
        return s_.Screenshot(path, why);
    }

  private:
    GameSession& s_;
};

}  // namespace

// The returned port keeps only a reference, so the session must outlive it.
std::unique_ptr<ScriptSession> ScriptSessionOf(GameSession& session) {
    return std::make_unique<GameSessionScript>(session);
}

int RunScriptMain(const AppOptions& options) {
    // A folder opens like a file and reads as nothing, which would play an empty script.
    std::error_code ignored;
    if (std::filesystem::is_directory(options.script, ignored)) {
        std::fprintf(stderr, "kestra-farm: the script %s is a folder, not a file\n",
                     options.script.c_str());
        return kExitMalformed;
    }
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kestra-farm: cannot read the script %s\n", options.script.c_str());
        return kExitMalformed;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const ParseResult parsed = ParseScript(text.str());
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return kExitMalformed;
    }

    SessionOptions so;
    // Without --save the script plays on a throw-away save in memory, never the player's own.
    so.savePath = options.savePath;
    so.dataDir = options.dataDir;
    if (options.seed) so.seed = static_cast<uint64_t>(*options.seed);
    so.language = options.language;
    so.hostSim = options.host == "sim";
    so.headless = true;
    so.restoreSave = options.restoreSave;
    // Headless there is no display to keep pace with: every frame is stepped at once, with or
    // without --speed max (game time is what the script's waits count).
    GameSession session(so);
    try {
        session.Boot();
    } catch (const DataError& e) {
        std::fprintf(stderr, "kestra-farm: bad game data: %s\n", e.what());
        return kExitMalformed;
    } catch (const engine::DamagedSaveError& e) {
        std::fprintf(stderr, "kestra-farm: %s\n", DamagedSaveAdvice(e, so.savePath).c_str());
        return kExitFailed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestra-farm: %s\n", e.what());
        return kExitFailed;
    }

    std::unique_ptr<ScriptSession> port = ScriptSessionOf(session);
    RunnerSettings settings;
    settings.out = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    ScriptRunner runner(*port, settings);
    std::string error;
    const bool played = runner.Run(parsed.steps, error);
    if (!played) std::fprintf(stderr, "%s\n", error.c_str());
    // A run whose progress the save could not keep has failed, whatever the script checked.
    const std::string lost = session.Finish();
    if (!lost.empty())
        std::fprintf(stderr, "kestra-farm: progress could not be saved: %s\n", lost.c_str());
    return played && lost.empty() ? 0 : kExitFailed;
}

}  // namespace kestra::app
