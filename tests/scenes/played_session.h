// Stepping a booted game session as a player's time passes, for the tests that play the whole
// game: run for a while, run until something happens, and go from the advice screen to the farm.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "app/game_session.h"
#include "engine/runtime.h"

namespace kestra::testing {

inline constexpr float kSessionFrame = 1.0f / 60.0f;

// Steps frames until `done` holds or `seconds` of game time have passed; whether it held.
inline bool RunUntil(app::GameSession& session, const std::function<bool()>& done, double seconds) {
    const double end = session.runtime().time() + seconds;
    while (session.runtime().time() < end) {
        if (done()) return true;
        session.Step(kSessionFrame);
    }
    return done();
}

inline void RunFor(app::GameSession& session, double seconds) {
    RunUntil(
        session, [] { return false; }, seconds);
}

// From the advice screen through the start screen to the farm, as a player does it.
inline void StartToFarm(app::GameSession& session) {
    ASSERT_TRUE(RunUntil(
        session, [&session] { return session.Phase() == "MainUI"; }, 10.0))
        << "the advice screen never gave way to the start screen";
    RunFor(session, 0.5);
    ASSERT_TRUE(session.PressStart());
    ASSERT_TRUE(session.RunUntilFarm(60.0)) << "stuck at phase " << session.Phase();
}

}  // namespace kestra::testing
