// Blob shadows: soft ellipses on the ground under the pieces of each object, so a fence casts
// thin strips under its rails and a house one shape under its walls and roof, and never a blob
// over the ground they stand round.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/mesh_renderer.h"

namespace kestra::engine::render {

// One shadow on the ground: an ellipse with these two half-axes (along the ground, not
// necessarily square to each other) round its centre.
struct BlobShadow {
    Vector3 centre{0, 0, 0};
    Vector3 axisU{0, 0, 0};
    Vector3 axisV{0, 0, 0};
    // 0..1: how much of the shadow colour it takes (pieces up in the air cast fainter ones).
    float strength = 1;
};

// Height of the shadows above the ground: over the lawn, the roads and their patches.
constexpr float kShadowHeight = 0.035f;

// Appends the shadows of one object's parts. A piece whose centre lies inside the shadow of a
// larger piece of the same object adds to that one instead of casting its own; slabs lying on
// the ground cast nothing. `awayFromSun` (on the ground) is where the shadows lean.
void AppendBlobShadows(const std::vector<MeshPart>& parts, const Matrix4& objectToWorld,
                       const Vector2& awayFromSun, std::vector<BlobShadow>& out);

// Whether a ground point lies inside the shadow's ellipse (`scale` < 1 asks for its core).
bool ShadowCovers(const BlobShadow& shadow, const Vector3& groundPoint, float scale = 1.0f);

}  // namespace kestra::engine::render
