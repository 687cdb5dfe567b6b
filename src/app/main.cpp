// Entry point of kestra-farm: play in a window, run a script headless, or print a save.
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "app/game_session.h"
#include "app/script/script_main.h"
#include "app/sim/sim_main.h"
#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "engine/debug_log.h"
#include "engine/runtime.h"
#include "engine/store/key_value_store.h"
#include "engine/store/sqlite_store.h"

using namespace kestra;

namespace {

// Exit codes: 0 played, 1 a problem of the machine (save in use, unwritable, no display),
// 2 bad data (the message names file, record and field).
constexpr int kExitBadData = 2;
constexpr int kExitMachine = 1;

// Game seconds a headless run without a script plays: enough to reach the farm.
constexpr double kSmokeSeconds = 20.0;

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are none.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
    const auto byte = [&text](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = i + 2; k < i + length; ++k) {
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    }
    return length;
}

// A saved text as a JSON string. The store keeps whatever bytes it was given; bytes that are
// not UTF-8 print as U+FFFD, so the output is always JSON a parser takes.
std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text, i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
                    out += buf;
                } else {
                    out += c;
                }
        }
        ++i;
    }
    return out + "\"";
}

// A saved float as a JSON number; JSON has no infinity or NaN, so those print as null.
std::string JsonFloat(float value) {
    if (!std::isfinite(value)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    return buf;
}

// The save as JSON, keys sorted (the store lists them sorted).
int PrintSave(const std::string& savePath) {
    std::unique_ptr<engine::SqliteStore> store;
    try {
        store = std::make_unique<engine::SqliteStore>(savePath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestra-farm: %s\n", e.what());
        return kExitMachine;
    }
    std::printf("{\n");
    const auto entries = store->Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        std::string value;
        switch (e.kind) {
            case engine::KeyValueStore::Kind::Int:
                value = std::to_string(e.intValue);
                break;
            case engine::KeyValueStore::Kind::Float:
                value = JsonFloat(e.floatValue);
                break;
            case engine::KeyValueStore::Kind::String:
                value = JsonText(e.stringValue);
                break;
        }
        std::printf("  %s: %s%s\n", JsonText(e.key).c_str(), value.c_str(),
                    i + 1 < entries.size() ? "," : "");
    }
    std::printf("}\n");
    return 0;
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Boots the session; on failure prints why and gives the exit code, else 0.
int BootOrExplain(app::GameSession& session) {
    try {
        session.Boot();
    } catch (const DataError& e) {
        std::fprintf(stderr, "kestra-farm: bad game data: %s\n", e.what());
        return kExitBadData;
    } catch (const engine::DamagedSaveError& e) {
        std::fprintf(stderr, "kestra-farm: %s\n",
                     app::DamagedSaveAdvice(e, session.options().savePath).c_str());
        return kExitMachine;
    } catch (const engine::StoreError& e) {
        std::fprintf(stderr, "kestra-farm: %s\n", e.what());
        return kExitMachine;
    }
    return 0;
}

// Plays from the advice screen to the farm without a window and says where the game stands.
int PlayHeadless(app::GameSession& session, double seconds) {
    const float frame = 1.0f / 60.0f;
    double played = 0;
    bool pressed = false;
    while (played < seconds && !session.runtime().quitRequested()) {
        if (!pressed && session.Phase() == "MainUI") pressed = session.PressStart();
        session.Step(frame);
        played += frame;
    }
    const GameData& data = session.data();
    std::printf("start %d: level %d, %s gold, %s gems, %zu products, %zu missions\n",
                PlayerPrefSave::CountPlayGame(), PlayerPrefSave::LevelCurrent(),
                std::to_string(static_cast<long long>(PlayerPrefSave::Gold())).c_str(),
                std::to_string(static_cast<long long>(PlayerPrefSave::Gem())).c_str(),
                data.dataProduct.listProduct.size(), data.dataMission.listMission.size());
    std::printf("phase %s\n", session.Phase().c_str());
    return 0;
}

// Closes the game; a save that could not keep everything is a failed run, named with its cause.
int FinishOrExplain(app::GameSession& session, int code) {
    const std::string lost = session.Finish();
    if (lost.empty()) return code;
    std::fprintf(stderr, "kestra-farm: progress could not be saved: %s\n", lost.c_str());
    return code != 0 ? code : kExitMachine;
}

app::SessionOptions SessionOptionsOf(const app::AppOptions& o, const std::string& savePath) {
    app::SessionOptions so;
    so.savePath = savePath;
    so.dataDir = o.dataDir;
    if (o.seed) so.seed = static_cast<uint64_t>(*o.seed);
    so.language = o.language;
    so.hostSim = o.host == "sim";
    so.headless = o.headless;
    so.printStats = o.stats;
    so.restoreSave = o.restoreSave;
    return so;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseOptions(argc, argv, error);
    if (!options) {
        if (!error.empty()) std::fprintf(stderr, "kestra-farm: %s\n", error.c_str());
        std::fprintf(error.empty() ? stdout : stderr, "%s", app::UsageText());
        return error.empty() ? 0 : kExitBadData;
    }
    engine::Debug::SetEcho(options->verbose);

    const std::string savePath =
        options->savePath.empty() ? engine::DefaultSavePath() : options->savePath;
    if (options->printSave) return PrintSave(savePath);

    // The economy simulator plays its own throw-away save in memory, never the player's.
    if (options->simulateDays) return app::RunSimulateMain(*options);

    // The scripted player has its own runner; without --save it plays on a throw-away save.
    if (options->headless && !options->script.empty()) return app::RunScriptMain(*options);

    if (!options->headless && !HasDisplay()) {
        std::fprintf(stderr,
                     "kestra-farm: there is no display to open the game window on (neither "
                     "DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Run it without a window instead:  kestra-farm --headless --script FILE\n");
        return kExitMachine;
    }

    app::GameSession session(SessionOptionsOf(*options, savePath));
    if (const int code = BootOrExplain(session); code != 0) return code;
    if (options->headless) {
        // Headless without a script: up to the farm and a little way in, as a smoke run.
        std::printf("save: %s\n", savePath.c_str());
        return FinishOrExplain(session, PlayHeadless(session, kSmokeSeconds));
    }
    std::string why;
    if (!session.OpenWindow(true, why)) {
        std::fprintf(stderr,
                     "kestra-farm: cannot open the game window: %s\n"
                     "Run it without a window instead:  kestra-farm --headless --script FILE\n",
                     why.c_str());
        return kExitMachine;
    }
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, [](int) { app::GameSession::RequestStop(); });
    session.PlayInWindow();
    // The runtime hears the quit and the exit time is saved.
    return FinishOrExplain(session, 0);
}
