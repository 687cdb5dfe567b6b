/*
 * Checks the arithmetic that places square icon cells in a square texture, without needing a GPU.
 * A layout is built from an icon count, a cell size and optionally a largest texture size; it then
 * settles the texture and column count, and Cell(i) turns an index into a pixel rectangle and its
 * UVs.
 */
#include "engine/render/icon_atlas_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace kestra::engine::render;

namespace {

TEST(IconAtlasLayoutTest, PicksTheSmallestSquarePowerOfTwo) {
    struct Case {
        int count, cell, size, columns;
    };
    // Columns double until their square holds the count: 17 icons overflow 4 × 4, so they get 8
    // columns and 8 * 256 = 2048. Zero icons still get one cell.
    for (const Case& c :
         {Case{1, 256, 256, 1}, Case{4, 256, 512, 2}, Case{5, 256, 1024, 4}, Case{16, 256, 1024, 4},
          Case{17, 256, 2048, 8}, Case{40, 128, 1024, 8}, Case{0, 256, 256, 1}}) {
        const IconAtlasLayout layout(c.count, c.cell);
        EXPECT_EQ(layout.textureSize(), c.size) << c.count << " icons";
        EXPECT_EQ(layout.columns(), c.columns) << c.count << " icons";
        EXPECT_EQ(layout.cellSize(), c.cell);
    }
}

TEST(IconAtlasLayoutTest, CellsFillRowByRowWithoutOverlapInsideTheTexture) {
    const IconAtlasLayout layout(11, 256);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 11; ++i) {
        const IconCell c = layout.Cell(i);
        EXPECT_EQ(c.size, 256);
        EXPECT_EQ(c.x, (i % 4) * 256);
        EXPECT_EQ(c.y, (i / 4) * 256);
        EXPECT_LE(c.x + c.size, layout.textureSize());
        EXPECT_LE(c.y + c.size, layout.textureSize());
        // insert reports false for a position already taken, so two icons sharing a cell fail
        // here.
        EXPECT_TRUE(seen.insert({c.x, c.y}).second);
        EXPECT_FLOAT_EQ(c.uvMin.x, c.x / 1024.0f);
        EXPECT_FLOAT_EQ(c.uvMax.y, (c.y + 256) / 1024.0f);
    }
    // An index outside 0 to 10 yields a cell of size 0.
    EXPECT_EQ(layout.Cell(11).size, 0);
    EXPECT_EQ(layout.Cell(-1).size, 0);
}

TEST(IconAtlasLayoutTest, ShrinksCellsWhenTheLargestTextureIsTooSmall) {
    // 100 icons of 256 would need 4096²; allowed 2048², they drop to 128.
    const IconAtlasLayout layout(100, 256, 2048);
    EXPECT_EQ(layout.textureSize(), 2048);
    EXPECT_EQ(layout.cellSize(), 128);
    // With 16 columns, icon 99 is in row 6, so it ends at 6 * 128 + 128 = 896.
    const IconCell last = layout.Cell(99);
    EXPECT_LE(last.y + last.size, 2048);
}

TEST(IconAtlasLayoutTest, SpriteNameOfALook) {
    EXPECT_EQ(IconSpriteName("wheat"), "icon/wheat");
}

}  // namespace
