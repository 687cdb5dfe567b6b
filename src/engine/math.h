// Vector, rotation and colour types shared by the engine and the game (glm underneath).
#pragma once

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kestra::engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Linear RGBA in 0..1, as designers write it.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {1, 1, 1, 0}; }
    // "#rrggbb" or "#rrggbbaa"; an unreadable text gives opaque magenta so it shows in play.
    static Color FromHex(const char* hex);
    bool operator==(const Color&) const = default;
};

namespace math {

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

inline Quaternion Euler(const Vector3& degrees) {
    return Quaternion(degrees * kDeg2Rad);
}
inline Vector3 EulerAngles(const Quaternion& q) {
    return glm::eulerAngles(q) * kRad2Deg;
}
inline Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}
// Rotation whose forward (+z) looks along `forward`, keeping `up` as close to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Unsigned angle in degrees between two directions (0 when either is zero).
float Angle(const Vector3& from, const Vector3& to);
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Normalised linear interpolation of rotations, the shortest way round.
Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace math
}  // namespace kestra::engine
