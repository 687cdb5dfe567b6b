/*
 * Builds collision volumes and answers distance, containment and overlap questions about them. The
 * factories normalise their sizes and compute the enclosing bounds, which ContainsPoint and
 * Overlaps test first so that distant cases skip the exact arithmetic. Overlaps sorts the two
 * shapes by kind and picks one test per combination; a box against a sphere or capsule comes down
 * to point-to-box distance. Because the bounds are stored rather than derived on demand, a shape
 * whose center, axes or sizes change needs its bounds rebuilt too.
 */
#include "engine/physics/world_shape.h"

#include <algorithm>
#include <cmath>

namespace kestra::engine {
namespace {

// Clamps the height of p to the upright core: with center y 2 and halfSegment 1, a point at y 5
// gives y 3. halfSegment must not be negative, since std::clamp is undefined when its low end
// exceeds its high end.
Vector3 ClosestOnSegment(const WorldShape& capsule, const Vector3& p) {
    const float y = std::clamp(p.y, capsule.center.y - capsule.halfSegment,
                               capsule.center.y + capsule.halfSegment);
    return Vector3(capsule.center.x, y, capsule.center.z);
}

float DistanceToBox(const WorldShape& box, const Vector3& p) {
    // The transpose serves as the inverse rotation, which holds only while the axes are unit
    // length and perpendicular to each other.
    const Vector3 local = glm::transpose(box.axes) * (p - box.center);
    // A point inside clamps to itself and gets distance 0. With half (1, 1, 1), local (3, 0, 0)
    // clamps to (1, 0, 0), a distance of 2.
    const Vector3 clamped = glm::clamp(local, -box.half, box.half);
    return glm::length(local - clamped);
}

// Separating-axis test of two oriented boxes: the 3 + 3 face normals and the 9 edge crossings.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    constexpr float kEps = 1e-5f;  // keeps near-parallel edge axes from giving false separations
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Cosine between axis i of a and axis j of b; the table lets the tests below work in
            // a's frame without rotating corners.
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]) + kEps;
        }
    }
    const Vector3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const float ha[3] = {a.half.x, a.half.y, a.half.z};
    const float hb[3] = {b.half.x, b.half.y, b.half.z};

    for (int i = 0; i < 3; ++i) {
        // rb is half the length of b's shadow on a's axis. Two aligned unit-half boxes 2.5 apart
        // give 2.5 > about 2, so they are separate.
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        // The center offset is already in a's frame, so this column of r projects it onto b's axis
        // j.
        const float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(dist) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        // The axis is the cross product of a's edge i and b's edge j. It is perpendicular to both
        // edges, so only the other two half sizes of each box count. It is not normalised, which
        // is harmless because both sides of the comparison scale alike.
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(dist) > ra + rb) return false;
        }
    }
    // No axis separates the boxes, so they overlap. The strict comparisons above make exact
    // touching count.
    return true;
}

// The distance from a box to points along the capsule's core is convex in the position along
// the core, so a ternary search finds its minimum.
float CapsuleBoxDistance(const WorldShape& capsule, const WorldShape& box) {
    const Vector3 lo = capsule.center - Vector3(0, capsule.halfSegment, 0);
    const Vector3 hi = capsule.center + Vector3(0, capsule.halfSegment, 0);
    float a = 0;
    float b = 1;
    // Each round keeps two thirds of the range, so 40 rounds shrink it to about 1e-7 of the core's
    // length.
    for (int i = 0; i < 40; ++i) {
        const float m1 = a + (b - a) / 3;
        const float m2 = b - (b - a) / 3;
        // On a tie the upper third goes; convexity guarantees that a minimum remains in what is
        // kept.
        if (DistanceToBox(box, glm::mix(lo, hi, m1)) <= DistanceToBox(box, glm::mix(lo, hi, m2)))
            b = m2;
        else
            a = m1;
    }
    return DistanceToBox(box, glm::mix(lo, hi, (a + b) * 0.5f));
}

// Both cores are vertical, so their shortest distance splits into a horizontal offset and a
// vertical gap, and comparing squares avoids a root.
bool CapsuleCapsule(const WorldShape& a, const WorldShape& b) {
    const float dx = a.center.x - b.center.x;
    const float dz = a.center.z - b.center.z;
    // Cores spanning y 0 to 2 and 3 to 5 give 3 - 2 = 1. Overlapping spans give a negative value,
    // which becomes 0.
    const float gap =
        std::max(0.0f, std::max(a.center.y - a.halfSegment, b.center.y - b.halfSegment) -
                           std::min(a.center.y + a.halfSegment, b.center.y + b.halfSegment));
    const float reach = a.radius + b.radius;
    return dx * dx + dz * dz + gap * gap <= reach * reach;
}

}  // namespace

WorldShape WorldShape::Box(const Vector3& center, const Vector3& half, const glm::mat3& axes) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = center;
    // DistanceToBox clamps between -half and half, so a negative size would turn that range inside
    // out.
    s.half = glm::abs(half);
    s.axes = axes;
    // Each box axis adds its absolute components times its half size. Half (2, 1, 1) turned 45
    // degrees about y reaches (2 + 1) * 0.707, about 2.12, along x.
    Vector3 ext(0);
    for (int i = 0; i < 3; ++i)
        ext += glm::abs(axes[i]) * s.half[i];
    s.bounds = Bounds::FromCenterExtents(center, ext);
    return s;
}

WorldShape WorldShape::Sphere(const Vector3& center, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    s.bounds = Bounds::FromCenterExtents(center, Vector3(s.radius));
    return s;
}

WorldShape WorldShape::Capsule(const Vector3& center, float radius, float halfSegment) {
    WorldShape s;
    s.kind = Kind::Capsule;
    s.center = center;
    s.radius = std::fabs(radius);
    // A negative length becomes 0, which leaves a capsule shaped like a sphere.
    s.halfSegment = std::max(0.0f, halfSegment);
    s.bounds =
        Bounds::FromCenterExtents(center, Vector3(s.radius, s.radius + s.halfSegment, s.radius));
    return s;
}

float WorldShape::DistanceTo(const Vector3& p) const {
    switch (kind) {
        case Kind::Box:
            return DistanceToBox(*this, p);
        case Kind::Sphere:
            return std::max(0.0f, glm::length(p - center) - radius);
        case Kind::Capsule:
            return std::max(0.0f, glm::length(p - ClosestOnSegment(*this, p)) - radius);
    }
    return 0;
}

bool WorldShape::ContainsPoint(const Vector3& p) const {
    // The bounds check spares far points the distance computation.
    return bounds.Contains(p) && DistanceTo(p) <= 0.0f;
}

bool WorldShape::Overlaps(const WorldShape& o) const {
    if (!bounds.Intersects(o.bounds)) return false;
    // Order the pair so each combination is written once.
    const WorldShape* a = this;
    const WorldShape* b = &o;
    // Kinds are ordered Box, Sphere, Capsule, so a sphere given against a box is handled as box
    // against sphere. The cases below rely on b never being of a lower kind than a.
    if (static_cast<int>(a->kind) > static_cast<int>(b->kind)) std::swap(a, b);
    switch (a->kind) {
        case Kind::Box:
            switch (b->kind) {
                case Kind::Box:
                    return BoxBox(*a, *b);
                case Kind::Sphere:
                    return DistanceToBox(*a, b->center) <= b->radius;
                case Kind::Capsule:
                    // The search stops near the minimum rather than on it; the small slack keeps
                    // touching contacts from being missed.
                    return CapsuleBoxDistance(*b, *a) <= b->radius + 1e-5f;
            }
            break;
        case Kind::Sphere:
            if (b->kind == Kind::Sphere) {
                const float reach = a->radius + b->radius;
                const Vector3 d = a->center - b->center;
                return glm::dot(d, d) <= reach * reach;
            }
            // Only a capsule is left for b here: boxes were ordered first and spheres were handled
            // above.
            return glm::length(a->center - ClosestOnSegment(*b, a->center)) <=
                   a->radius + b->radius;
        case Kind::Capsule:
            return CapsuleCapsule(*a, *b);
    }
    return false;
}

}  // namespace kestra::engine
