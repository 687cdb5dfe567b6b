#include "engine/render/letterbox.h"

#include <gtest/gtest.h>

using namespace kestra::engine;
using namespace kestra::engine::render;

namespace {

struct LetterboxCase {
    int fbw, fbh;
    Viewport expected;
};

class LetterboxTest : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxTest, CentresTheLargestPortraitPicture) {
    const auto& c = GetParam();
    EXPECT_EQ(Letterbox(c.fbw, c.fbh), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest,
                         ::testing::Values(
                             // Exactly 9:16: no bars.
                             LetterboxCase{540, 960, {0, 0, 540, 960}},
                             // Too wide: bars left and right.
                             LetterboxCase{1920, 1080, {656, 0, 608, 1080}},
                             // Too tall: bars above and below.
                             LetterboxCase{540, 1200, {0, 120, 540, 960}},
                             // A square window.
                             LetterboxCase{1000, 1000, {218, 0, 563, 1000}},
                             // Minimised: nothing to draw into.
                             LetterboxCase{0, 0, {0, 0, 0, 0}}));

TEST(WindowToViewportTest, FlipsYAndRemovesTheBars) {
    const Viewport vp = Letterbox(1920, 1080);
    // The window's top-left corner of the picture is the viewport's top-left.
    const Vector2 p = WindowToViewport({656, 0}, 1920, 1080, 1920, 1080, vp);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 1080);
    const Vector2 mid = WindowToViewport({960, 540}, 1920, 1080, 1920, 1080, vp);
    EXPECT_FLOAT_EQ(mid.x, 304);
    EXPECT_FLOAT_EQ(mid.y, 540);
}

TEST(WindowToViewportTest, ScalesWindowUnitsToPixelsOnHighDensityScreens) {
    // A 540×960 window whose framebuffer has twice the pixels.
    const Viewport vp = Letterbox(1080, 1920);
    const Vector2 p = WindowToViewport({100, 200}, 540, 960, 1080, 1920, vp);
    EXPECT_FLOAT_EQ(p.x, 200);
    EXPECT_FLOAT_EQ(p.y, 1920 - 400);
}

TEST(WindowToViewportTest, ADragIntoTheBarsHoldsAtThePictureEdge) {
    const Viewport vp = Letterbox(1920, 1080);
    const Vector2 left = WindowToViewport({10, 500}, 1920, 1080, 1920, 1080, vp);
    EXPECT_FLOAT_EQ(left.x, 0);
    const Vector2 right = WindowToViewport({1900, -40}, 1920, 1080, 1920, 1080, vp);
    EXPECT_FLOAT_EQ(right.x, 608);
    EXPECT_FLOAT_EQ(right.y, 1080);
}

}  // namespace
