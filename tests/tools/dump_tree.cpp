// Writes the object tree of the start screen, the farm and the decor room, as a fresh game on
// a fixed seed shows them, into DIR/start.txt, DIR/farm.txt and DIR/decor.txt; compare two
// folders with diff to see what a change did to the scenes.
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "app/game_session.h"
#include "core/game_state_manager.h"
#include "engine/runtime.h"
#include "support/tree_dump.h"

namespace {

using kestra::app::GameSession;

bool RunUntil(GameSession& session, const std::function<bool()>& done, double seconds) {
    const double end = session.runtime().time() + seconds;
    while (session.runtime().time() < end) {
        if (done()) return true;
        session.Step(1.0f / 60.0f);
    }
    return done();
}

void RunFor(GameSession& session, double seconds) {
    RunUntil(
        session, [] { return false; }, seconds);
}

bool Write(const std::string& path) {
    std::ofstream out(path);
    out << kestra::testing::DumpTree();
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    kestra::app::SessionOptions options;
    options.seed = 1;
    GameSession session(options);
    session.Boot();
    if (!RunUntil(
            session, [&] { return session.Phase() == "MainUI"; }, 10.0)) {
        std::fprintf(stderr, "the start screen never came\n");
        return 1;
    }
    RunFor(session, 0.5);
    if (!Write(dir + "/start.txt")) return 1;
    if (!session.PressStart() || !session.RunUntilFarm(60.0)) {
        std::fprintf(stderr, "the farm never came (phase %s)\n", session.Phase().c_str());
        return 1;
    }
    RunFor(session, 1.0);
    if (!Write(dir + "/farm.txt")) return 1;
    kestra::GameStateManager::SceneDecoRoom();
    if (!RunUntil(
            session, [&] { return session.Phase() == "decor"; }, 30.0)) {
        std::fprintf(stderr, "the decor room never came\n");
        return 1;
    }
    RunFor(session, 1.0);
    if (!Write(dir + "/decor.txt")) return 1;
    return 0;
}
