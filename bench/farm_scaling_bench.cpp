// How one frame of game logic grows with the farm: the busy farm past the tutorial at 1, 2, 5
// and 10 times its working objects (fields, trees, pens, machines, built by the farm's own
// builders in a ring around it), measured in one run, with the cost each extra farm adds.
//
//   farm_scaling_bench                          Google Benchmark: time per frame at each size
//   farm_scaling_bench --frames=N --scale=S     steps N frames of the S-times farm through
//     MeasuredScaledFrames, for valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='kestra::bench::MeasuredScaledFrames*' (its total over N is the
//     instructions per frame, which a busy machine does not blur).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/physics/physics_world.h"
#include "farm_bench_support.h"
#include "median_reporter.h"

namespace kestra::bench {
namespace {

// The chores come round every ten seconds of game time, as a player on a busy farm does them.
constexpr int kChoreFrames = 600;
constexpr int kScales[] = {1, 2, 5, 10};

void BM_FarmFrame(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    BusyFarm farm(scale - 1);
    if (!farm.ok) {
        state.SkipWithError("the farm never came up");
        return;
    }
    TimeFramesWithChores(state, farm.session, kChoreFrames);
    const FarmCounts c = CountFarm();
    state.counters["working_objects"] = c.fields + c.trees + c.pens + c.machines;
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Find())
        state.counters["colliders"] = world->colliderCount();
}

// Half a minute of game time per run, so the countdowns tick and the customers come and go.
BENCHMARK(BM_FarmFrame)
    ->Arg(kScales[0])
    ->Arg(kScales[1])
    ->Arg(kScales[2])
    ->Arg(kScales[3])
    ->Iterations(1800)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

// The frame at each scale, what each farm beyond the first adds, and the largest against the
// smallest. Linear growth shows as the same added cost per farm at every scale.
void PrintScaling(const MedianReporter& reporter) {
    const double base = reporter.Median("BM_FarmFrame/" + std::to_string(kScales[0]));
    if (base <= 0) return;
    std::printf("\nmedian per frame (real time):\n");
    for (int scale : kScales) {
        const double t = reporter.Median("BM_FarmFrame/" + std::to_string(scale));
        if (t <= 0) continue;
        std::printf("  %2dx farm %8.1f us", scale, t);
        if (scale > kScales[0])
            std::printf("   +%6.1f us per extra farm", (t - base) / (scale - kScales[0]));
        std::printf("   %.2fx the 1x frame\n", t / base);
    }
}

}  // namespace

// Kept out of line so callgrind can collect inside it alone.
__attribute__((noinline)) void MeasuredScaledFrames(app::GameSession& session, int frames) {
    for (int i = 0; i < frames; ++i)
        session.Step(kFrame);
}

int CallgrindMode(int frames, int scale) {
    BusyFarm farm(scale - 1);
    if (!farm.ok) return 1;
    for (int left = frames; left > 0;) {
        const int n = left < kChoreFrames ? left : kChoreFrames;
        MeasuredScaledFrames(farm.session, n);
        left -= n;
        if (left > 0) DoChores();
    }
    std::printf("%dx farm: %d frames\n", scale, frames);
    return 0;
}

}  // namespace kestra::bench

int main(int argc, char** argv) {
    int frames = 0;
    int scale = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0) frames = std::atoi(argv[i] + 9);
        if (std::strncmp(argv[i], "--scale=", 8) == 0) scale = std::atoi(argv[i] + 8);
    }
    if (frames > 0) return kestra::bench::CallgrindMode(frames, scale < 1 ? 1 : scale);
    kestra::bench::MedianReporter reporter;
    if (!kestra::bench::RunBenchmarks(argc, argv, reporter)) return 1;
    kestra::bench::PrintScaling(reporter);
    return 0;
}
