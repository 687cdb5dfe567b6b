// World-space collision volumes (axis-aligned bounds, oriented boxes, spheres, upright capsules)
// and the exact overlap tests between them.
#pragma once

#include "engine/math.h"

namespace kestra::engine {

// An axis-aligned box in world space.
struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};

    static Bounds FromCenterExtents(const Vector3& center, const Vector3& extents) {
        return {center - extents, center + extents};
    }
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    Vector3 size() const { return max - min; }
    // Touching counts: a zone edge that meets the farmer's body edge is entered.
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
    void Encapsulate(const Bounds& o) {
        min = glm::min(min, o.min);
        max = glm::max(max, o.max);
    }
};

// One collider's volume in world space, refreshed from its transform when that changes.
struct WorldShape {
    enum class Kind { Box = 0, Sphere = 1, Capsule = 2 };

    Kind kind = Kind::Box;
    Vector3 center{0, 0, 0};
    // Box: half size along its own axes (the columns of `axes`).
    Vector3 half{0, 0, 0};
    glm::mat3 axes{1.0f};
    // Sphere and capsule radius; a capsule's core is the vertical segment center ± halfSegment.
    float radius = 0;
    float halfSegment = 0;
    Bounds bounds;

    static WorldShape Box(const Vector3& center, const Vector3& half, const glm::mat3& axes);
    static WorldShape Sphere(const Vector3& center, float radius);
    static WorldShape Capsule(const Vector3& center, float radius, float halfSegment);

    // Exact test; touching counts as overlapping.
    bool Overlaps(const WorldShape& other) const;
    bool ContainsPoint(const Vector3& p) const;
    // Distance from a point to the volume (0 inside).
    float DistanceTo(const Vector3& p) const;
};

}  // namespace kestra::engine
