// Blob shadows follow the pieces of an object: a fence shades the strips under its rails and
// leaves the ground it stands round in the sun; a house is one shadow; flat and high things none.
#include "engine/render/blob_shadows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestra::engine::render {
namespace {

MeshPart Box(Vector3 offset, Vector3 scale, Vector3 rotation = {0, 0, 0},
             PrimitiveShape shape = PrimitiveShape::Box) {
    MeshPart p;
    p.shape = shape;
    p.offset = offset;
    p.scale = scale;
    p.rotationEuler = rotation;
    return p;
}

// A plot's fence round a 6 × 4 footprint: corner posts and two rails a side.
std::vector<MeshPart> Fence() {
    std::vector<MeshPart> parts;
    for (float sx : {-3.0f, 3.0f})
        for (float sz : {-2.0f, 2.0f})
            parts.push_back(Box({sx, 0.35f, sz}, {0.14f, 0.7f, 0.14f}));
    for (float y : {0.3f, 0.55f}) {
        for (float sz : {-2.0f, 2.0f})
            parts.push_back(Box({0, y, sz}, {6.0f, 0.1f, 0.06f}));
        for (float sx : {-3.0f, 3.0f})
            parts.push_back(Box({sx, y, 0}, {0.06f, 0.1f, 4.0f}));
    }
    return parts;
}

struct ShadowCase {
    const char* name;
    std::vector<MeshPart> parts;
    Vector3 position;
    size_t shadows;
    // Ground points (world) inside some shadow's core, and outside every shadow.
    std::vector<Vector3> shaded, sunlit;
};

class BlobShadowCases : public ::testing::TestWithParam<ShadowCase> {};

TEST_P(BlobShadowCases, FollowThePiecesOfTheObject) {
    const ShadowCase& c = GetParam();
    std::vector<BlobShadow> out;
    const Matrix4 world = glm::translate(Matrix4(1.0f), c.position);
    AppendBlobShadows(c.parts, world, Vector2(0, 0), out);
    EXPECT_EQ(out.size(), c.shadows);
    for (const BlobShadow& s : out) {
        EXPECT_NEAR(s.centre.y, kShadowHeight, 1e-6f);
        EXPECT_GT(s.strength, 0.0f);
        EXPECT_LE(s.strength, 1.0f);
    }
    auto covered = [&](const Vector3& p, float scale) {
        for (const BlobShadow& s : out) {
            if (ShadowCovers(s, p, scale)) return true;
        }
        return false;
    };
    for (const Vector3& p : c.shaded)
        EXPECT_TRUE(covered(p, 0.7f)) << p.x << "," << p.z << " should be in shade";
    for (const Vector3& p : c.sunlit)
        EXPECT_FALSE(covered(p, 1.0f)) << p.x << "," << p.z << " should be in the sun";
}

INSTANTIATE_TEST_SUITE_P(
    Objects, BlobShadowCases,
    ::testing::Values(
        // Eight posts' and the lower rails' shadows fold into the four upper rails' strips.
        ShadowCase{"FencedPlot",
                   Fence(),
                   {10, 0, 5},
                   4,
                   {{10, 0, 3}, {10, 0, 7}, {7, 0, 5}, {13, 0, 5}},
                   {{10, 0, 5}, {9, 0, 4}, {11.5f, 0, 6}, {8, 0, 5.5f}}},
        // Walls on the ground with a roof and chimney above: one shape under them.
        ShadowCase{"House",
                   {Box({0, 1, 0}, {4, 2, 3}), Box({0, 2.6f, 0}, {4.6f, 1.2f, 3.6f}),
                    Box({1.2f, 3.4f, 0.5f}, {0.4f, 1.0f, 0.4f})},
                   {0, 0, 0},
                   1,
                   {{0, 0, 0}, {1.5f, 0, 1}},
                   {{0, 0, 4}, {5, 0, 0}}},
        // A road, a patch of soil: nothing stands up to cast.
        ShadowCase{"FlatGround",
                   {Box({0, 0.01f, 0}, {3.5f, 0.02f, 70}), Box({5, 0.03f, 0}, {4, 0.06f, 3})},
                   {0, 0, 0},
                   0,
                   {},
                   {{0, 0, 0}, {5, 0, 0}}},
        // A signboard turned to face along the road still shades only its own strip.
        ShadowCase{"TurnedBoard",
                   {Box({0, 1, 0}, {4, 2, 0.1f}, {0, 90, 0})},
                   {0, 0, 0},
                   1,
                   {{0, 0, 1.2f}, {0, 0, -1.2f}},
                   {{1.2f, 0, 0}, {-1.2f, 0, 0}}},
        // A bird far above the farm casts nothing.
        ShadowCase{"HighUp", {Box({0, 6, 0}, {1, 0.5f, 1})}, {0, 0, 0}, 0, {}, {{0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlobShadows, PiecesUpInTheAirCastFainterShadows) {
    std::vector<BlobShadow> low, high;
    AppendBlobShadows({Box({0, 0.5f, 0}, {1, 1, 1})}, Matrix4(1.0f), Vector2(0, 0), low);
    AppendBlobShadows({Box({0, 2.5f, 0}, {1, 1, 1})}, Matrix4(1.0f), Vector2(0, 0), high);
    ASSERT_EQ(low.size(), 1u);
    ASSERT_EQ(high.size(), 1u);
    EXPECT_FLOAT_EQ(low[0].strength, 1.0f);
    EXPECT_LT(high[0].strength, 0.75f);
    EXPECT_GT(high[0].strength, 0.25f);
}

TEST(BlobShadows, LeanAwayFromTheSunByTheirHeight) {
    std::vector<BlobShadow> shortOne, tallOne;
    AppendBlobShadows({Box({0, 0.25f, 0}, {1, 0.5f, 1})}, Matrix4(1.0f), Vector2(1, 0), shortOne);
    AppendBlobShadows({Box({0, 2, 0}, {1, 4, 1})}, Matrix4(1.0f), Vector2(1, 0), tallOne);
    ASSERT_EQ(shortOne.size(), 1u);
    ASSERT_EQ(tallOne.size(), 1u);
    EXPECT_GT(shortOne[0].centre.x, 0.0f);
    EXPECT_GT(tallOne[0].centre.x, shortOne[0].centre.x);
    EXPECT_NEAR(tallOne[0].centre.z, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace kestra::engine::render
