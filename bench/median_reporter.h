// A console reporter that also keeps every benchmark's per-iteration times, so a program can
// print medians and ratios of benchmarks measured in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace kestra::bench {

class MedianReporter : public benchmark::ConsoleReporter {
  public:
    // A reporter handed to RunSpecifiedBenchmarks does not read --benchmark_color: colour only
    // on a terminal, so that a log file stays plain.
    MedianReporter() : ConsoleReporter(::isatty(1) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const std::string& function = run.run_name.function_name;
                times_[function].push_back(run.GetAdjustedRealTime());
                if (!run.run_name.args.empty())
                    times_[function + "/" + run.run_name.args].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median per-iteration time (in the benchmark's unit) of a benchmark with its
    // arguments ("BM_X/10") or of its function name ("BM_X", every argument together), or a
    // negative number when it did not run.
    double Median(const std::string& name) const {
        auto it = times_.find(name);
        if (it == times_.end() || it->second.empty()) return -1.0;
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        const size_t n = t.size();
        return n % 2 == 1 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2.0;
    }

  private:
    std::map<std::string, std::vector<double>> times_;
};

// Runs the benchmarks the command line asks for, reporting through `reporter`; false (and
// nothing run) when a flag is not understood.
inline bool RunBenchmarks(int argc, char** argv, MedianReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

}  // namespace kestra::bench
