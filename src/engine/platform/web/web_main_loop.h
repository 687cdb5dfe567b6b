// The browser's frame loop: one call per animation frame with the seconds since the last one.
#pragma once

#include <functional>

namespace kestra::engine::web {

using FrameFunction = std::function<void(float dt)>;

// Hands the frame loop to the page: `frame` runs at every animation frame from now on. Does not
// return to the caller (the browser owns the loop and main's stack is given up), so whatever the
// loop uses must live on the heap or in statics.
void RunMainLoop(FrameFunction frame);
// The loop ends after the frame that is running.
void StopMainLoop();

}  // namespace kestra::engine::web
