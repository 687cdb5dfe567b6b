// How a sprite name is drawn: the procedural shape (rounded rectangle, circle, button, panel),
// its corner radius and its drop shadow, or a product icon from the icon atlas.
#pragma once

#include <string>

#include "engine/math.h"

namespace kestra::engine::render {

// What the interface shader does with a quad (the numbers are the shader's modes).
enum class UiShapeMode { Shape = 0, Glyph = 1, Icon = 2, Shadow = 3, Button = 4, Panel = 5 };

struct ShapeStyle {
    int mode = static_cast<int>(UiShapeMode::Shape);
    // Corner radius in the element's units (never more than half the short side).
    float radius = 0;
    bool shadow = false;
    Vector2 shadowOffset{0, 0};
    float shadowBlur = 0;
    float shadowAlpha = 0;
    // "icon/<look>": drawn from the icon atlas when the look is there.
    bool icon = false;
};

// Names are matched loosely, as the scenes write them: "" is a plain rectangle; names with
// "circle", "round_icon" or "dot" are circles; "button" chunky buttons; "panel", "popup",
// "frame" or "board" panels; "bar", "pill", "slider" or "progress" bars with round ends;
// "icon/<look>" product icons; anything else a softly rounded rectangle in the image colour.
ShapeStyle StyleForSprite(const std::string& sprite, float width, float height);

}  // namespace kestra::engine::render
