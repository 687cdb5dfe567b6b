/*
 * Picks one ratio of buffer pixels to CSS pixels, the smallest of the device's, the ratio limit
 * and what the pixel budget allows, and applies it to both sides.
 */
#include "engine/render/drawing_buffer.h"

#include <algorithm>
#include <cmath>

namespace kestra::engine::render {

DrawingBuffer DrawingBufferFor(double cssWidth, double cssHeight, double devicePixelRatio,
                               const DrawingBufferLimits& limits) {
    // Written as negated comparisons so that NaN sizes come back empty too.
    if (!(cssWidth >= 1) || !(cssHeight >= 1)) return {};
    double ratio = devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0;
    ratio = std::min(ratio, limits.maxPixelRatio);
    // 2000 × 2000 CSS pixels with a budget of 1,000,000 give 0.5, so 1000 × 1000.
    const double budget = std::sqrt(limits.maxPixels / (cssWidth * cssHeight));
    ratio = std::min(ratio, budget);
    DrawingBuffer out;
    out.width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    out.height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    // Rounding up may step over the budget; rounding down never does.
    if (static_cast<double>(out.width) * out.height > limits.maxPixels) {
        out.width = std::max(1, static_cast<int>(cssWidth * ratio));
        out.height = std::max(1, static_cast<int>(cssHeight * ratio));
    }
    return out;
}

}  // namespace kestra::engine::render
