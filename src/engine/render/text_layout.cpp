/*
 * Turns a string into placed glyphs. Characters become items with a font and an advance, the items
 * are cut into lines held as index ranges, and each line is then shifted by the alignment factors.
 * All of that happens in LayoutAt for one pixel size. LayoutText decodes the string once and, for
 * a best fit, repeats the whole pass at smaller sizes, because advances, kerning and therefore
 * line breaks depend on the size.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace kestra::engine::render {
namespace {

// A newline is kept as an item with font -1 and no advance, so it can end a line without being
// drawn. Carriage returns and characters without a font do not become items.
struct Item {
    uint32_t cp;
    int font;
    float advance;
};

// Lines as index ranges into the items, with their widths (trailing spaces not counted).
struct Line {
    // The end is exclusive. Trailing spaces stay inside the range although the width leaves them
    // out, and the newline that ended a line is outside it.
    size_t begin, end;
    float width;
};

// The share of the free width that goes to the left of a line. With a box of 200 and a line of
// 120, centred text starts at 40 and right-aligned text at 80.
float HorizontalFactor(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return 0.5f;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return 1.0f;
        default:
            return 0.0f;
    }
}

float VerticalFactor(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return 0.5f;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return 1.0f;
        default:
            return 0.0f;
    }
}

float WidthOf(const std::vector<Item>& items, size_t begin, size_t end) {
    // Trailing spaces hang outside the line.
    while (end > begin && items[end - 1].cp == ' ')
        --end;
    float w = 0;
    for (size_t i = begin; i < end; ++i)
        w += items[i].advance;
    return w;
}

std::vector<Line> BreakLines(const std::vector<Item>& items, float maxWidth, bool wrap) {
    std::vector<Line> lines;
    size_t begin = 0;
    size_t i = 0;
    float pen = 0;
    size_t lastBreak = std::string::npos;  // break opportunity: the line may end before it
    // Records the line and restarts the scan at the next index. Callers continue without
    // advancing, so the character that overflowed is measured again on its new line.
    auto close = [&](size_t end, size_t next) {
        lines.push_back({begin, end, WidthOf(items, begin, end)});
        begin = next;
        i = next;
        pen = 0;
        lastBreak = std::string::npos;
    };
    while (i < items.size()) {
        const Item& it = items[i];
        if (it.cp == '\n') {
            close(i, i + 1);
            continue;
        }
        // Set before the overflow test, so a break directly before the overflowing character
        // counts. In "ab cd" index 3 becomes the break at 'c'; if 'd' then overflows, "cd" moves
        // down as a whole.
        if (i > begin && (it.cp == ' ' || IsBreakAnywhere(it.cp) ||
                          IsBreakAnywhere(items[i - 1].cp) || items[i - 1].cp == ' '))
            lastBreak = i;
        // Spaces do not overflow, as they may hang outside. The i > begin test keeps at least one
        // character on a line: in a box narrower than a glyph, the scan would otherwise stay at
        // the same index for ever.
        const bool overflows = wrap && maxWidth > 0 && it.cp != ' ' &&
                               pen + it.advance > maxWidth + 0.01f && i > begin;
        if (overflows) {
            if (lastBreak != std::string::npos && lastBreak > begin) {
                size_t next = lastBreak;
                while (next < items.size() && items[next].cp == ' ')
                    ++next;
                close(lastBreak, next);
            } else {
                // One word wider than the box: break it where it overflows.
                close(i, i);
            }
            continue;
        }
        pen += it.advance;
        ++i;
    }
    // The last line is added even when it is empty, so empty text has one line of width 0 and text
    // ending in a newline has an empty line after it.
    lines.push_back({begin, items.size(), WidthOf(items, begin, items.size())});
    return lines;
}

TextLayout LayoutAt(const FontSet& fonts, const std::vector<uint32_t>& cps,
                    const TextLayoutSettings& s, float px) {
    TextLayout out;
    out.pixelSize = px;
    std::vector<Item> items;
    items.reserve(cps.size());
    int prevFont = -1;
    uint32_t prevCp = 0;
    for (uint32_t cp : cps) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            items.push_back({cp, -1, 0});
            // Stops kerning from reaching across the newline and being added to its item.
            prevFont = -1;
            continue;
        }
        if (cp == '\t') cp = ' ';
        const int font = fonts.FontFor(cp, s.bold);
        if (font < 0) {
            ++out.missingGlyphs;
            continue;
        }
        float adv = fonts.Advance(font, cp, px);
        // Kerning goes into the previous item's advance, so line widths and pen positions both
        // include it without a separate field.
        if (font == prevFont && !items.empty())
            items.back().advance += fonts.Kerning(font, prevCp, cp, px);
        items.push_back({cp, font, adv});
        prevFont = font;
        prevCp = cp;
    }
    const std::vector<Line> lines = BreakLines(items, s.boxWidth, s.wrap);
    const LineMetrics m = fonts.Metrics(px);
    out.lineHeight = m.lineHeight;
    // The block is as tall as its lines; the last one counts ascent + descent, not the gap.
    const float blockHeight =
        lines.empty() ? 0
                      : m.lineHeight * static_cast<float>(lines.size() - 1) + m.ascent + m.descent;
    out.height = blockHeight;
    // With a box of 100 and a block of 60, middle alignment puts the top at 20 and lower alignment
    // at 40. A block taller than the box gives a negative top for those, so text spills over the
    // upper edge.
    const float top = (s.boxHeight - blockHeight) * VerticalFactor(s.alignment);
    const float hx = HorizontalFactor(s.alignment);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        out.lineWidths.push_back(line.width);
        out.width = std::max(out.width, line.width);
        float pen = (s.boxWidth - line.width) * hx;
        const float baseline = top + m.ascent + m.lineHeight * static_cast<float>(li);
        for (size_t k = line.begin; k < line.end; ++k) {
            const Item& it = items[k];
            if (it.cp == '\n') continue;
            out.glyphs.push_back({it.cp, it.font, pen, baseline, it.advance, static_cast<int>(li)});
            pen += it.advance;
        }
    }
    return out;
}

}  // namespace

bool IsBreakAnywhere(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) ||  // CJK radicals, kana, unified ideographs
           (cp >= 0xAC00 && cp <= 0xD7AF) ||  // Hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
           (cp >= 0xFF00 && cp <= 0xFFEF);    // full-width forms
}

TextLayout LayoutText(const FontSet& fonts, const std::string& utf8,
                      const TextLayoutSettings& settings) {
    const std::vector<uint32_t> cps = DecodeUtf8(utf8);
    float px = settings.pixelSize > 0 ? settings.pixelSize : 1.0f;
    TextLayout layout = LayoutAt(fonts, cps, settings, px);
    // Best fit needs both sides of the box to be positive; otherwise the first layout stands.
    if (!settings.bestFit || settings.boxWidth <= 0 || settings.boxHeight <= 0) return layout;
    const float smallest = px / 3.0f;
    auto fits = [&](const TextLayout& l) {
        return l.height <= settings.boxHeight + 0.5f && l.width <= settings.boxWidth + 0.5f;
    };
    // Wrapping alone can leave a word wider than the box, so width is checked as well.
    while (!fits(layout) && px > smallest) {
        // Each round takes 8% off and rounds down: 36 becomes 33, then 30, then 27, with 12 as the
        // limit. At the limit the layout is returned even if it still does not fit.
        px = std::max(smallest, std::floor(px * 0.92f));
        layout = LayoutAt(fonts, cps, settings, px);
        if (px <= smallest) break;
    }
    return layout;
}

}  // namespace kestra::engine::render
