// Start-up: the wall time from a new session to the first farm frame, split into the boot (data,
// save, engine, the advice scene) and the frames stepped through the game's own waits (advice
// screen, state delay, loading screen), for a new player and for one past the tutorial.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "farm_bench_support.h"

namespace kestra::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One start from nothing: a new session on a save of its own, up to the first frame with the
// farm up and the loading screen gone. The start button is pressed on the first frame it is
// there: the player's reaction is not the game's cost.
struct StartTimes {
    bool ok = false;
    double bootMs = 0;    // GameSession construction and Boot
    double framesMs = 0;  // every Step until the farm shows
    long frames = 0;
    double gameSeconds = 0;
};

StartTimes StartOnce(bool pastTutorial) {
    StartTimes t;
    TempSave save(pastTutorial ? "start_returning" : "start_new");
    app::SessionOptions o;
    o.savePath = save.path();
    o.seed = 3;
    const auto t0 = Clock::now();
    auto session = std::make_unique<app::GameSession>(o);
    if (pastTutorial) {
        // Written before the clock starts counting again: the save exists on the phone already.
        const auto p0 = Clock::now();
        PreparePastTutorial(*session);
        const auto p1 = Clock::now();
        session->Boot();
        t.bootMs = Ms(Clock::now() - t0) - Ms(p1 - p0);
    } else {
        session->Boot();
        t.bootMs = Ms(Clock::now() - t0);
    }
    bool pressed = false;
    const auto f0 = Clock::now();
    while (t.gameSeconds < 60.0) {
        if (session->Phase() == "farm") {
            t.ok = true;
            break;
        }
        if (!pressed && session->Phase() == "MainUI") pressed = session->PressStart();
        session->Step(kFrame);
        ++t.frames;
        t.gameSeconds += kFrame;
    }
    t.framesMs = Ms(Clock::now() - f0);
    return t;
}

void StartUp(benchmark::State& state, bool pastTutorial) {
    double boot = 0, frames = 0, game = 0;
    long count = 0, runs = 0;
    for (auto _ : state) {
        const StartTimes t = StartOnce(pastTutorial);
        if (!t.ok) {
            state.SkipWithError("the farm never came up");
            return;
        }
        state.SetIterationTime((t.bootMs + t.framesMs) / 1000.0);
        boot += t.bootMs;
        frames += t.framesMs;
        count += t.frames;
        game += t.gameSeconds;
        ++runs;
    }
    const double n = runs > 0 ? static_cast<double>(runs) : 1.0;
    state.counters["boot_ms"] = boot / n;
    state.counters["frames_ms"] = frames / n;
    state.counters["frames"] = static_cast<double>(count) / n;
    state.counters["game_s"] = game / n;
    state.counters["budget_ms"] = 150;
}

void BM_StartUpNewPlayer(benchmark::State& state) {
    StartUp(state, false);
}
void BM_StartUpPastTutorial(benchmark::State& state) {
    StartUp(state, true);
}

BENCHMARK(BM_StartUpNewPlayer)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpPastTutorial)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestra::bench

BENCHMARK_MAIN();
