// The simulator's output: CSV tables of the days, products, levels and plots, and SVG curves.
#pragma once

#include <string>

#include "app/sim/sim_record.h"

namespace kestra::app::sim {

// One row per play day: day, level, gold, gems, experience, plots, made, sold, minutes played.
std::string DaysCsv(const SimResult& r);
// One row per play day and product: what was made and what was sold that day.
std::string ProductsCsv(const SimResult& r);
// The play day and play minutes at which each level was first reached.
std::string LevelsCsv(const SimResult& r);
// Each plot's level and price, and when it was bought (empty when it never was).
std::string PlotsCsv(const SimResult& r);

std::string LevelSvg(const SimResult& r);
std::string WalletSvg(const SimResult& r);
std::string LevelTimesSvg(const SimResult& r);

// Makes `dir` when missing; false with the reason when it cannot be made (a file is there).
bool MakeReportFolder(const std::string& dir, std::string& why);
// Writes every table and picture into `dir` (made when missing); false with the reason.
bool WriteReport(const SimResult& r, const std::string& dir, std::string& why);

}  // namespace kestra::app::sim
