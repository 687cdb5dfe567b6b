#include "engine/render/blob_shadows.h"

#include <algorithm>
#include <cmath>

#include "engine/render/primitive_mesh.h"

namespace kestra::engine::render {
namespace {

// A shadow's soft edge fades from its middle out: it reaches a little past the piece's edge.
constexpr float kSpread = 1.25f;
constexpr float kMargin = 0.08f;
// Thinner pieces (a rail, a post) still leave a strip this wide.
constexpr float kThinnest = 0.1f;
// Pieces whose bottom is this high cast no shadow; lower ones fade with their height.
constexpr float kFadeHeight = 4.0f;

Vector3 Flat(const Vector3& v) {
    return Vector3(v.x, 0, v.z);
}

// The shadow's two half-axes as coordinates of a ground point relative to its centre.
bool Solve(const BlobShadow& s, const Vector3& p, float& a, float& b) {
    const Vector2 u(s.axisU.x, s.axisU.z), v(s.axisV.x, s.axisV.z);
    const Vector2 d(p.x - s.centre.x, p.z - s.centre.z);
    const float det = u.x * v.y - u.y * v.x;
    if (!(std::fabs(det) > 1e-8f)) return false;
    a = (d.x * v.y - d.y * v.x) / det;
    b = (u.x * d.y - u.y * d.x) / det;
    return true;
}

struct Piece {
    BlobShadow shadow;
    float area = 0;
};

}  // namespace

bool ShadowCovers(const BlobShadow& shadow, const Vector3& groundPoint, float scale) {
    float a = 0, b = 0;
    if (!Solve(shadow, groundPoint, a, b)) return false;
    return a * a + b * b <= scale * scale;
}

void AppendBlobShadows(const std::vector<MeshPart>& parts, const Matrix4& objectToWorld,
                       const Vector2& awayFromSun, std::vector<BlobShadow>& out) {
    std::vector<Piece> pieces;
    pieces.reserve(parts.size());
    for (const MeshPart& part : parts) {
        const Matrix4 m = objectToWorld * PartMatrix(part);
        float lo = 1e30f, hi = -1e30f;
        for (int i = 0; i < 8; ++i) {
            const Vector4 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f,
                            1.0f);
            const float y = (m * c).y;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        // Soil, paths and patches lie on the ground: nothing of them stands up to cast.
        if (hi - lo < 0.15f && lo < 0.1f) continue;
        const float lift = std::max(lo, 0.0f);
        const float strength = std::clamp(1.0f - lift / kFadeHeight, 0.0f, 1.0f);
        if (strength <= 0) continue;

        // The two longest of the piece's three axes as the ground sees them.
        Vector3 axes[3] = {Flat(Vector3(m[0])) * 0.5f, Flat(Vector3(m[1])) * 0.5f,
                           Flat(Vector3(m[2])) * 0.5f};
        std::sort(std::begin(axes), std::end(axes), [](const Vector3& a, const Vector3& b) {
            return glm::length(a) > glm::length(b);
        });
        Vector3 u = axes[0], v = axes[1];
        if (glm::length(u) < 1e-4f) continue;
        const Vector3 along = glm::normalize(u);
        const Vector3 across(-along.z, 0, along.x);
        // Nearly parallel axes (a piece seen end on) leave the strip its thinnest width.
        if (std::fabs(glm::dot(glm::normalize(v + across * 1e-6f), across)) * glm::length(v) <
            kThinnest)
            v = across * kThinnest;
        u += along * kMargin;
        v += glm::normalize(v) * kMargin;

        Piece piece;
        piece.shadow.axisU = u * kSpread;
        piece.shadow.axisV = v * kSpread;
        Vector3 c = Flat(Vector3(m[3]));
        // Leaning away from the sun a little, more for what stands tall, so it reads as cast.
        const float lean = std::min(std::max(hi, 0.0f), 4.0f) * 0.12f;
        c.x += awayFromSun.x * lean;
        c.z += awayFromSun.y * lean;
        c.y = kShadowHeight;
        piece.shadow.centre = c;
        piece.shadow.strength = strength;
        const Vector2 u2(u.x, u.z), v2(v.x, v.z);
        piece.area = std::fabs(u2.x * v2.y - u2.y * v2.x);
        pieces.push_back(piece);
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.area > b.area; });
    const size_t first = out.size();
    for (const Piece& piece : pieces) {
        bool absorbed = false;
        for (size_t i = first; i < out.size() && !absorbed; ++i) {
            if (ShadowCovers(out[i], piece.shadow.centre, 0.9f)) {
                out[i].strength = std::max(out[i].strength, piece.shadow.strength);
                absorbed = true;
            }
        }
        if (!absorbed) out.push_back(piece.shadow);
    }
}

}  // namespace kestra::engine::render
