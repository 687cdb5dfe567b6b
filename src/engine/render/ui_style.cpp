/*
 * Chooses a style by looking for words in the sprite name, where the first group that matches
 * decides. The order therefore matters for names with words of two groups: "button_panel" is a
 * button and "round_icon_button" a circle. Radii derive from half the shorter side, mostly with a
 * fixed cap.
 */
#include "engine/render/ui_style.h"

#include <algorithm>

namespace kestra::engine::render {
namespace {

bool Has(const std::string& s, const char* word) {
    return s.find(word) != std::string::npos;
}

}  // namespace

ShapeStyle StyleForSprite(const std::string& sprite, float width, float height) {
    ShapeStyle st;
    // A negative side counts as zero, so the radius cannot become negative.
    const float halfMin = std::max(0.0f, std::min(width, height) * 0.5f);
    if (sprite.empty()) return st;
    if (sprite.rfind("icon/", 0) == 0) {
        st.icon = true;
        st.mode = static_cast<int>(UiShapeMode::Shape);
        st.radius = std::min(16.0f, halfMin);
        return st;
    }
    if (Has(sprite, "circle") || Has(sprite, "dot") || Has(sprite, "round_icon") ||
        Has(sprite, "joystick")) {
        st.radius = halfMin;
        st.shadow = !Has(sprite, "flat");
        // The shadow grows with the circle up to a cap: a half side of 20 gives an offset of 3.4
        // and a blur of 6.
        st.shadowOffset = Vector2(0, -std::min(6.0f, halfMin * 0.12f + 1.0f));
        st.shadowBlur = std::min(10.0f, halfMin * 0.25f + 1.0f);
        st.shadowAlpha = 0.28f;
        return st;
    }
    if (Has(sprite, "button") || Has(sprite, "btn")) {
        st.mode = static_cast<int>(UiShapeMode::Button);
        st.radius = std::min(halfMin * 0.6f, 34.0f);
        // With a half side of 40 the radius rises from 24 to 34; at 34 or less the ends are fully
        // round.
        if (Has(sprite, "round")) st.radius = std::min(halfMin, std::max(st.radius, 34.0f));
        st.shadow = true;
        st.shadowOffset = Vector2(0, -6);
        st.shadowBlur = 8;
        st.shadowAlpha = 0.30f;
        return st;
    }
    if (Has(sprite, "bar") || Has(sprite, "pill") || Has(sprite, "slider") ||
        Has(sprite, "progress")) {
        st.radius = halfMin;
        return st;
    }
    if (Has(sprite, "panel") || Has(sprite, "popup") || Has(sprite, "frame") ||
        Has(sprite, "board")) {
        st.mode = static_cast<int>(UiShapeMode::Panel);
        st.radius = std::min(halfMin, 30.0f);
        st.shadow = true;
        st.shadowOffset = Vector2(0, -8);
        st.shadowBlur = 16;
        st.shadowAlpha = 0.26f;
        return st;
    }
    st.radius = std::min(halfMin, 14.0f);
    return st;
}

}  // namespace kestra::engine::render
