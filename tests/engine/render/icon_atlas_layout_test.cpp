/*
 * Checks how a number of icons becomes a grid, how the grid hands out one square cell per icon,
 * and how many texels a cell gets at a given picture scale. An IconAtlasLayout is built from the
 * count alone and the texels per cell are passed to each call, so one layout serves several
 * resolutions. IconCellTexels takes the finished layout, because its columns and rows decide
 * whether a cell size still fits the largest texture.
 */
#include "engine/render/icon_atlas_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace kestra::engine::render;

namespace {

TEST(IconAtlasLayoutTest, HoldsTheIconsInTheSquarestBlockWithNoRowToSpare) {
    struct Case {
        int count, columns, rows;
    };
    // Columns are the square root of the count rounded up, and rows are the count divided by
    // columns, rounded up: 82 gives 10 columns and 9 rows. A count of 0 still gives a 1 by 1 grid.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 1}, Case{2, 2, 1}, Case{4, 2, 2}, Case{5, 3, 2},
                          Case{11, 4, 3}, Case{80, 9, 9}, Case{81, 9, 9}, Case{82, 10, 9}}) {
        const IconAtlasLayout layout(c.count);
        EXPECT_EQ(layout.columns(), c.columns) << c.count << " icons";
        EXPECT_EQ(layout.rows(), c.rows) << c.count << " icons";
        EXPECT_GE(layout.columns() * layout.rows(), c.count);
    }
    // The shipped game's eighty icons at 256 texels: 2304 square, not 4096.
    const IconAtlasLayout shipped(80);
    EXPECT_EQ(shipped.textureWidth(256), 2304);
    EXPECT_EQ(shipped.textureHeight(256), 2304);
}

TEST(IconAtlasLayoutTest, CellsFillRowByRowWithoutOverlapInsideTheTexture) {
    const IconAtlasLayout layout(11);
    for (int texels : {256, 64}) {
        std::set<std::pair<int, int>> seen;
        for (int i = 0; i < 11; ++i) {
            const IconCell c = layout.Cell(i, texels);
            EXPECT_EQ(c.size, texels);
            EXPECT_EQ(c.x, (i % 4) * texels);
            EXPECT_EQ(c.y, (i / 4) * texels);
            EXPECT_LE(c.x + c.size, layout.textureWidth(texels));
            EXPECT_LE(c.y + c.size, layout.textureHeight(texels));
            EXPECT_TRUE(seen.insert({c.x, c.y}).second);
            // The same texture coordinates at any texels per cell.
            const IconCell one = layout.Cell(i, 1);
            EXPECT_FLOAT_EQ(c.uvMin.x, (i % 4) / 4.0f);
            EXPECT_FLOAT_EQ(c.uvMax.y, (i / 4 + 1) / 3.0f);
            EXPECT_FLOAT_EQ(c.uvMin.x, one.uvMin.x);
            EXPECT_FLOAT_EQ(c.uvMax.y, one.uvMax.y);
        }
    }
    // The 4 by 3 grid has a twelfth place, but index 11 is past the count, so it gets a cell of
    // size 0, as a negative index does.
    EXPECT_EQ(layout.Cell(11, 256).size, 0);
    EXPECT_EQ(layout.Cell(-1, 256).size, 0);
}

TEST(IconAtlasLayoutTest, TexelsFollowThePictureUpToTheCellSize) {
    struct Case {
        const char* what;
        int cellSize;
        float pixelsPerUnit;
        int maxTexture, count, texels;
    };
    // The expected texels are cellSize times pixelsPerUnit, raised to a power of two and held
    // between 16 and cellSize: 256 × 0.38 is 97.28, giving 128. A hundred icons make a 10 by 10
    // grid, 2560 wide at 256, so a limit of 2048 forces 128. The 1e30 row makes a product far
    // beyond the range of int, so the upper bound has to apply before a conversion.
    const Case cases[] = {
        {"a 1080 x 1920 picture", 256, 1.0f, 4096, 80, 256},
        {"the 540 x 960 window", 256, 0.5f, 4096, 80, 128},
        {"a phone 412 pixels wide", 256, 0.38f, 4096, 80, 128},
        {"a small preview", 256, 0.2f, 4096, 80, 64},
        {"a picture larger than the reference: no finer than the look", 256, 2.0f, 4096, 80, 256},
        {"a tiny picture still gets a readable cell", 256, 0.01f, 4096, 80, 16},
        {"a cell smaller than the floor", 8, 1.0f, 4096, 4, 8},
        {"too many for the largest texture: cells shrink", 256, 1.0f, 2048, 100, 128},
        {"a world-space canvas shows them at any size", 256, 1e30f, 4096, 80, 256},
        {"no scale at all", 256, 0.0f, 4096, 80, 16},
    };
    for (const Case& c : cases) {
        const IconAtlasLayout layout(c.count);
        const int texels = IconCellTexels(c.cellSize, c.pixelsPerUnit, c.maxTexture, layout);
        EXPECT_EQ(texels, c.texels) << c.what;
        EXPECT_LE(layout.textureWidth(texels), c.maxTexture) << c.what;
        EXPECT_LE(layout.textureHeight(texels), c.maxTexture) << c.what;
    }
}

TEST(IconAtlasLayoutTest, SpriteNameOfALook) {
    EXPECT_EQ(IconSpriteName("wheat"), "icon/wheat");
}

}  // namespace
