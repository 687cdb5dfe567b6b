#include "engine/render/drawing_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestra::engine::render;

namespace {

struct BufferCase {
    const char* screen;
    double cssWidth, cssHeight, ratio;
    DrawingBuffer expected;
};

class DrawingBufferTest : public ::testing::TestWithParam<BufferCase> {};

TEST_P(DrawingBufferTest, CapsTheRatioAndThePixels) {
    const BufferCase& c = GetParam();
    const DrawingBuffer got = DrawingBufferFor(c.cssWidth, c.cssHeight, c.ratio);
    EXPECT_EQ(got, c.expected) << c.screen << ": " << got.width << " x " << got.height;
    const DrawingBufferLimits limits;
    EXPECT_LE(static_cast<double>(got.width) * got.height, limits.maxPixels) << c.screen;
    if (got.width > 0) {
        // The picture keeps the canvas's proportions to the pixel.
        EXPECT_NEAR(got.width * c.cssHeight / c.cssWidth, got.height, 1.0) << c.screen;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DrawingBufferTest,
    ::testing::Values(
        // A phone held upright: 2.625 is capped to 1.5.
        BufferCase{"phone", 412, 915, 2.625, {618, 1373}},
        BufferCase{"phone at ratio 1", 412, 915, 1.0, {412, 915}},
        BufferCase{"ratio between 1 and the cap", 412, 915, 1.25, {515, 1144}},
        // Zoomed out: fewer pixels than CSS pixels, as the browser asks.
        BufferCase{"page zoomed out", 412, 915, 0.5, {206, 458}},
        // A portrait column on a dense desktop screen: the pixel budget binds before the ratio.
        BufferCase{"4K desktop window", 1215, 2160, 2.0, {750, 1333}},
        BufferCase{"large window at ratio 1", 1080, 1920, 1.0, {750, 1333}},
        // Nothing to draw into, and ratios no browser should report.
        BufferCase{"hidden canvas", 0, 0, 2.0, {0, 0}},
        BufferCase{
            "ratio not a number", 412, 915, std::numeric_limits<double>::quiet_NaN(), {412, 915}},
        BufferCase{"ratio zero", 412, 915, 0.0, {412, 915}}));

TEST(DrawingBufferTest, LimitsCanBeChanged) {
    DrawingBufferLimits sharp;
    sharp.maxPixelRatio = 3.0;
    sharp.maxPixels = 1e9;
    EXPECT_EQ(DrawingBufferFor(412, 915, 2.625, sharp), (DrawingBuffer{1082, 2402}));
}

}  // namespace
