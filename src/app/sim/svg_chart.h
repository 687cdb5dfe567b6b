// A small SVG writer for the simulator's curves: line charts with axes, grid and a legend.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kestra::app::sim {

struct ChartSeries {
    std::string label;
    std::string color;  // any SVG colour, "#c0392b"
    std::vector<std::pair<double, double>> points;
    // Holds each value until the next point (a level, a count of plots), else straight lines.
    bool steps = false;
    bool markers = false;
};

struct Chart {
    std::string title;
    std::string xLabel;
    std::string yLabel;
    std::vector<ChartSeries> series;
    // Whole-number ticks only (levels, days).
    bool integerY = false;
};

// Step of at most `most` ticks between lo and hi: 1, 2 or 5 times a power of ten.
double NiceStep(double lo, double hi, int most);

// One or more charts stacked top to bottom in one picture, each `width` × `height` pixels.
std::string ChartsSvg(const std::vector<Chart>& charts, int width = 760, int height = 380);

// Text safe inside SVG markup.
std::string SvgEscape(const std::string& text);

}  // namespace kestra::app::sim
