// A text label on the canvas (UTF-8, any script the fonts cover).
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace kestra::engine {

// Where the text sits in its rectangle.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
const char* TextAnchorName(TextAnchor anchor);
bool TryParseTextAnchor(const char* name, TextAnchor& out);

class Text : public Graphic {
    KESTRA_COMPONENT(Text)
    KESTRA_FIELDS_AFTER(Graphic, text, fontSize, alignment, bestFit, bold)
  public:
    std::string text;
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Shrink the font (down to a third) until the text fits its rectangle.
    bool bestFit = false;
    bool bold = false;
};

}  // namespace kestra::engine
