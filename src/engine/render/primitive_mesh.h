// Flat-shaded triangle lists of the unit primitives (box, cylinder, cone, sphere) and their
// placement into world space.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/mesh_renderer.h"

namespace kestra::engine::render {

// What every world mesh is drawn from: position, face normal, colour (8 bits a channel).
struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    uint8_t r, g, b, a;
};

// Segments round a cylinder or cone: few enough to read as low-poly, enough to read as round.
constexpr int kRoundSegments = 12;

// The unit shape (fits 1×1×1, centred on the origin), as triangles with counter-clockwise
// winding seen from outside; each vertex carries its face's normal.
const std::vector<MeshVertex>& UnitPrimitive(PrimitiveShape shape);
int VertexCountOf(PrimitiveShape shape);

// The part's own placement: offset, then turn, then scale (scale applies first to the shape).
Matrix4 PartMatrix(const MeshPart& part);

// Appends the part placed by `objectToWorld` with colour part.color × tint. Normals are taken
// from the placed triangles, so non-uniform and mirrored scales still light correctly;
// triangles squashed to nothing are left out.
void AppendPart(std::vector<MeshVertex>& out, const MeshPart& part, const Matrix4& objectToWorld,
                const Color& tint);

// World-space bounds of the parts placed by `objectToWorld` (from the unit cube of each part).
struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    bool valid = false;
    void Add(const Vector3& p);
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};
Bounds PartsBounds(const std::vector<MeshPart>& parts, const Matrix4& objectToWorld);

uint8_t ToByte(float v);

}  // namespace kestra::engine::render
