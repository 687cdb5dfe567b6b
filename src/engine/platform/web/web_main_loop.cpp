#include "engine/platform/web/web_main_loop.h"

#include <emscripten/emscripten.h>

#include <memory>

namespace kestra::engine::web {
namespace {

struct Loop {
    FrameFunction frame;
    double lastMs = 0;
};

void OneFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    const double now = emscripten_get_now();
    // The first frame has no predecessor; after a hidden tab the gap is long and the Runtime
    // caps it.
    const double dt = loop->lastMs > 0 ? (now - loop->lastMs) / 1000.0 : 1.0 / 60.0;
    loop->lastMs = now;
    loop->frame(static_cast<float>(dt));
}

}  // namespace

void RunMainLoop(FrameFunction frame) {
    // Lives as long as the page: the loop never gives it back.
    auto* loop = new Loop{std::move(frame), 0};
    // 0 fps: paced by requestAnimationFrame. 1: main's stack unwinds here.
    emscripten_set_main_loop_arg(OneFrame, loop, 0, 1);
}

void StopMainLoop() {
    emscripten_cancel_main_loop();
}

}  // namespace kestra::engine::web
