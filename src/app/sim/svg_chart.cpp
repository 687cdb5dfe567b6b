/*
 * Draws line charts as SVG text, without a drawing library. ChartsSvg opens the picture, paints
 * the background and has Chart1 append each chart below the one before. Chart1 first finds the
 * range of the data, widens it to whole tick steps from NiceStep, and only then maps values to
 * pixels for grid, curves and legend. Elements drawn later cover earlier ones, so the order of the
 * output is also the order of the layers.
 */
#include "app/sim/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestra::app::sim {

namespace {

// Room round the plot for the title, tick labels and axis names.
constexpr double kLeft = 70, kRight = 20, kTop = 40, kBottom = 64;

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

// A tick's text: thousands shortened as the game shows amounts.
std::string TickText(double v) {
    // Shortening starts at ten thousand: 9500 stays 9500, 12500 becomes 12.5k and 2500000 becomes
    // 2.5M. The absolute value lets negative amounts follow the same rule.
    const double a = std::fabs(v);
    char buf[32];
    if (a >= 1e6) {
        std::snprintf(buf, sizeof buf, "%gM", v / 1e6);
    } else if (a >= 1e4) {
        std::snprintf(buf, sizeof buf, "%gk", v / 1e3);
    } else {
        std::snprintf(buf, sizeof buf, "%g", v);
    }
    return buf;
}

struct Range {
    double lo = 0, hi = 1;
};

// Gives a flat range a width of 1, since the mapping to pixels divides by that width.
Range Pad(Range r) {
    if (r.hi - r.lo < 1e-9) {
        r.hi = r.lo + 1;
    }
    return r;
}

void Chart1(std::string& out, const Chart& c, double width, double height, double y0) {
    // x starts inside out, so the first point sets both ends, and a range still inverted
    // afterwards means there were no points. The low end of y starts at 0, so the axis always
    // reaches down to zero, or further for negative values.
    Range xr{1e300, -1e300}, yr{0, -1e300};
    for (const ChartSeries& s : c.series) {
        for (const auto& [x, y] : s.points) {
            xr.lo = std::min(xr.lo, x);
            xr.hi = std::max(xr.hi, x);
            yr.lo = std::min(yr.lo, y);
            yr.hi = std::max(yr.hi, y);
        }
    }
    if (xr.lo > xr.hi) xr = {0, 1};
    if (yr.hi < yr.lo) yr = {0, 1};
    xr = Pad(xr);
    yr = Pad(yr);
    const double xs = NiceStep(xr.lo, xr.hi, 10);
    double ys = NiceStep(yr.lo, yr.hi, 8);
    // Whole-number axes need whole steps: a top value of 3 gives a step of 0.5, which becomes 1,
    // and max catches steps that would round to 0.
    if (c.integerY) ys = std::max(1.0, std::round(ys));
    // Both ends move outwards to a multiple of the step, so the frame falls on grid lines. A top
    // of 1730 with a step of 500 becomes 2000.
    xr.lo = std::floor(xr.lo / xs) * xs;
    xr.hi = std::ceil(xr.hi / xs) * xs;
    yr.lo = std::floor(yr.lo / ys) * ys;
    yr.hi = std::ceil(yr.hi / ys) * ys;
    if (yr.hi <= yr.lo) yr.hi = yr.lo + ys;
    if (xr.hi <= xr.lo) xr.hi = xr.lo + xs;

    const double pw = width - kLeft - kRight, ph = height - kTop - kBottom;
    // Both mappings read the ranges by reference, so they may be used only once the ranges are
    // final. SVG's y grows downwards, hence Y subtracts from the bottom edge: with height 360 and
    // y0 0 the plot ends at 296, and a value halfway up lands at 168.
    auto X = [&](double x) { return kLeft + (x - xr.lo) / (xr.hi - xr.lo) * pw; };
    auto Y = [&](double y) { return y0 + kTop + ph - (y - yr.lo) / (yr.hi - yr.lo) * ph; };

    out += "<text x=\"" + Num(width / 2) + "\" y=\"" + Num(y0 + 24) +
           "\" text-anchor=\"middle\" font-size=\"16\" font-weight=\"bold\">" + SvgEscape(c.title) +
           "</text>\n";
    // Grid and ticks.
    // Ticks by index, so that summing steps never drifts a line off its value.
    const int yTicks = static_cast<int>(std::lround((yr.hi - yr.lo) / ys));
    // Rounds instead of cutting off, because a quotient such as 3.9999999 would otherwise lose the
    // last line.
    const int xTicks = static_cast<int>(std::lround((xr.hi - xr.lo) / xs));
    out += "<g stroke=\"#dddddd\" stroke-width=\"1\" shape-rendering=\"crispEdges\">\n";
    for (int i = 0; i <= yTicks; ++i) {
        const double y = Y(yr.lo + i * ys);
        out += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(kLeft + pw) +
               "\" y2=\"" + Num(y) + "\"/>\n";
    }
    for (int i = 0; i <= xTicks; ++i) {
        const double x = X(xr.lo + i * xs);
        out += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(y0 + kTop) + "\" x2=\"" + Num(x) +
               "\" y2=\"" + Num(y0 + kTop + ph) + "\"/>\n";
    }
    out += "</g>\n<g font-size=\"12\" fill=\"#444444\">\n";
    for (int i = 0; i <= yTicks; ++i) {
        const double v = yr.lo + i * ys;
        out += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(Y(v) + 4) +
               "\" text-anchor=\"end\">" + TickText(v) + "</text>\n";
    }
    for (int i = 0; i <= xTicks; ++i) {
        const double v = xr.lo + i * xs;
        out += "<text x=\"" + Num(X(v)) + "\" y=\"" + Num(y0 + kTop + ph + 16) +
               "\" text-anchor=\"middle\">" + TickText(v) + "</text>\n";
    }
    out += "</g>\n";
    out += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(y0 + kTop) + "\" width=\"" + Num(pw) +
           "\" height=\"" + Num(ph) + "\" fill=\"none\" stroke=\"#888888\"/>\n";
    out += "<text x=\"" + Num(kLeft + pw / 2) + "\" y=\"" + Num(y0 + height - 28) +
           "\" text-anchor=\"middle\" font-size=\"13\">" + SvgEscape(c.xLabel) + "</text>\n";
    // SVG applies the rightmost transform first: the text is turned round its own origin, then
    // moved to the left margin.
    out += "<text transform=\"translate(16 " + Num(y0 + kTop + ph / 2) +
           ") rotate(-90)\" text-anchor=\"middle\" font-size=\"13\">" + SvgEscape(c.yLabel) +
           "</text>\n";

    // The curves.
    for (const ChartSeries& s : c.series) {
        // A series without points draws no curve but keeps its legend entry below.
        if (s.points.empty()) continue;
        std::string d;
        for (size_t i = 0; i < s.points.size(); ++i) {
            const auto& [x, y] = s.points[i];
            if (i == 0) {
                d += "M" + Num(X(x)) + " " + Num(Y(y));
            } else if (s.steps) {
                // Goes across at the old value, then straight to the new one: from (0, 1) to (1.2,
                // 2) the line stays at 1 until 1.2 and rises there.
                d += " H" + Num(X(x)) + " V" + Num(Y(y));
            } else {
                d += " L" + Num(X(x)) + " " + Num(Y(y));
            }
        }
        out +=
            "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + s.color + "\" stroke-width=\"2\"/>\n";
        if (s.markers) {
            out += "<g fill=\"" + s.color + "\">\n";
            for (const auto& [x, y] : s.points)
                out += "<circle cx=\"" + Num(X(x)) + "\" cy=\"" + Num(Y(y)) + "\" r=\"3\"/>\n";
            out += "</g>\n";
        }
    }
    // Legend along the bottom.
    double lx = kLeft;
    for (const ChartSeries& s : c.series) {
        const double ly = y0 + height - 10;
        out += "<rect x=\"" + Num(lx) + "\" y=\"" + Num(ly - 9) +
               "\" width=\"14\" height=\"4\" fill=\"" + s.color + "\"/>\n";
        out += "<text x=\"" + Num(lx + 20) + "\" y=\"" + Num(ly - 4) + "\" font-size=\"12\">" +
               SvgEscape(s.label) + "</text>\n";
        // The text is not measured; 7 units per byte of the label is an estimate, so "gold" moves
        // the next entry on by 30 + 28 = 58.
        lx += 30 + 7.0 * static_cast<double>(s.label.size());
    }
}

}  // namespace

// Picks the smallest step of 1, 2, 5 or 10 times a power of ten that covers the span in at most
// `most` steps. From 0 to 30 with 10 steps the raw step is 3, so the result is 5.
double NiceStep(double lo, double hi, int most) {
    // Kept above zero because the logarithm below has no finite value for 0.
    const double span = std::max(hi - lo, 1e-9);
    const double raw = span / std::max(1, most);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) return m * power;
    }
    // Reached only if rounding in the power leaves even ten times it just short of the raw step.
    return 10 * power;
}

// Works one character at a time, so the ampersands it writes are not escaped again.
std::string SvgEscape(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

// `height` is that of a single chart and the picture grows with their number; an empty list still
// gives a blank picture one chart high.
std::string ChartsSvg(const std::vector<Chart>& charts, int width, int height) {
    const double w = width, h = height;
    const double total = h * static_cast<double>(std::max<size_t>(1, charts.size()));
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(w) +
                      "\" height=\"" + Num(total) + "\" viewBox=\"0 0 " + Num(w) + " " +
                      Num(total) + "\" font-family=\"DejaVu Sans, sans-serif\">\n";
    // Painted first, as it would hide whatever came before it.
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    for (size_t i = 0; i < charts.size(); ++i)
        Chart1(out, charts[i], w, h, h * static_cast<double>(i));
    out += "</svg>\n";
    return out;
}

}  // namespace kestra::app::sim
