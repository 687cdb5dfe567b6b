/*
 * Tests the triangle lists behind the primitive shapes and how a part is turned into world-space
 * vertices. UnitPrimitive supplies a shape within a unit cube about the origin; AppendPart scales,
 * rotates, offsets and tints it and appends the result to a vertex list; PartsBounds gives the box
 * round a set of placed parts. Throughout, three consecutive vertices form a triangle, wound
 * counter-clockwise seen from outside.
 */
#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestra::engine;
using namespace kestra::engine::render;

namespace {

Vector3 Pos(const MeshVertex& v) {
    return {v.px, v.py, v.pz};
}
Vector3 Normal(const MeshVertex& v) {
    return {v.nx, v.ny, v.nz};
}

struct ShapeCase {
    PrimitiveShape shape;
    // Counts triangle corners, three a triangle, with no sharing between triangles.
    int vertices;
};

class UnitPrimitiveTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(UnitPrimitiveTest, TrianglesAreFlatUnitOutwardAndInsideTheUnitCube) {
    const auto& mesh = UnitPrimitive(GetParam().shape);
    ASSERT_EQ(static_cast<int>(mesh.size()), GetParam().vertices);
    // The loop reads three vertices at a time and would run past the end on an incomplete
    // triangle.
    ASSERT_EQ(mesh.size() % 3, 0u);
    for (size_t i = 0; i < mesh.size(); i += 3) {
        const Vector3 a = Pos(mesh[i]), b = Pos(mesh[i + 1]), c = Pos(mesh[i + 2]);
        const Vector3 n = Normal(mesh[i]);
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f) << "triangle " << i / 3;
        // Flat shading: all three corners carry the face's normal.
        EXPECT_EQ(n, Normal(mesh[i + 1]));
        EXPECT_EQ(n, Normal(mesh[i + 2]));
        // Outward: the shapes are convex round the origin.
        const Vector3 centroid = (a + b + c) / 3.0f;
        EXPECT_GT(glm::dot(n, centroid), 0.0f) << "triangle " << i / 3 << " faces inward";
        // The winding agrees with the normal (counter-clockwise seen from outside).
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f);
        for (const Vector3& p : {a, b, c}) {
            // Half a unit each way from the origin, so a part's scale is also its full size. The
            // small margin absorbs rounding.
            EXPECT_LE(std::fabs(p.x), 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(p.y), 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(p.z), 0.5f + 1e-5f);
        }
    }
}

// A box is 6 faces * 2 triangles * 3 corners = 36. A cylinder segment takes 12 corners: two side
// triangles and one in each cap. A cone segment takes 6: one side triangle and one in the base.
INSTANTIATE_TEST_SUITE_P(Shapes, UnitPrimitiveTest,
                         ::testing::Values(ShapeCase{PrimitiveShape::Box, 36},
                                           ShapeCase{PrimitiveShape::Cylinder, kRoundSegments * 12},
                                           ShapeCase{PrimitiveShape::Cone, kRoundSegments * 6},
                                           ShapeCase{PrimitiveShape::Sphere, 240}));

TEST(AppendPartTest, PlacesScalesAndTintsAndKeepsNormalsOutward) {
    MeshPart part;
    part.shape = PrimitiveShape::Box;
    part.color = Color(1, 0.5f, 0.2f, 1);
    part.offset = Vector3(0, 1, 0);
    part.scale = Vector3(4, 2, 1);
    part.rotationEuler = Vector3(0, 90, 0);
    const Matrix4 world = glm::translate(Matrix4(1.0f), Vector3(10, 0, 0));
    std::vector<MeshVertex> out;
    AppendPart(out, part, world, Color(0.5f, 1, 1, 1));
    ASSERT_EQ(out.size(), 36u);
    // The world translation (10, 0, 0) plus the part's offset (0, 1, 0). The offset is not
    // multiplied by the part's scale, or y would be 2.
    const Vector3 centre(10, 1, 0);
    for (size_t i = 0; i < out.size(); i += 3) {
        const Vector3 c = (Pos(out[i]) + Pos(out[i + 1]) + Pos(out[i + 2])) / 3.0f;
        EXPECT_GT(glm::dot(Normal(out[i]), c - centre), 0.0f);
        EXPECT_NEAR(glm::length(Normal(out[i])), 1.0f, 1e-5f);
    }
    // Turned 90° about y, the 4-wide box now runs along z.
    float maxZ = -1e9f, maxX = -1e9f;
    for (const MeshVertex& v : out) {
        maxZ = std::max(maxZ, v.pz);
        maxX = std::max(maxX, v.px);
    }
    // Scale comes before rotation: half of 4 reaches z = 2, and half of 1 reaches x = 10.5. In the
    // opposite order z would stop at 0.5.
    EXPECT_NEAR(maxZ, 2.0f, 1e-4f);
    EXPECT_NEAR(maxX, 10.5f, 1e-4f);
    // Part colour times tint, rounded to a byte: 1 * 0.5 * 255 = 127.5 gives 128, and 0.2 * 255 =
    // 51.
    EXPECT_EQ(out[0].r, 128);
    EXPECT_EQ(out[0].g, 128);
    EXPECT_EQ(out[0].b, 51);
}

TEST(AppendPartTest, MirroredScaleStillWindsAndFacesOutward) {
    MeshPart part;
    part.shape = PrimitiveShape::Cone;
    // A negative scale on one axis reverses the order of a triangle's corners, so AppendPart has
    // to turn the winding back for the cross product check to hold.
    part.scale = Vector3(-1, 1, 1);
    std::vector<MeshVertex> out;
    AppendPart(out, part, Matrix4(1.0f), Color::White());
    // Without this an empty result would pass, as the loop would check nothing.
    ASSERT_FALSE(out.empty());
    for (size_t i = 0; i < out.size(); i += 3) {
        const Vector3 a = Pos(out[i]), b = Pos(out[i + 1]), c = Pos(out[i + 2]);
        const Vector3 n = Normal(out[i]);
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0.0f);
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f);
    }
}

TEST(AppendPartTest, SquashedFlatDropsTheTrianglesThatVanish) {
    MeshPart part;
    part.shape = PrimitiveShape::Box;
    // The four sides lose their height and with it their area. Their cross product is zero, and
    // normalising that would give NaN; dropping them leaves 36 - 24 = 12 vertices.
    part.scale = Vector3(1, 0, 1);
    std::vector<MeshVertex> out;
    AppendPart(out, part, Matrix4(1.0f), Color::White());
    // Only top and bottom keep an area; no NaN normals reach the GPU.
    EXPECT_EQ(out.size(), 12u);
    for (const MeshVertex& v : out)
        EXPECT_FALSE(std::isnan(v.nx) || std::isnan(v.ny) || std::isnan(v.nz));
}

TEST(PartsBoundsTest, CoversEveryPartPlacedInTheWorld) {
    MeshPart a;
    a.offset = Vector3(0, 0.5f, 0);
    MeshPart b;
    b.shape = PrimitiveShape::Sphere;
    b.offset = Vector3(3, 2, 0);
    b.scale = Vector3(2, 2, 2);
    // The box covers x -0.5 to 0.5, y 0 to 1 and z 4.5 to 5.5; the sphere, 2 across, covers x 2 to
    // 4, y 1 to 3 and z 4 to 6. The result is the union of the two.
    const Bounds bounds = PartsBounds({a, b}, glm::translate(Matrix4(1.0f), Vector3(0, 0, 5)));
    ASSERT_TRUE(bounds.valid);
    EXPECT_NEAR(bounds.min.x, -0.5f, 1e-5f);
    EXPECT_NEAR(bounds.max.x, 4.0f, 1e-5f);
    EXPECT_NEAR(bounds.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(bounds.max.y, 3.0f, 1e-5f);
    EXPECT_NEAR(bounds.min.z, 4.0f, 1e-5f);
    EXPECT_NEAR(bounds.max.z, 6.0f, 1e-5f);
}

}  // namespace
