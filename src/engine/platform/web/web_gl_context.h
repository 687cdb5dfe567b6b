// The WebGL 2 context the game draws into, on the page's canvas.
#pragma once

#include "engine/platform/web/web_page.h"

namespace kestra::engine::web {

// Creates a WebGL 2 context on the canvas and makes it current; false when the browser has no
// WebGL 2 (the page then shows its message and the game does not start).
bool CreateWebGl2Context(const char* canvasSelector = kCanvasSelector);

}  // namespace kestra::engine::web
