// One frame of game logic (updates, triggers, timers, routines, tweens; no drawing) on the shipped
// farm past the tutorial and on a stress farm with ten times its working objects.
//
//   frame_cost_bench                         Google Benchmark: time per frame
//   frame_cost_bench --frames=N [--stress]   steps N frames through MeasuredFrames, for
//     valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='kestra::bench::MeasuredFrames*' (its total over N is the instructions
//     per frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "farm_bench_support.h"

namespace kestra::bench {

// The chores come round every ten seconds of game time, as a player on a busy farm does them.
constexpr int kChoreFrames = 600;

// Kept out of line so callgrind can collect inside it alone.
__attribute__((noinline)) void MeasuredFrames(app::GameSession& session, int frames) {
    for (int i = 0; i < frames; ++i)
        session.Step(kFrame);
}

void FrameCost(benchmark::State& state, int ringCopies, double budgetMs) {
    BusyFarm farm(ringCopies);
    if (!farm.ok) {
        state.SkipWithError("the farm never came up");
        return;
    }
    int sinceChores = 0;
    for (auto _ : state) {
        farm.session.Step(kFrame);
        if (++sinceChores == kChoreFrames) {
            state.PauseTiming();
            DoChores();
            sinceChores = 0;
            state.ResumeTiming();
        }
    }
    const FarmCounts c = CountFarm();
    state.counters["fields"] = c.fields;
    state.counters["trees"] = c.trees;
    state.counters["pens"] = c.pens;
    state.counters["machines"] = c.machines;
    state.counters["growing"] = c.growing;
    state.counters["fed"] = c.fed;
    state.counters["producing"] = c.producing;
    state.counters["budget_ms"] = budgetMs;
}

void BM_FrameShippedFarm(benchmark::State& state) {
    FrameCost(state, 0, 0.1);
}
void BM_FrameStressFarm(benchmark::State& state) {
    FrameCost(state, 9, 1.0);
}

// One minute of game time per run: long enough for every countdown to tick and save many times,
// for the chores to come round six times and the customers to come and go.
BENCHMARK(BM_FrameShippedFarm)->Iterations(3600)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStressFarm)->Iterations(3600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

int CallgrindMode(int frames, bool stress) {
    BusyFarm farm(stress ? 9 : 0);
    if (!farm.ok) return 1;
    const auto start = std::chrono::steady_clock::now();
    int left = frames;
    while (left > 0) {
        const int n = left < kChoreFrames ? left : kChoreFrames;
        MeasuredFrames(farm.session, n);
        left -= n;
        if (left > 0) DoChores();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const FarmCounts c = CountFarm();
    std::printf(
        "%s farm: %d frames, %.2f us per frame (chores included); fields %d (%d growing), "
        "trees %d, pens %d (%d fed), machines %d (%d producing)\n",
        stress ? "stress" : "shipped", frames, seconds * 1e6 / frames, c.fields, c.growing, c.trees,
        c.pens, c.fed, c.machines, c.producing);
    return 0;
}

}  // namespace kestra::bench

int main(int argc, char** argv) {
    int frames = 0;
    bool stress = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0) frames = std::atoi(argv[i] + 9);
        if (std::strcmp(argv[i], "--stress") == 0) stress = true;
    }
    if (frames > 0) return kestra::bench::CallgrindMode(frames, stress);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
