/*
 * Turns a simulation record into CSV tables and SVG charts and writes them to a folder. The table
 * functions build their text row by row, with Fixed setting the decimals and Field quoting names.
 * The picture functions fill Chart values with points and leave all drawing to ChartsSvg. None of
 * these touch the disk; WriteReport collects their results and writes them, after MakeReportFolder
 * has made sure of the folder. Those two report failure by returning false and putting the reason
 * in `why`.
 */
#include "app/sim/sim_report.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <system_error>
#include <vector>

#include "app/sim/svg_chart.h"

namespace kestra::app::sim {

namespace {

// Gives a fixed number of decimals, so 12.3456 with 2 becomes 12.35; snprintf cuts a text too long
// for the buffer instead of writing past it.
std::string Fixed(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A CSV field: quoted when it holds a separator or a quote.
std::string Field(const std::string& s) {
    // Plain text passes unchanged. Otherwise the whole field is wrapped in quotes and each quote
    // inside is doubled, so a"b becomes "a""b", and a comma or line break no longer ends the
    // field.
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (const char c : s)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

int Sum(const std::vector<int>& v) {
    return std::accumulate(v.begin(), v.end(), 0);
}

}  // namespace

std::string DaysCsv(const SimResult& r) {
    std::string out =
        "day,level,gold,gems,exp_in_level,exp_total,plots_owned,products_made,products_sold,"
        "minutes_played\n";
    for (const DayRow& d : r.rows) {
        // The order here must match the header line above, as nothing else ties a value to its
        // column.
        out += std::to_string(d.day) + "," + std::to_string(d.level) + "," + Fixed(d.gold, 0) +
               "," + Fixed(d.gems, 2) + "," + Fixed(d.expInLevel, 0) + "," + Fixed(d.expTotal, 0) +
               "," + std::to_string(d.plotsOwned) + "," + std::to_string(Sum(d.made)) + "," +
               std::to_string(Sum(d.sold)) + "," + Fixed(d.minutesPlayed, 1) + "\n";
    }
    return out;
}

std::string ProductsCsv(const SimResult& r) {
    std::string out = "day,product_id,product,made,sold\n";
    for (const DayRow& d : r.rows) {
        // The bound tests `made` but `sold` is read with the same index, so a row must hold both
        // lists at the same length. The index is also the product id that is written out.
        for (size_t i = 0; i < r.productNames.size() && i < d.made.size(); ++i) {
            out += std::to_string(d.day) + "," + std::to_string(i) + "," +
                   Field(r.productNames[i]) + "," + std::to_string(d.made[i]) + "," +
                   std::to_string(d.sold[i]) + "\n";
        }
    }
    return out;
}

std::string LevelsCsv(const SimResult& r) {
    std::string out = "level,play_day,minutes_played\n";
    for (const LevelMark& l : r.levels)
        out += std::to_string(l.level) + "," + Fixed(l.day, 3) + "," + Fixed(l.minutesPlayed, 1) +
               "\n";
    return out;
}

std::string PlotsCsv(const SimResult& r) {
    std::string out = "plot,level,price,play_day_bought,minutes_played_bought\n";
    for (const PlotMark& p : r.plots) {
        out += Field(p.name) + "," + std::to_string(p.levelUnlock) + "," + Fixed(p.price, 0) + ",";
        // A plot never bought still needs both columns: the lone comma leaves two empty fields, as
        // in "Field_Corn,3,400,,", where a bought one ends like "400,2.125,31.5".
        out += p.dayBought >= 0 ? Fixed(p.dayBought, 3) + "," + Fixed(p.minutesBought, 1)
                                : std::string(",");
        out += "\n";
    }
    return out;
}

std::string LevelSvg(const SimResult& r) {
    Chart c;
    c.title = "Level over play days";
    c.xLabel = "play day";
    c.yLabel = "level";
    c.integerY = true;
    ChartSeries s{"level", "#2e86c1", {}, true, false};
    for (const LevelMark& l : r.levels)
        s.points.push_back({l.day, static_cast<double>(l.level)});
    // Carries the curve on to the end of the run: if level 12 came on day 27.4 of 30, a last point
    // at day 30 keeps it flat at 12.
    if (!r.levels.empty())
        s.points.push_back(
            {static_cast<double>(r.days), static_cast<double>(r.levels.back().level)});
    c.series.push_back(std::move(s));
    return ChartsSvg({c});
}

std::string WalletSvg(const SimResult& r) {
    Chart gold;
    gold.title = "Gold at the end of each session";
    gold.xLabel = "play day";
    gold.yLabel = "gold";
    // The curve gets a point at day 0 ahead of the samples, since the first sample comes only when
    // a session has ended; the gems series does the same.
    ChartSeries g{"gold", "#d4ac0d", {{0, 400}}, false, false};
    Chart gems;
    gems.title = "Gems at the end of each session";
    gems.xLabel = "play day";
    gems.yLabel = "gems";
    ChartSeries m{"gems", "#8e44ad", {{0, 5}}, false, false};
    for (const SessionSample& s : r.sessions) {
        g.points.push_back({s.day, s.gold});
        m.points.push_back({s.day, s.gems});
    }
    // Without session samples (an older record) the days' ends stand in.
    if (r.sessions.empty()) {
        for (const DayRow& d : r.rows) {
            g.points.push_back({static_cast<double>(d.day), d.gold});
            m.points.push_back({static_cast<double>(d.day), d.gems});
        }
    }
    gold.series.push_back(std::move(g));
    gems.series.push_back(std::move(m));
    return ChartsSvg({gold, gems});
}

std::string LevelTimesSvg(const SimResult& r) {
    Chart days;
    days.title = "Play days to reach each level";
    days.xLabel = "level";
    days.yLabel = "play days since the first start";
    ChartSeries d{"play days", "#c0392b", {}, false, true};
    Chart each;
    each.title = "Play minutes spent in each level";
    each.xLabel = "level";
    each.yLabel = "minutes played";
    ChartSeries e{"minutes in the level", "#16a085", {}, false, true};
    for (size_t i = 0; i < r.levels.size(); ++i) {
        d.points.push_back({static_cast<double>(r.levels[i].level), r.levels[i].day});
        // Time in a level is the gap between two marks: reached at 40 and left at 95 minutes gives
        // 55. The last level has no end yet, so the second chart has one point fewer than the
        // first.
        if (i + 1 < r.levels.size())
            e.points.push_back({static_cast<double>(r.levels[i].level),
                                r.levels[i + 1].minutesPlayed - r.levels[i].minutesPlayed});
    }
    days.series.push_back(std::move(d));
    each.series.push_back(std::move(e));
    return ChartsSvg({days, each});
}

bool MakeReportFolder(const std::string& dir, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The folder's presence decides, not the error code, so a folder that was already there counts
    // as success while a plain file of that name does not.
    if (std::filesystem::is_directory(dir)) return true;
    why = "cannot make the folder \"" + dir + "\"" + (ec ? ": " + ec.message() : "");
    return false;
}

bool WriteReport(const SimResult& r, const std::string& dir, std::string& why) {
    // Calling this again after an earlier MakeReportFolder is harmless, and it lets the function
    // work without one.
    if (!MakeReportFolder(dir, why)) return false;
    // All texts are built before the first file is opened.
    const std::pair<const char*, std::string> files[] = {
        {"days.csv", DaysCsv(r)},
        {"products.csv", ProductsCsv(r)},
        {"levels.csv", LevelsCsv(r)},
        {"plots.csv", PlotsCsv(r)},
        {"level.svg", LevelSvg(r)},
        {"wallet.svg", WalletSvg(r)},
        {"level_times.svg", LevelTimesSvg(r)},
    };
    // Stops at the first file that fails; those written before it stay in the folder.
    for (const auto& [name, text] : files) {
        const std::string path = (std::filesystem::path(dir) / name).string();
        // Binary mode keeps the line ends as they are on every platform, and truncation replaces a
        // file from an earlier run.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffer, so a full disk may show only here. The stream is tested
        // afterwards, which also catches a file that never opened.
        out.close();
        if (!out) {
            why = "cannot write \"" + path + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace kestra::app::sim
