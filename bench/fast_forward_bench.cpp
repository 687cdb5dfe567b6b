// Fast-forward: one hour of game time at 60 frames a second (216,000 steps) through the game
// session, as the headless runner plays it with --speed max, on a new game idling at the farm
// and on a busy farm past the tutorial whose chores come round every ten seconds.
#include <benchmark/benchmark.h>

#include <chrono>

#include "farm_bench_support.h"

namespace kestra::bench {
namespace {

constexpr int kHourFrames = 3600 * 60;
constexpr int kChoreFrames = 600;

// A new save up to the farm, as the runner's `start` leaves it.
struct NewGame {
    NewGame() : save("ff_new"), session(Options()) { ok = BootToFarm(session); }
    app::SessionOptions Options() {
        app::SessionOptions o;
        o.savePath = save.path();
        o.seed = 1;
        return o;
    }
    TempSave save;
    app::GameSession session;
    bool ok = false;
};

void BM_HourNewGameIdle(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        NewGame game;
        if (!game.ok) {
            state.SkipWithError("the farm never came up");
            return;
        }
        state.ResumeTiming();
        for (int i = 0; i < kHourFrames; ++i)
            game.session.Step(kFrame);
        // The session's teardown (a few milliseconds) is timed with the hour.
    }
    state.counters["budget_s"] = 20;
}

void BM_HourBusyFarm(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BusyFarm farm(0);
        if (!farm.ok) {
            state.SkipWithError("the farm never came up");
            return;
        }
        state.ResumeTiming();
        // The chores are part of the hour here: a balancing run plays them too.
        for (int i = 0; i < kHourFrames; ++i) {
            farm.session.Step(kFrame);
            if ((i + 1) % kChoreFrames == 0) DoChores();
        }
    }
    state.counters["budget_s"] = 20;
}

BENCHMARK(BM_HourNewGameIdle)->Iterations(1)->Repetitions(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_HourBusyFarm)->Iterations(1)->Repetitions(2)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kestra::bench

BENCHMARK_MAIN();
