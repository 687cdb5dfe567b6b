/*
 * Checks how StyleForSprite turns a sprite name, a width and a height into a ShapeStyle. One test
 * walks a table of names at a fixed size and compares shape mode, shadow and icon flag. The other
 * measures the corner radius over several heights, then at chosen sizes. The two tests call the
 * function directly and share no state.
 */
#include "engine/render/ui_style.h"

#include <gtest/gtest.h>

using namespace kestra::engine::render;

namespace {

TEST(UiStyleTest, SpriteNamesPickTheirShapes) {
    struct Case {
        const char* sprite;
        UiShapeMode mode;
        bool shadow;
        bool icon;
    };
    // Suffixes matter for some names: circle_flat loses the shadow that circle has, while the
    // _round names match their plain forms in these three fields. An unknown name such as mystery
    // falls back to Shape without a shadow.
    for (const Case& c : {Case{"", UiShapeMode::Shape, false, false},
                          Case{"panel", UiShapeMode::Panel, true, false},
                          Case{"panel_round", UiShapeMode::Panel, true, false},
                          Case{"button", UiShapeMode::Button, true, false},
                          Case{"button_round", UiShapeMode::Button, true, false},
                          Case{"circle", UiShapeMode::Shape, true, false},
                          Case{"circle_flat", UiShapeMode::Shape, false, false},
                          Case{"icon/wheat", UiShapeMode::Shape, false, true},
                          Case{"bar", UiShapeMode::Shape, false, false},
                          Case{"mystery", UiShapeMode::Shape, false, false}}) {
        const ShapeStyle s = StyleForSprite(c.sprite, 200, 100);
        EXPECT_EQ(s.mode, static_cast<int>(c.mode)) << c.sprite;
        EXPECT_EQ(s.shadow, c.shadow) << c.sprite;
        EXPECT_EQ(s.icon, c.icon) << c.sprite;
    }
}

TEST(UiStyleTest, CornersNeverExceedHalfTheShortSide) {
    for (const char* sprite : {"", "panel", "button", "button_round", "circle", "bar", "x"}) {
        for (float h : {4.0f, 40.0f, 400.0f}) {
            const ShapeStyle s = StyleForSprite(sprite, 300, h);
            // The slack of 1e-4 absorbs float rounding when a radius sits right at half the
            // height.
            EXPECT_LE(s.radius, h * 0.5f + 1e-4f) << sprite << " " << h;
            EXPECT_GE(s.radius, 0.0f);
        }
    }
    // Circles and bars are fully round; unknown names softly rounded; empty is square.
    EXPECT_FLOAT_EQ(StyleForSprite("circle", 120, 120).radius, 60);
    // Half the short side: 40 / 2 = 20, whatever the width.
    EXPECT_FLOAT_EQ(StyleForSprite("bar", 500, 40).radius, 20);
    EXPECT_GT(StyleForSprite("mystery", 200, 200).radius, 0);
    EXPECT_FLOAT_EQ(StyleForSprite("", 200, 200).radius, 0);
}

}  // namespace
