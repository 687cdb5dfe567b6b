/*
 * Holds the GLSL text for three vertex and fragment shader pairs: lit meshes, round soft sprites,
 * and interface shapes with text and icons. The sources are written for GLSL ES 3.00, and
 * ShaderSourceFor returns a copy that can carry the desktop version line instead. Both stages of a
 * pair need the same desktopGL flag, since they must agree on the language to link. Stages are
 * joined by the names of their out and in variables, while the attribute locations are fixed here,
 * so a vertex layout has to match them.
 */
#include "engine/render/shaders.h"

#include <cstring>

namespace kestra::engine::render {

// There is no model matrix: positions and normals must already be in world space, because
// u_viewProj is the one transform applied. The #version line has to stay the very first characters
// of the string.
const char* const kMeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_world;
void main() {
    v_normal = a_normal;
    v_color = a_color;
    v_world = a_position;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// The sun term is 1 for a face square to the sun, 0.2 for one edge-on, and reaches 0 only at a dot
// product of -0.25. This relies on u_sunDirection being unit length and pointing towards the sun.
// Ambient runs from the ground colour at n.y = -1 to the sky colour at n.y = 1.
const char* const kMeshFragmentShader = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec4 v_color;
in vec3 v_world;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec3 u_skyColor;
uniform vec3 u_groundColor;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    // Half-Lambert keeps the shaded sides warm instead of black.
    float ndl = dot(n, u_sunDirection);
    float sun = clamp(ndl * 0.8 + 0.2, 0.0, 1.0);
    vec3 ambient = mix(u_groundColor, u_skyColor, n.y * 0.5 + 0.5);
    vec3 lit = v_color.rgb * (ambient + u_sunColor * sun);
    o_color = vec4(min(lit, vec3(1.0)), v_color.a);
}
)";

// Corners arrive already placed in space, so turning a sprite to the camera must happen before
// upload. The uv must run from -1 to 1 across the quad, as the fragment stage measures radius from
// uv zero.
const char* const kSpriteVertexShader = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// Cutting at r2 = 1 turns the quad into a disc. Halfway out r2 is 0.25, so the soft falloff gives
// 0.75 to the power 1.5, about 0.65.
const char* const kSpriteFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform float u_hardness;
out vec4 o_color;
void main() {
    float r2 = dot(v_uv, v_uv);
    if (r2 >= 1.0) discard;
    float soft = pow(1.0 - r2, 1.5);
    float a = mix(soft, smoothstep(1.0, 0.7, sqrt(r2)), u_hardness);
    o_color = vec4(v_color.rgb, v_color.a * a);
}
)";

// Attributes: a_local is the point relative to the shape's centre in the element's own units,
// a_shape its half size, corner radius and blur, a_params the mode, the radial fill method,
// the fill amount and the fill origin (+8 when counter-clockwise).
const char* const kUiVertexShader = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_shape;
layout(location = 5) in vec4 a_params;
uniform mat4 u_viewProj;
out vec2 v_local;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out vec4 v_params;
void main() {
    v_local = a_local;
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    v_params = a_params;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// One program draws all modes, so differing elements can share a draw. roundRect is negative
// inside and 0 on the edge, where both the antialiased fill and the shadow have half alpha; a
// shadow's quad must therefore reach blur beyond the half size. Radial fills divide by the half
// size first, so an eighth of a whole turn from the top ends at the corner even on a wide element.
// Origin 10 means 2 (top) counter-clockwise: at amount 0.25 it shows the top-left quarter. Glyphs
// ignore the radial fill.
const char* const kUiFragmentShader = R"(#version 300 es
precision highp float;
in vec2 v_local;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
in vec4 v_params;
uniform sampler2D u_glyphs;
uniform sampler2D u_icons;
out vec4 o_color;

const float PI = 3.14159265;

float roundRect(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

// Clockwise angle from `from` to `to`, 0..2pi.
float clockwise(vec2 from, vec2 to) {
    float a = atan(from.y, from.x) - atan(to.y, to.x);
    return mod(a + 4.0 * PI, 2.0 * PI);
}

bool radialShown(vec2 p, vec2 halfSize) {
    float method = v_params.y;
    float amount = v_params.z;
    if (method < 0.5 || amount >= 0.9999) return true;
    if (amount <= 0.0001) return false;
    float origin = v_params.w;
    bool ccw = origin > 7.5;
    if (ccw) origin -= 8.0;
    int o = int(origin + 0.5);
    vec2 q = p / max(halfSize, vec2(0.001));
    vec2 start;
    vec2 centre = vec2(0.0);
    float sweep = 2.0 * PI;
    if (method < 1.5) {
        // Whole turn round the centre, from the origin edge (bottom, left, top, right).
        start = o == 0 ? vec2(0, -1) : o == 1 ? vec2(-1, 0) : o == 2 ? vec2(0, 1) : vec2(1, 0);
    } else if (method < 2.5) {
        // Half turn round the middle of the origin edge.
        vec2 inward = o == 0 ? vec2(0, 1) : o == 1 ? vec2(1, 0) : o == 2 ? vec2(0, -1) : vec2(-1, 0);
        centre = -inward;
        start = ccw ? vec2(inward.y, -inward.x) : vec2(-inward.y, inward.x);
        sweep = PI;
    } else {
        // Quarter turn round the origin corner (bottom-left, top-left, top-right, bottom-right).
        centre = o == 0 ? vec2(-1, -1) : o == 1 ? vec2(-1, 1) : o == 2 ? vec2(1, 1) : vec2(1, -1);
        vec2 a1 = o == 0 ? vec2(0, 1) : o == 1 ? vec2(1, 0) : o == 2 ? vec2(0, -1) : vec2(-1, 0);
        vec2 a2 = o == 0 ? vec2(1, 0) : o == 1 ? vec2(0, -1) : o == 2 ? vec2(-1, 0) : vec2(0, 1);
        start = ccw ? a2 : a1;
        sweep = 0.5 * PI;
    }
    vec2 d = q - centre;
    float angle = ccw ? clockwise(d, start) : clockwise(start, d);
    return angle <= amount * sweep;
}

void main() {
    int mode = int(v_params.x + 0.5);
    vec4 c = v_color;
    vec2 halfSize = v_shape.xy;
    if (mode == 1) {
        c.a *= texture(u_glyphs, v_uv).r;
    } else if (mode == 2) {
        if (!radialShown(v_local, halfSize)) discard;
        c *= texture(u_icons, v_uv);
    } else if (mode == 3) {
        // Drop shadow: the shape blurred by v_shape.w.
        float d = roundRect(v_local, halfSize, v_shape.z);
        float blur = max(v_shape.w, 0.001);
        c.a *= 1.0 - smoothstep(-blur, blur, d);
    } else {
        if (!radialShown(v_local, halfSize)) discard;
        float d = roundRect(v_local, halfSize, v_shape.z);
        float aa = max(fwidth(d), 0.0001);
        c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
        if (mode == 4) {
            // Buttons: lit from above, with a darker lip along the bottom edge.
            float t = v_local.y / max(halfSize.y, 0.001);
            c.rgb *= mix(0.96, 1.07, t * 0.5 + 0.5);
            float lip = min(halfSize.y * 0.16, 12.0);
            float fromBottom = v_local.y + halfSize.y;
            c.rgb *= mix(0.78, 1.0, smoothstep(lip - aa, lip + aa, fromBottom));
        } else if (mode == 5) {
            // Panels: a faint sheen towards the top.
            float t = v_local.y / max(halfSize.y, 0.001);
            c.rgb *= mix(0.97, 1.03, t * 0.5 + 0.5);
        }
    }
    if (c.a <= 0.002) discard;
    o_color = c;
}
)";

// The source must be a non-null, null-terminated string; the shared constants are never altered.
std::string ShaderSourceFor(const char* source, bool desktopGL) {
    std::string s(source);
    if (!desktopGL) return s;
    const char* es = "#version 300 es";
    // Only a match at offset 0 is replaced, so a source that starts with anything else, even a
    // newline, comes back unchanged.
    if (s.compare(0, std::strlen(es), es) == 0) s.replace(0, std::strlen(es), "#version 330 core");
    return s;
}

}  // namespace kestra::engine::render
