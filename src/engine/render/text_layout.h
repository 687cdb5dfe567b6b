// Lays a UTF-8 text out in a rectangle: font choice per character, word wrap, alignment,
// best fit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/font_set.h"
#include "engine/ui/text.h"

namespace kestra::engine::render {

struct TextLayoutSettings {
    // Em size in pixels.
    float pixelSize = 36;
    // The rectangle, pixels.
    float boxWidth = 0;
    float boxHeight = 0;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool bold = false;
    // Shrink (down to a third) until the text fits the rectangle.
    bool bestFit = false;
};

// One glyph placed in the rectangle: x is the pen position, baseline the line's baseline,
// both from the rectangle's top-left with y down.
struct LaidGlyph {
    uint32_t codepoint = 0;
    int font = -1;
    float x = 0;
    float baseline = 0;
    float advance = 0;
    int line = 0;
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<float> lineWidths;
    // The size actually used (smaller than asked after a best fit).
    float pixelSize = 0;
    float lineHeight = 0;
    // The text block's size.
    float width = 0;
    float height = 0;
    // Characters no font has (drawn as nothing).
    int missingGlyphs = 0;
};

TextLayout LayoutText(const FontSet& fonts, const std::string& utf8,
                      const TextLayoutSettings& settings);

// Whether a line may break before this character without a space (CJK writes no spaces).
bool IsBreakAnywhere(uint32_t codepoint);

}  // namespace kestra::engine::render
