/*
 * Fits a picture of fixed aspect into the framebuffer and maps window positions into that picture.
 */
#include "engine/render/letterbox.h"

#include <algorithm>
#include <cmath>

namespace kestra::engine::render {

Viewport Letterbox(int fbw, int fbh, float aspect) {
    Viewport v;
    // Writing the test as !(aspect > 0) also turns away NaN.
    if (fbw <= 0 || fbh <= 0 || !(aspect > 0)) return v;
    const float windowAspect = static_cast<float>(fbw) / static_cast<float>(fbh);
    // A 1920x1080 framebuffer at 9:16 is too wide: height 1080, width 607.5 rounded to 608, x =
    // (1920 - 608) / 2 = 656.
    if (windowAspect > aspect) {
        v.height = fbh;
        v.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbh) * aspect)));
    } else {
        v.width = fbw;
        v.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbw) / aspect)));
    }
    v.width = std::min(v.width, fbw);
    v.height = std::min(v.height, fbh);
    v.x = (fbw - v.width) / 2;
    v.y = (fbh - v.height) / 2;
    return v;
}

Vector2 WindowToViewport(const Vector2& p, int ww, int wh, int fbw, int fbh, const Viewport& v) {
    if (ww <= 0 || wh <= 0 || v.width <= 0 || v.height <= 0) return Vector2(0, 0);
    const float sx = static_cast<float>(fbw) / static_cast<float>(ww);
    const float sy = static_cast<float>(fbh) / static_cast<float>(wh);
    const float fx = p.x * sx;
    // Flips y in framebuffer pixels, before the viewport's offset, which is counted from the
    // bottom, is taken off.
    const float fy = static_cast<float>(fbh) - p.y * sy;
    const float x = std::clamp(fx - static_cast<float>(v.x), 0.0f, static_cast<float>(v.width));
    const float y = std::clamp(fy - static_cast<float>(v.y), 0.0f, static_cast<float>(v.height));
    return Vector2(x, y);
}

}  // namespace kestra::engine::render
