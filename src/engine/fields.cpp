/*
 * Turns floats, colours, vectors and quaternions into text, with the composite forms built from
 * the one float formatter.
 */
#include "engine/fields.h"

namespace kestra::engine::fields {

std::string Text(float v) {
    char buf[32];
    // Negative zero equals 0.0f, so it prints as 0; 1234567 prints as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", v == 0.0f ? 0.0f : v);
    return buf;
}

std::string Text(const Color& c) {
    return "rgba(" + Text(c.r) + "," + Text(c.g) + "," + Text(c.b) + "," + Text(c.a) + ")";
}

std::string Text(const Vector2& v) {
    return "(" + Text(v.x) + "," + Text(v.y) + ")";
}

std::string Text(const Vector3& v) {
    return "(" + Text(v.x) + "," + Text(v.y) + "," + Text(v.z) + ")";
}

std::string Text(const Quaternion& q) {
    return "(" + Text(q.x) + "," + Text(q.y) + "," + Text(q.z) + "," + Text(q.w) + ")";
}

}  // namespace kestra::engine::fields
