/*
 * Checks the path from UTF-8 text to placed glyphs, and from glyphs to their pictures in an atlas.
 * LayoutText decodes the string, finds a font for each character in the FontSet and returns glyphs
 * with pen positions, line numbers and baselines. The tests mostly compare these with each other
 * or with the box, not with exact font measurements. GlyphAtlas packs a glyph when it is first
 * asked for, answers null once it has no room, and is emptied by the next BeginFrame. The layouts
 * and the atlases read the same FontSet, so the tests need the fonts installed.
 */
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/glyph_atlas.h"

using namespace kestra::engine;
using namespace kestra::engine::render;

namespace {

// Each test gets its own freshly loaded FontSet. A skip raised in SetUp keeps the test body from
// running, so the bodies use fonts without checking that it loaded.
class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fonts.LoadDefaults()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    TextLayoutSettings Box(float w, float h, TextAnchor a = TextAnchor::UpperLeft, float px = 40) {
        TextLayoutSettings s;
        s.pixelSize = px;
        s.boxWidth = w;
        s.boxHeight = h;
        s.alignment = a;
        return s;
    }
    static int Lines(const TextLayout& l) { return static_cast<int>(l.lineWidths.size()); }
    FontSet fonts;
};

TEST_F(TextLayoutTest, PenAdvancesByTheFontsAdvances) {
    const TextLayout l = LayoutText(fonts, "Kestra", Box(1000, 100));
    ASSERT_EQ(l.glyphs.size(), 6u);
    for (size_t i = 1; i < l.glyphs.size(); ++i) {
        EXPECT_GT(l.glyphs[i].x, l.glyphs[i - 1].x);
        // Each glyph starts one advance after the glyph before it, so a pair of letters gets no
        // extra kerning.
        EXPECT_NEAR(l.glyphs[i].x, l.glyphs[i - 1].x + l.glyphs[i - 1].advance, 1e-3f);
    }
    EXPECT_FLOAT_EQ(l.glyphs[0].x, 0);
    // Advances scale with the size.
    const TextLayout big = LayoutText(fonts, "Kestra", Box(1000, 200, TextAnchor::UpperLeft, 80));
    EXPECT_NEAR(big.width, l.width * 2, 0.5f);
}

TEST_F(TextLayoutTest, VietnameseAndChineseFindTheirFonts) {
    const TextLayout vi = LayoutText(fonts, "Thu hoạch lúa mì", Box(2000, 100));
    EXPECT_EQ(vi.missingGlyphs, 0);
    // Sixteen counts code points, not bytes, and includes the three spaces: a space is laid out as
    // a glyph too.
    EXPECT_EQ(vi.glyphs.size(), 16u);
    for (const LaidGlyph& g : vi.glyphs)
        EXPECT_EQ(g.font, static_cast<int>(FontRole::Regular));
    // The skip stands after the Vietnamese checks, so those have already run on a machine without
    // the fallback font.
    if (!fonts.has(FontRole::Fallback)) GTEST_SKIP() << "Droid Sans Fallback is not installed";
    const TextLayout zh = LayoutText(fonts, "收获小麦", Box(2000, 100));
    EXPECT_EQ(zh.missingGlyphs, 0);
    ASSERT_EQ(zh.glyphs.size(), 4u);
    for (const LaidGlyph& g : zh.glyphs) {
        EXPECT_EQ(g.font, static_cast<int>(FontRole::Fallback));
        EXPECT_GT(g.advance, 30.0f);
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndNeverOverflowsTheBox) {
    const std::string text = "Harvest the wheat and feed the hens";
    const TextLayout one = LayoutText(fonts, text, Box(5000, 500));
    ASSERT_EQ(Lines(one), 1);
    // Two lines of 0.45 hold at most 0.9 of the text's full width, so a third line is needed.
    const float box = one.width * 0.45f;
    const TextLayout l = LayoutText(fonts, text, Box(box, 500));
    EXPECT_GE(Lines(l), 3);
    for (float w : l.lineWidths)
        EXPECT_LE(w, box + 0.01f);
    // Every line starts at the left edge with a letter, not a space.
    for (const LaidGlyph& g : l.glyphs) {
        // The box is left aligned, so x is exactly 0 where a line begins. That finds the line
        // starts without tracking line numbers.
        if (g.x == 0) {
            EXPECT_NE(g.codepoint, static_cast<uint32_t>(' '));
        }
    }
    // Lines are one line height apart.
    int last = 0;
    float lastBaseline = l.glyphs[0].baseline;
    for (const LaidGlyph& g : l.glyphs) {
        if (g.line != last) {
            EXPECT_NEAR(g.baseline - lastBaseline, l.lineHeight, 1e-3f);
            last = g.line;
            lastBaseline = g.baseline;
        }
    }
}

TEST_F(TextLayoutTest, ChineseBreaksBetweenCharactersAndLongWordsBreakWhereTheyOverflow) {
    const TextLayout word = LayoutText(fonts, "Supercalifragilistic", Box(120, 500));
    EXPECT_GE(Lines(word), 2);
    for (float w : word.lineWidths)
        EXPECT_LE(w, 120.01f);
    if (!fonts.has(FontRole::Fallback)) GTEST_SKIP() << "Droid Sans Fallback is not installed";
    const TextLayout zh = LayoutText(fonts, "收获小麦收获小麦", Box(100, 500));
    // A full-width character at 40 pixels advances about 40, so two fit in a box of 100 and a
    // third would reach 120. Eight characters then need four lines, with no space anywhere to
    // break at.
    EXPECT_GE(Lines(zh), 4);
    EXPECT_EQ(zh.glyphs.size(), 8u);
}

TEST_F(TextLayoutTest, NewlinesForceLinesAndAlignmentPlacesTheBlock) {
    const TextLayout l = LayoutText(fonts, "12,5K\nGold", Box(400, 300, TextAnchor::LowerRight));
    ASSERT_EQ(Lines(l), 2);
    // Right aligned: each line ends at the right edge.
    for (const LaidGlyph& g : l.glyphs) {
        // 'K' and 'd' each occur once and are the last characters of their lines, so their right
        // edges are the line ends.
        if (g.codepoint == 'K' || g.codepoint == 'd') {
            EXPECT_NEAR(g.x + g.advance, 400, 0.5f);
        }
    }
    // Bottom aligned: the block's bottom sits on the box's bottom.
    EXPECT_NEAR(300 - l.height, l.glyphs[0].baseline - fonts.Metrics(40).ascent, 0.5f);
    const TextLayout c = LayoutText(fonts, "Kestra", Box(400, 300, TextAnchor::MiddleCenter));
    EXPECT_NEAR(c.glyphs[0].x, (400 - c.width) / 2, 0.5f);
}

TEST_F(TextLayoutTest, BestFitShrinksUntilTheTextFits) {
    TextLayoutSettings s = Box(200, 60, TextAnchor::MiddleCenter, 60);
    s.bestFit = true;
    const TextLayout l = LayoutText(fonts, "Thu hoạch lúa mì", s);
    EXPECT_LT(l.pixelSize, 60);
    // The size has to drop below the requested 60 to fit a box 200 wide and 60 high, yet stay at
    // 20 or more, so collapsing to a tiny size would fail too.
    EXPECT_GE(l.pixelSize, 20);
    EXPECT_LE(l.height, 60.5f);
    // Text that fits keeps its size.
    TextLayoutSettings fits = Box(1000, 200, TextAnchor::MiddleCenter, 60);
    fits.bestFit = true;
    EXPECT_EQ(LayoutText(fonts, "OK", fits).pixelSize, 60);
}

TEST_F(TextLayoutTest, BrokenUtf8AndUnknownCharactersDoNotStopTheText) {
    // The literals are split because a hex escape takes in every hex digit that follows: "\xC3B"
    // would be read as one escape, and B and C are hex digits. 0xC3 announces a two-byte
    // character, but the B after it is no continuation byte and must survive as a letter.
    const TextLayout l = LayoutText(fonts, std::string("A\xC3") + "B\xFF" + "C", Box(1000, 100));
    // The broken bytes read as U+FFFD, which DejaVu draws; the letters all come through.
    int letters = 0;
    for (const LaidGlyph& g : l.glyphs)
        letters += (g.codepoint >= 'A' && g.codepoint <= 'C') ? 1 : 0;
    EXPECT_EQ(letters, 3);
    EXPECT_EQ(DecodeUtf8("\xE6\x94\xB6"), (std::vector<uint32_t>{0x6536}));
    // A character cut short gives one U+FFFD per leftover byte, here two, not one for the whole
    // sequence.
    EXPECT_EQ(DecodeUtf8("\xE6\x94"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
}

TEST_F(TextLayoutTest, GlyphAtlasPacksOnDemandAndStartsOverWhenFull) {
    GlyphAtlas atlas(128);
    const int font = fonts.FontFor('W', false);
    const AtlasGlyph* w = atlas.Get(fonts, font, 'W', 40);
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->width, 10);
    EXPECT_EQ(atlas.Get(fonts, font, 'W', 40), w);  // cached, same place
    const AtlasGlyph* small = atlas.Get(fonts, font, 'W', 20);
    ASSERT_NE(small, nullptr);
    EXPECT_LT(small->width, w->width);
    // Rectangles never overlap.
    const bool apart = small->x >= w->x + w->width || small->y >= w->y + w->height;
    EXPECT_TRUE(apart);
    const AtlasGlyph* space = atlas.Get(fonts, font, ' ', 40);
    // A space has no texels but still gets an entry, because a null answer means that the atlas is
    // full.
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->width, 0);
    // Fill it: the atlas says so, then starts over at the next frame.
    bool filled = false;
    for (uint32_t cp = 'A'; cp <= 'Z' && !filled; ++cp)
        filled = atlas.Get(fonts, font, cp, 60) == nullptr;
    EXPECT_TRUE(filled);
    EXPECT_TRUE(atlas.full());
    // The atlas stays full until BeginFrame; that call drops every glyph and sets wasReset.
    // Entries obtained before it must not be used afterwards.
    atlas.BeginFrame();
    EXPECT_FALSE(atlas.full());
    EXPECT_EQ(atlas.glyphCount(), 0u);
    EXPECT_TRUE(atlas.wasReset());
}

// An atlas that starts small and grows holds, after growing, what an atlas of the larger
// size from the start holds: the same glyphs at the same places, the same texels.
TEST_F(TextLayoutTest, AGrowingGlyphAtlasEndsAsIfItHadBeenLargeFromTheStart) {
    // The first atlas starts at a side of 64 and may grow to 512, while the second has 512 from
    // the start.
    GlyphAtlas growing(64, 512);
    GlyphAtlas large(512);
    const int font = fonts.FontFor('W', false);
    std::vector<std::pair<uint32_t, int>> asked;
    for (int px : {18, 40, 64})
        for (uint32_t cp = 'A'; cp <= 'Z'; ++cp)
            asked.push_back({cp, px});
    asked.push_back({' ', 40});
    uint64_t layouts = growing.layoutVersion();
    int growths = 0;
    for (const auto& [cp, px] : asked) {
        // Both atlases get the same requests in the same order, since the place of a glyph can
        // depend on what was packed before it.
        ASSERT_NE(growing.Get(fonts, font, cp, px), nullptr);
        ASSERT_NE(large.Get(fonts, font, cp, px), nullptr);
        // A change of layoutVersion is how a user of the atlas learns that it grew, so the test
        // counts growths by it.
        if (growing.layoutVersion() != layouts) {
            ++growths;
            layouts = growing.layoutVersion();
            EXPECT_TRUE(growing.wasReset()) << "a grown atlas is uploaded whole";
        }
    }
    EXPECT_EQ(growing.size(), 512);
    EXPECT_GE(growths, 2);
    EXPECT_FALSE(growing.full());
    EXPECT_EQ(growing.glyphCount(), large.glyphCount());
    for (const auto& [cp, px] : asked) {
        // The entries are asked for again here; pointers from the first loop, taken while the
        // atlas was still growing, are not reused.
        const AtlasGlyph* g = growing.Get(fonts, font, cp, px);
        const AtlasGlyph* l = large.Get(fonts, font, cp, px);
        EXPECT_EQ(std::tie(g->x, g->y, g->width, g->height, g->xoff, g->yoff),
                  std::tie(l->x, l->y, l->width, l->height, l->xoff, l->yoff))
            << "glyph " << cp << " at " << px;
    }
    EXPECT_EQ(growing.pixels(), large.pixels());
    // Past its largest it fills and starts over like a fixed atlas.
    bool filled = false;
    // At its largest size the atlas cannot grow again, so ever larger letters must end in a null
    // answer.
    for (int px = 70; px < 200 && !filled; px += 10)
        for (uint32_t cp = 'A'; cp <= 'Z' && !filled; ++cp)
            filled = growing.Get(fonts, font, cp, px) == nullptr;
    EXPECT_TRUE(filled);
    EXPECT_EQ(growing.size(), 512);
    growing.BeginFrame();
    EXPECT_EQ(growing.glyphCount(), 0u);
}

}  // namespace
