/*
 * Builds the unit box, cylinder, cone and sphere as plain triangle lists and bakes mesh parts from
 * them into world-space vertices. The shapes are made once, centred on the origin and one unit
 * across, and UnitPrimitive hands them out to the counting and appending code. AppendPart
 * transforms a shape by its part and object matrices, colours it and adds it to the caller's list.
 * PartsBounds uses the same matrices, so bounds and geometry agree.
 */
#include "engine/render/primitive_mesh.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace kestra::engine::render {
namespace {

constexpr float kPi = 3.14159265358979f;

// Corners run so that the cross product of the edges points outward. Vertices aren't shared
// between triangles, which gives each face its own flat normal. A triangle without area keeps a
// zero normal.
void Tri(std::vector<MeshVertex>& out, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len > 0) n /= len;
    for (const Vector3* p : {&a, &b, &c})
        out.push_back({p->x, p->y, p->z, n.x, n.y, n.z, 255, 255, 255, 255});
}

// The corners go around the edge in order; the split runs along a-c and both halves keep the same
// winding.
void Quad(std::vector<MeshVertex>& out, const Vector3& a, const Vector3& b, const Vector3& c,
          const Vector3& d) {
    Tri(out, a, b, c);
    Tri(out, a, c, d);
}

std::vector<MeshVertex> MakeBox() {
    std::vector<MeshVertex> v;
    const float h = 0.5f;
    auto P = [&](float x, float y, float z) { return Vector3(x * h, y * h, z * h); };
    Quad(v, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1));      // +x
    Quad(v, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1));  // -x
    Quad(v, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1));      // +y
    Quad(v, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1));  // -y
    Quad(v, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1));      // +z
    Quad(v, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1));  // -z
    return v;
}

// Steps from +x towards +z at radius 0.5. Callers pass i + 1, so the last segment ends at
// kRoundSegments, a full turn, and closes the ring.
Vector3 Ring(int i, float y) {
    const float a = 2 * kPi * static_cast<float>(i) / kRoundSegments;
    return Vector3(0.5f * std::cos(a), y, 0.5f * std::sin(a));
}

std::vector<MeshVertex> MakeCylinder() {
    std::vector<MeshVertex> v;
    const Vector3 top(0, 0.5f, 0), bottom(0, -0.5f, 0);
    for (int i = 0; i < kRoundSegments; ++i) {
        const Vector3 b0 = Ring(i, -0.5f), b1 = Ring(i + 1, -0.5f);
        const Vector3 t0 = Ring(i, 0.5f), t1 = Ring(i + 1, 0.5f);
        // Each segment adds 12 vertices: six for the wall, three for the top and three for the
        // bottom. The caps list their ring corners in opposite orders so that one faces up and the
        // other down.
        Quad(v, b0, t0, t1, b1);
        Tri(v, top, t1, t0);
        Tri(v, bottom, b0, b1);
    }
    return v;
}

std::vector<MeshVertex> MakeCone() {
    std::vector<MeshVertex> v;
    const Vector3 apex(0, 0.5f, 0), bottom(0, -0.5f, 0);
    for (int i = 0; i < kRoundSegments; ++i) {
        const Vector3 b0 = Ring(i, -0.5f), b1 = Ring(i + 1, -0.5f);
        // The side normal is that of the flat triangle, so the cone looks faceted like the other
        // shapes.
        Tri(v, b0, apex, b1);
        Tri(v, bottom, b0, b1);
    }
    return v;
}

// An icosahedron split once: 80 faces, round enough for tree tops and fruit, still faceted.
std::vector<MeshVertex> MakeSphere() {
    // The golden ratio: with it the twelve points below are the corners of a regular icosahedron,
    // which normalizing puts on the unit sphere.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                              {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                              {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vector3& q : p)
        q = glm::normalize(q);
    std::vector<std::array<int, 3>> faces = {
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    std::map<std::pair<int, int>, int> mids;
    auto mid = [&](int a, int b) {
        // Sorting the pair makes the edge a-b the same as b-a, so the two faces that meet there
        // share one midpoint. The 30 edges add 30 points to the 12 corners.
        const auto key = std::make_pair(std::min(a, b), std::max(a, b));
        auto it = mids.find(key);
        if (it != mids.end()) return it->second;
        // Normalizing pushes the midpoint out to the sphere; left on the flat face, the split
        // would not make the shape any rounder.
        p.push_back(glm::normalize(p[a] + p[b]));
        const int idx = static_cast<int>(p.size()) - 1;
        mids[key] = idx;
        return idx;
    };
    std::vector<MeshVertex> v;
    for (const auto& f : faces) {
        const int a = mid(f[0], f[1]), b = mid(f[1], f[2]), c = mid(f[2], f[0]);
        // Three corner triangles and the middle one, all wound like the parent face. 20 faces
        // become 80, or 240 vertices.
        const std::array<std::array<int, 3>, 4> sub = {
            {{f[0], a, c}, {f[1], b, a}, {f[2], c, b}, {a, b, c}}};
        for (const auto& s : sub)
            Tri(v, p[s[0]] * 0.5f, p[s[1]] * 0.5f, p[s[2]] * 0.5f);
    }
    return v;
}

}  // namespace

uint8_t ToByte(float v) {
    // The negated test sends NaN to 0 along with negative values, since converting NaN to an
    // integer is undefined.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

const std::vector<MeshVertex>& UnitPrimitive(PrimitiveShape shape) {
    // Function statics are built on the first call and never changed, so the returned references
    // stay valid while the program runs.
    static const std::vector<MeshVertex> box = MakeBox();
    static const std::vector<MeshVertex> cylinder = MakeCylinder();
    static const std::vector<MeshVertex> cone = MakeCone();
    static const std::vector<MeshVertex> sphere = MakeSphere();
    switch (shape) {
        case PrimitiveShape::Cylinder:
            return cylinder;
        case PrimitiveShape::Cone:
            return cone;
        case PrimitiveShape::Sphere:
            return sphere;
        case PrimitiveShape::Box:
            break;
    }
    return box;
}

// An upper bound for what AppendPart adds, as that drops triangles without area.
int VertexCountOf(PrimitiveShape shape) {
    return static_cast<int>(UnitPrimitive(shape).size());
}

Matrix4 PartMatrix(const MeshPart& part) {
    // Applied to a vertex, the product scales first, then rotates, then moves, so the offset is
    // not affected by the part's own scale.
    Matrix4 m = glm::translate(Matrix4(1.0f), part.offset);
    m = m * glm::mat4_cast(math::Euler(part.rotationEuler));
    return glm::scale(m, part.scale);
}

void AppendPart(std::vector<MeshVertex>& out, const MeshPart& part, const Matrix4& objectToWorld,
                const Color& tint) {
    const Matrix4 m = objectToWorld * PartMatrix(part);
    // A negative determinant means an odd number of axes is flipped, by the part's scale or by the
    // object's.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    const uint8_t r = ToByte(part.color.r * tint.r), g = ToByte(part.color.g * tint.g),
                  b = ToByte(part.color.b * tint.b), a = ToByte(part.color.a * tint.a);
    const std::vector<MeshVertex>& unit = UnitPrimitive(part.shape);
    for (size_t i = 0; i + 2 < unit.size(); i += 3) {
        Vector3 p[3];
        for (int k = 0; k < 3; ++k) {
            const MeshVertex& u = unit[i + k];
            p[k] = Vector3(m * Vector4(u.px, u.py, u.pz, 1.0f));
        }
        // A mirror turns the winding inside out; swapping two corners turns it back.
        if (mirrored) std::swap(p[1], p[2]);
        // Taking the normal from the transformed corners keeps it right under uneven scale, where
        // a normal put through the matrix itself would tilt.
        Vector3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        const float len = glm::length(n);
        // Skips triangles flattened to nothing, for instance by a zero scale, and those with NaN,
        // before the division.
        if (!(len > 1e-12f)) continue;
        n /= len;
        for (const Vector3& q : p)
            out.push_back({q.x, q.y, q.z, n.x, n.y, n.z, r, g, b, a});
    }
}

void Bounds::Add(const Vector3& p) {
    // The first point sets both corners, so the box never includes the origin by accident.
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

Bounds PartsBounds(const std::vector<MeshPart>& parts, const Matrix4& objectToWorld) {
    Bounds b;
    for (const MeshPart& part : parts) {
        const Matrix4 m = objectToWorld * PartMatrix(part);
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the signs: i = 5 is (0.5, -0.5, 0.5). The unit cube encloses
            // all four shapes, so its eight corners bound any part, if loosely for a rotated
            // sphere.
            const Vector4 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f,
                            1.0f);
            b.Add(Vector3(m * c));
        }
    }
    return b;
}

}  // namespace kestra::engine::render
