// Readability of coloured text: the contrast of two colours, and a colour seen over another.
#pragma once

#include <cmath>
#include <utility>

#include "engine/math.h"

namespace kestra::testing {

// WCAG contrast of two opaque colours (sRGB, linearised): 1 for the same, 21 for black on white.
inline double Contrast(const engine::Color& a, const engine::Color& b) {
    auto lum = [](const engine::Color& c) {
        auto lin = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    double hi = lum(a) + 0.05, lo = lum(b) + 0.05;
    if (hi < lo) std::swap(hi, lo);
    return hi / lo;
}

// `top` with its alpha drawn over the opaque `under`.
inline engine::Color Over(const engine::Color& top, const engine::Color& under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
            top.b * top.a + under.b * (1 - top.a), 1};
}

}  // namespace kestra::testing
