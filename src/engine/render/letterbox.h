// The fixed-aspect picture inside a window of any shape (bars on the sides or above and below),
// and window positions mapped into it.
#pragma once

#include "engine/math.h"

namespace kestra::engine::render {

// The game is drawn for a phone held upright.
constexpr float kPortraitAspect = 9.0f / 16.0f;

// Pixels, origin bottom-left as GL counts them.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Viewport&) const = default;
};

// The largest rectangle of `aspect` (width / height) centred in the framebuffer.
Viewport Letterbox(int framebufferWidth, int framebufferHeight, float aspect = kPortraitAspect);

// A window position (origin top-left, y down, in window units that may differ from pixels on
// scaled displays) as a position in the viewport (origin bottom-left, y up, pixels), clamped to
// the viewport so a drag that leaves the picture holds at its edge.
Vector2 WindowToViewport(const Vector2& windowPos, int windowWidth, int windowHeight,
                         int framebufferWidth, int framebufferHeight, const Viewport& viewport);

}  // namespace kestra::engine::render
