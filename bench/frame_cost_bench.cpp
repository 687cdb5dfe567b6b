// One frame of game logic (updates, triggers, timers, routines, tweens; no drawing) on the shipped
// farm past the tutorial, on a stress farm with ten times its working objects, and on the shipped
// farm with a finger held on it and without, side by side. The program prints the medians, the
// finger's ratio and the heap allocations each frame made.
//
//   frame_cost_bench                                  Google Benchmark: time per frame
//   frame_cost_bench --frames=N [--stress] [--pointer] steps N frames through MeasuredFrames, for
//     valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='kestra::bench::MeasuredFrames*' (its total over N is the instructions
//     per frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "farm_bench_support.h"

// Every operator new of the program is counted, so the benchmark can tell how many heap
// allocations a frame makes (SQLite's own mallocs are not counted: they are its commits).
namespace {
std::atomic<unsigned long long> gAllocations{0};

void* CountedAlloc(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace kestra::bench {

// The chores come round every ten seconds of game time, as a player on a busy farm does them.
constexpr int kChoreFrames = 600;

// A held finger may cost at most this many no-pointer frames.
constexpr double kPointerBudgetRatio = 1.3;
// What one frame of the shipped farm's logic should take.
constexpr double kShippedGoalUs = 25.0;

unsigned long long Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}

// Kept out of line so callgrind can collect inside it alone.
__attribute__((noinline)) void MeasuredFrames(app::GameSession& session, int frames) {
    for (int i = 0; i < frames; ++i)
        session.Step(kFrame);
}

// A spot on the farm under no element that takes the pointer (a finger there steers the farmer
// and presses no button), or false when every candidate is covered.
bool FreeSpot(engine::Vector2& spot) {
    const engine::Input& input = engine::Input::Get();
    const float w = static_cast<float>(input.screenWidth());
    const float h = static_cast<float>(input.screenHeight());
    for (const float fy : {0.45f, 0.35f, 0.55f, 0.25f}) {
        spot = engine::Vector2(w * 0.5f, h * fy);
        if (engine::EventSystem::Get().Raycast(spot) == nullptr) return true;
    }
    return false;
}

// A finger put down on the farm and held still: the joystick shows under it and points nowhere,
// so the farmer stands and the farm plays on as without it, while the interface looks for the
// element under the finger every frame.
bool HoldFingerOnTheFarm(app::GameSession& session) {
    engine::Vector2 spot;
    if (!FreeSpot(spot)) return false;
    engine::Input::Get().InjectPointer(spot.x, spot.y, true, true);
    for (int i = 0; i < 3; ++i)
        session.Step(kFrame);
    return engine::Input::Get().GetPointer();
}

double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void FrameCost(benchmark::State& state, int ringCopies, double budgetMs) {
    BusyFarm farm(ringCopies);
    if (!farm.ok) {
        state.SkipWithError("the farm never came up");
        return;
    }
    int sinceChores = 0;
    unsigned long long allocations = 0;
    long frames = 0, allocatingFrames = 0;
    for (auto _ : state) {
        const unsigned long long before = Allocations();
        farm.session.Step(kFrame);
        const unsigned long long made = Allocations() - before;
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        ++frames;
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
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    // Frames that took anything from the heap: in steady play only those where something
    // happens (a countdown saves, a tween starts, a customer walks in).
    state.counters["allocating_frames_pct"] = 100.0 * static_cast<double>(allocatingFrames) / n;
    state.counters["budget_ms"] = budgetMs;
}

void BM_FrameShippedFarm(benchmark::State& state) {
    FrameCost(state, 0, 0.1);
}
void BM_FrameStressFarm(benchmark::State& state) {
    FrameCost(state, 9, 1.0);
}

// Frames of play on one side of the finger's ratio.
constexpr int kSideFrames = 60;
// Frames after the finger goes down or lifts, left out of both sides: the joystick shows or
// hides, the press or the release is handled.
constexpr int kSettleFrames = 2;

// The shipped farm with a finger held on it and without, side by side on one farm: a second of
// play with the finger down and a second without take turns (the frames where it goes down or
// lifts left out), so whatever else the machine does at the time falls on both sides alike.
// Each frame's CPU time and allocations count for the side it was played on.
void BM_FrameShippedFarmFingerSideBySide(benchmark::State& state) {
    BusyFarm farm(0);
    engine::Vector2 spot;
    if (!farm.ok || !FreeSpot(spot)) {
        state.SkipWithError(farm.ok ? "no spot on the farm is free of buttons"
                                    : "the farm never came up");
        return;
    }
    struct Side {
        double cpuSeconds = 0;
        long frames = 0;
        unsigned long long allocations = 0;
    } sides[2];
    bool finger = false;
    int onSide = 0, sinceChores = 0;
    for (auto _ : state) {
        if (onSide == kSideFrames) {
            state.PauseTiming();
            finger = !finger;
            engine::Input::Get().InjectPointer(spot.x, spot.y, finger, true);
            for (int i = 0; i < kSettleFrames; ++i)
                farm.session.Step(kFrame);
            sinceChores += kSideFrames + kSettleFrames;
            if (sinceChores >= kChoreFrames) {
                DoChores();
                sinceChores = 0;
            }
            onSide = 0;
            state.ResumeTiming();
        }
        Side& side = sides[finger ? 1 : 0];
        const unsigned long long before = Allocations();
        const double cpu = ThreadCpuSeconds();
        farm.session.Step(kFrame);
        side.cpuSeconds += ThreadCpuSeconds() - cpu;
        side.allocations += Allocations() - before;
        ++side.frames;
        ++onSide;
    }
    if (!engine::Input::Get().GetPointer() && finger) state.SkipWithError("the finger slipped");
    const auto perFrame = [](const Side& s, double v) {
        return s.frames > 0 ? v / static_cast<double>(s.frames) : 0.0;
    };
    const double plainUs = perFrame(sides[0], sides[0].cpuSeconds * 1e6);
    const double fingerUs = perFrame(sides[1], sides[1].cpuSeconds * 1e6);
    state.counters["no_pointer_us"] = plainUs;
    state.counters["finger_us"] = fingerUs;
    state.counters["finger_ratio"] = plainUs > 0 ? fingerUs / plainUs : 0.0;
    state.counters["no_pointer_allocs"] =
        perFrame(sides[0], static_cast<double>(sides[0].allocations));
    state.counters["finger_allocs"] = perFrame(sides[1], static_cast<double>(sides[1].allocations));
}

// One minute of game time per run: long enough for every countdown to tick and save many times,
// for the chores to come round six times and the customers to come and go.
BENCHMARK(BM_FrameShippedFarm)->Iterations(3600)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameShippedFarmFingerSideBySide)
    ->Iterations(3600)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStressFarm)->Iterations(3600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// Prints the runs as usual and keeps each benchmark's per-repetition figures for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    // A reporter handed to RunSpecifiedBenchmarks does not read --benchmark_color: colour only
    // on a terminal, so that a log file stays plain.
    SummaryReporter() : ConsoleReporter(::isatty(1) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            auto& f = figures_[run.run_name.function_name];
            f["real_us"].push_back(run.GetAdjustedRealTime());
            f["cpu_us"].push_back(run.GetAdjustedCPUTime());
            for (const auto& [name, counter] : run.counters)
                f[name].push_back(counter.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of a figure over a benchmark's repetitions; negative when it did not run.
    double Median(const std::string& benchmark, const std::string& figure) const {
        auto b = figures_.find(benchmark);
        if (b == figures_.end()) return -1;
        auto f = b->second.find(figure);
        if (f == b->second.end() || f->second.empty()) return -1;
        std::vector<double> v = f->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }

  private:
    std::map<std::string, std::map<std::string, std::vector<double>>> figures_;
};

// The figures of one run, medians of the repetitions; true when the finger's ratio is within
// budget (or that benchmark was filtered out).
bool PrintSummary(const SummaryReporter& r) {
    std::printf("\nmedian of the repetitions (times from the benchmark's clock):\n");
    for (const char* name : {"BM_FrameShippedFarm", "BM_FrameStressFarm"}) {
        if (r.Median(name, "cpu_us") < 0) continue;
        std::printf(
            "%-20s %8.2f us real %8.2f us CPU per frame, %6.2f allocations per frame, %5.1f %% of "
            "frames allocate\n",
            name, r.Median(name, "real_us"), r.Median(name, "cpu_us"),
            r.Median(name, "allocs_per_frame"), r.Median(name, "allocating_frames_pct"));
    }
    const double plain = r.Median("BM_FrameShippedFarm", "cpu_us");
    if (plain > 0) {
        // An absolute time says as much about the machine as about the game: printed, not
        // judged.
        std::printf(
            "shipped farm, no pointer: %.2f us CPU per frame (goal %.0f us on an idle "
            "core)\n",
            plain, kShippedGoalUs);
    }
    const char* sides = "BM_FrameShippedFarmFingerSideBySide";
    const double ratio = r.Median(sides, "finger_ratio");
    if (ratio < 0) return true;
    const bool met = ratio <= kPointerBudgetRatio;
    std::printf(
        "finger held / no pointer, side by side on one farm: %.2f us / %.2f us CPU per frame = "
        "%.3f (budget %.1f) %s; allocations per frame %.2f with the finger, %.2f without\n",
        r.Median(sides, "finger_us"), r.Median(sides, "no_pointer_us"), ratio, kPointerBudgetRatio,
        met ? "met" : "NOT MET", r.Median(sides, "finger_allocs"),
        r.Median(sides, "no_pointer_allocs"));
    return met;
}

int CallgrindMode(int frames, bool stress, bool finger) {
    BusyFarm farm(stress ? 9 : 0);
    if (!farm.ok) return 1;
    if (finger && !HoldFingerOnTheFarm(farm.session)) {
        std::fprintf(stderr, "bench: no spot on the farm is free of buttons\n");
        return 1;
    }
    const unsigned long long allocationsBefore = Allocations();
    unsigned long long choreAllocations = 0;
    const auto start = std::chrono::steady_clock::now();
    int left = frames;
    while (left > 0) {
        const int n = left < kChoreFrames ? left : kChoreFrames;
        MeasuredFrames(farm.session, n);
        left -= n;
        if (left > 0) {
            const unsigned long long before = Allocations();
            DoChores();
            choreAllocations += Allocations() - before;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double allocations =
        static_cast<double>(Allocations() - allocationsBefore - choreAllocations) / frames;
    const FarmCounts c = CountFarm();
    std::printf(
        "%s farm%s: %d frames, %.2f us per frame (chores included), %.2f allocations per frame; "
        "fields %d (%d growing), trees %d, pens %d (%d fed), machines %d (%d producing)\n",
        stress ? "stress" : "shipped", finger ? ", finger held" : "", frames,
        seconds * 1e6 / frames, allocations, c.fields, c.growing, c.trees, c.pens, c.fed,
        c.machines, c.producing);
    return 0;
}

}  // namespace kestra::bench

int main(int argc, char** argv) {
    int frames = 0;
    bool stress = false;
    bool finger = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0) frames = std::atoi(argv[i] + 9);
        if (std::strcmp(argv[i], "--stress") == 0) stress = true;
        if (std::strcmp(argv[i], "--pointer") == 0) finger = true;
    }
    if (frames > 0) return kestra::bench::CallgrindMode(frames, stress, finger);
    // The cases alternate, so a busy neighbour hits both sides of the ratio alike; flags on the
    // command line still take precedence.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    kestra::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return kestra::bench::PrintSummary(reporter) ? 0 : 3;
}
