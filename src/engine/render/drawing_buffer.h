// How many pixels the picture gets for a canvas on a page: the device's pixel ratio, held
// within what a phone's GPU draws at a steady frame rate.
#pragma once

namespace kestra::engine::render {

struct DrawingBufferLimits {
    // Pixels per CSS pixel at most. Phones report 2.5 to 3.5; past 1.5 the picture looks
    // hardly sharper but costs up to four times the fill.
    double maxPixelRatio = 1.5;
    // The whole picture at most, in pixels (a 750 × 1333 portrait picture), so a large window
    // on a dense screen draws no more than a phone does.
    double maxPixels = 1.0e6;
};

struct DrawingBuffer {
    int width = 0;
    int height = 0;
    bool operator==(const DrawingBuffer&) const = default;
};

// The drawing buffer for a canvas of cssWidth × cssHeight CSS pixels on a screen of
// `devicePixelRatio`: the ratio capped by the limits, with the proportions of the canvas kept.
// A ratio under 1 (a page zoomed out) is kept as it is. Empty for an empty canvas.
DrawingBuffer DrawingBufferFor(double cssWidth, double cssHeight, double devicePixelRatio,
                               const DrawingBufferLimits& limits = {});

}  // namespace kestra::engine::render
