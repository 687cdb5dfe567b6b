/*
 * Parses hex colours and does rotation and angle maths, in functions that share no state. Input
 * without a meaningful answer, such as a malformed colour or a zero direction, gets a fixed
 * result.
 */
#include "engine/math.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kestra::engine {

Color Color::FromHex(const char* hex) {
    const Color bad{1, 0, 1, 1};
    if (hex == nullptr || hex[0] != '#') return bad;
    const size_t len = std::strlen(hex + 1);
    if (len != 6 && len != 8) return bad;
    // strtoul alone would accept a sign, leading spaces or a 0x prefix, so the digits are checked
    // first.
    for (size_t i = 1; i <= len; ++i) {
        const char c = hex[i];
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!ok) return bad;
    }
    const unsigned long v = std::strtoul(hex + 1, nullptr, 16);
    // With six digits alpha is filled in: #ff8000 gives r 1, g 128/255, b 0, a 1.
    if (len == 6) {
        return {((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f, 1.0f};
    }
    return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
            (v & 0xff) / 255.0f};
}

namespace math {

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quaternion(1, 0, 0, 0);
    const Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    // When `forward` is parallel to `up` the cross product vanishes, so +z replaces up, and +x
    // becomes the right axis if that fails too.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-12f) return 0.0f;
    float c = glm::dot(from, to) / denom;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    c = c < -1 ? -1 : (c > 1 ? 1 : c);
    return std::acos(c) * kRad2Deg;
}

Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion target = b;
    // q and -q are the same rotation, so a negative dot means the negated one is nearer.
    if (glm::dot(a, b) < 0) target = -b;
    Quaternion q(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
                 a.z + (target.z - a.z) * t);
    return glm::normalize(q);
}

}  // namespace math
}  // namespace kestra::engine
