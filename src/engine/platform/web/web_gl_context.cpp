#include "engine/platform/web/web_gl_context.h"

#include <emscripten/html5.h>

#include <string>

#include "engine/debug_log.h"

namespace kestra::engine::web {

bool CreateWebGl2Context(const char* canvasSelector) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    // The renderer draws into its own antialiased picture with depth and blits it here; a
    // multisampled canvas could not take the blit.
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvasSelector, &attrs);
    if (context <= 0) {
        Debug::LogError("WebGL 2 is not available (error " + std::to_string(context) + ")");
        return false;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        Debug::LogError("the WebGL 2 context could not be made current");
        return false;
    }
    return true;
}

}  // namespace kestra::engine::web
