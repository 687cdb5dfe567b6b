/*
 * Runs the simulate command from its options to an exit code. The report folder is made first,
 * then the bot plays while Progress reports on stderr, then the tables and pictures are written
 * and a summary goes to stdout. The economy checks come last and only print, so by then the report
 * is already on disk. Each failure before that prints its reason to stderr and returns at once.
 */
#include "app/sim/sim_main.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "app/sim/economy_bot.h"
#include "app/sim/economy_checks.h"
#include "app/sim/sim_report.h"
#include "core/data_tables.h"
#include "engine/debug_log.h"

namespace kestra::app {

namespace {

constexpr int kExitUnwritten = 1;
constexpr int kExitBadData = 2;
constexpr int kBarWidth = 30;

// A bar redrawn in place on a terminal; a line per play day into a file or a pipe.
class Progress {
  public:
    // Asks about stderr, where the progress goes, so sending stdout to a file leaves the bar on
    // the terminal.
    explicit Progress(int days) : days_(days), terminal_(isatty(STDERR_FILENO) == 1) {}
    void Update(int done, int total) {
        if (terminal_) {
            // Integer division rounds down: 50 of 120 sessions fill 12 of 30 cells. No sessions at
            // all count as a full bar, which avoids dividing by zero.
            const int filled = total > 0 ? done * kBarWidth / total : kBarWidth;
            std::fprintf(stderr, "\rsimulating [%s%s] %d/%d sessions",
                         std::string(filled, '#').c_str(),
                         std::string(kBarWidth - filled, '.').c_str(), done, total);
            if (done == total) std::fprintf(stderr, "\n");
            std::fflush(stderr);
            return;
        }
        // With 120 sessions over 30 days this is 4, so a line appears after sessions 4, 8, 12 and
        // so on.
        const int perDay = total / days_;
        if (perDay > 0 && done % perDay == 0)
            std::fprintf(stderr, "simulated play day %d of %d\n", done / perDay, days_);
    }

  private:
    int days_;
    bool terminal_;
};

}  // namespace

int RunSimulateMain(const AppOptions& options) {
    sim::SimSettings settings;
    // Dereferenced without a test, so the caller must have set the number of days.
    settings.days = *options.simulateDays;
    settings.seed = options.seed.value_or(1);
    settings.dataDir = options.dataDir;
    Progress progress(settings.days);
    // The callback holds a reference to the local progress, which therefore has to outlive the
    // run.
    settings.progress = [&progress](int done, int total) { progress.Update(done, total); };
    const std::string dir = options.outDir.empty() ? std::string("simulation") : options.outDir;

    // Asked before the play, which takes a while: a folder that cannot be had is said at once.
    std::string why;
    if (!sim::MakeReportFolder(dir, why)) {
        std::fprintf(stderr, "kestra-farm: --out: %s\n", why.c_str());
        return kExitUnwritten;
    }
    const auto began = std::chrono::steady_clock::now();
    sim::SimResult result;
    try {
        result = sim::RunSimulation(settings);
    } catch (const DataError& e) {
        // Handlers are tried in order; standing first, this one gives bad data its own exit code.
        std::fprintf(stderr, "kestra-farm: bad game data: %s\n", e.what());
        return kExitBadData;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestra-farm: the simulation stopped: %s\n", e.what());
        return kExitUnwritten;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    if (!sim::WriteReport(result, dir, why)) {
        std::fprintf(stderr, "kestra-farm: %s\n", why.c_str());
        return kExitUnwritten;
    }
    // Points into result.rows, so the rows must stay unchanged while it is used; without rows the
    // summary falls back to level 1 and zeros.
    const sim::DayRow* last = result.rows.empty() ? nullptr : &result.rows.back();
    std::printf(
        "simulated %d play days (%.0f minutes of play) in %.1f s: level %d, %.0f gold, "
        "%.1f gems, %d plots\n",
        result.days, result.secondsPlayed / 60.0, seconds, last ? last->level : 1,
        last ? last->gold : 0.0, last ? last->gems : 0.0, last ? last->plotsOwned : 0);
    std::printf("tables and pictures in %s/\n", dir.c_str());
    if (result.panelsTappedAway > 0)
        std::printf("%d panels that came up on the way were tapped away\n",
                    result.panelsTappedAway);
    if (result.stepFailures > 0) {
        std::printf("the bot was stopped %d times by the game:\n", result.stepFailures);
        for (const std::string& note : result.failureNotes)
            std::printf("  %s\n", note.c_str());
    }
    // Judged by the default limits, whatever number of days was played.
    const std::vector<std::string> problems = sim::CheckEconomy(result);
    for (const std::string& p : problems)
        std::fprintf(stderr, "economy check: %s\n", p.c_str());
    return 0;
}

}  // namespace kestra::app
