#include "engine/platform/web/web_page.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "engine/debug_log.h"
#include "engine/input/input.h"
#include "engine/render/drawing_buffer.h"
#include "engine/runtime.h"

namespace {

using kestra::engine::Input;
using kestra::engine::Key;
using kestra::engine::Runtime;
using kestra::engine::web::WebPage;

WebPage* g_page = nullptr;

// clang-format off
// pagehide is the last event a closing tab is sure to get (mobile browsers skip beforeunload).
// A page brought back from the back-forward cache has quit already, so it starts over.
EM_JS(void, kestra_page_install_lifecycle, (), {
    Module.kestraPageHide = function() { ccall("kestra_web_page_closing", null, [], []); };
    window.addEventListener("pagehide", Module.kestraPageHide);
    Module.kestraPageShow = function(e) { if (e.persisted) location.reload(); };
    window.addEventListener("pageshow", Module.kestraPageShow);
});

EM_JS(void, kestra_page_remove_lifecycle, (), {
    if (Module.kestraPageHide) window.removeEventListener("pagehide", Module.kestraPageHide);
    if (Module.kestraPageShow) window.removeEventListener("pageshow", Module.kestraPageShow);
});

// The canvas's top-left in client coordinates, for events that arrive at the window.
EM_JS(void, kestra_page_canvas_origin, (const char* selector, double* x, double* y), {
    const c = document.querySelector(UTF8ToString(selector));
    const r = c ? c.getBoundingClientRect() : {left: 0, top: 0};
    HEAPF64[x >> 3] = r.left;
    HEAPF64[y >> 3] = r.top;
});
// clang-format on

Key KeyFromCode(const char* code) {
    struct Pair {
        const char* code;
        Key key;
    };
    static constexpr Pair kKeys[] = {
        {"KeyW", Key::W},
        {"KeyA", Key::A},
        {"KeyS", Key::S},
        {"KeyD", Key::D},
        {"ArrowUp", Key::UpArrow},
        {"ArrowDown", Key::DownArrow},
        {"ArrowLeft", Key::LeftArrow},
        {"ArrowRight", Key::RightArrow},
        {"Escape", Key::Escape},
        {"Space", Key::Space},
        {"Enter", Key::Return},
        {"NumpadEnter", Key::Return},
        {"ShiftLeft", Key::LeftShift},
        {"Tab", Key::Tab},
        {"Backspace", Key::Backspace},
    };
    for (const Pair& p : kKeys) {
        if (std::strcmp(p.code, code) == 0) return p.key;
    }
    return Key::None;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* /*user*/) {
    if (g_page == nullptr) return EM_FALSE;
    // Moves and releases are heard on the whole window, so a drag that leaves the canvas still
    // ends; every position is made relative to the canvas here.
    double left = 0, top = 0;
    kestra_page_canvas_origin(kestra::engine::web::kCanvasSelector, &left, &top);
    const double x = static_cast<double>(e->clientX) - left;
    const double y = static_cast<double>(e->clientY) - top;
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0) return EM_FALSE;
            g_page->Gesture();
            g_page->Mouse(x, y, true);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0) return EM_FALSE;
            g_page->Mouse(x, y, false);
            return EM_FALSE;
        default:
            g_page->MouseMove(x, y);
            return EM_FALSE;
    }
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* /*user*/) {
    if (g_page == nullptr) return EM_FALSE;
    using Phase = WebPage::TouchPhase;
    Phase phase = Phase::Move;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        phase = Phase::Start;
        g_page->Gesture();
    } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        phase = Phase::End;
    }
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        g_page->Touch(t.identifier, static_cast<double>(t.targetX), static_cast<double>(t.targetY),
                      phase);
    }
    // Taken, so the browser neither scrolls nor sends the same touch again as a mouse.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* /*user*/) {
    if (g_page == nullptr) return EM_FALSE;
    const Key key = KeyFromCode(e->code);
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) g_page->Gesture();
    if (key == Key::None) return EM_FALSE;
    if (e->repeat && type == EMSCRIPTEN_EVENT_KEYDOWN) return EM_TRUE;
    if (Runtime::HasCurrent()) Input::Get().InjectKey(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    // Arrows and space would scroll the page under the game.
    return EM_TRUE;
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* /*user*/) {
    if (g_page != nullptr) g_page->SetHidden(e->hidden != 0);
    return EM_FALSE;
}

const char* OnBeforeUnload(int /*type*/, const void* /*reserved*/, void* /*user*/) {
    if (g_page != nullptr) g_page->Closing();
    // No "leave this page?" question: everything is saved already.
    return nullptr;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void kestra_web_page_closing() {
    if (g_page != nullptr) g_page->Closing();
}

namespace kestra::engine::web {

namespace {

// Sets every page callback the game listens to, or clears them all (`on` false).
void BindPageEvents(const char* canvas, bool on) {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    const auto mouse = on ? OnMouse : nullptr;
    const auto touch = on ? OnTouch : nullptr;
    const auto key = on ? OnKey : nullptr;
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, mouse);
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, touch);
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, key);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, key);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on ? OnVisibility : nullptr);
    emscripten_set_beforeunload_callback(nullptr, on ? OnBeforeUnload : nullptr);
    if (on) {
        kestra_page_install_lifecycle();
    } else {
        kestra_page_remove_lifecycle();
    }
}

}  // namespace

WebPage::WebPage(std::string canvasSelector) : canvas_(std::move(canvasSelector)) {
    g_page = this;
    BindPageEvents(canvas_.c_str(), true);
    EmscriptenVisibilityChangeEvent v;
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden != 0;
    FitCanvas();
}

WebPage::~WebPage() {
    if (g_page != this) return;
    BindPageEvents(canvas_.c_str(), false);
    g_page = nullptr;
}

void WebPage::FitCanvas() {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    // The page decides the canvas's shape (the whole of a phone held upright); the picture
    // takes that shape at a resolution a phone draws quickly.
    const render::DrawingBuffer buffer =
        render::DrawingBufferFor(cssW, cssH, emscripten_get_device_pixel_ratio());
    if (buffer.width <= 0 || buffer.height <= 0) return;
    const int w = buffer.width;
    const int h = buffer.height;
    scaleX_ = w / cssW;
    scaleY_ = h / cssH;
    if (w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
    }
    // Also when only the Runtime is new: its Input starts at the reference portrait size.
    if (Runtime::HasCurrent()) {
        Input& input = Input::Get();
        if (input.screenWidth() != w || input.screenHeight() != h) input.SetScreenSize(w, h);
    }
}

void WebPage::Mouse(double cssX, double cssY, bool down) {
    // A release whose press began outside the canvas is none of the game's business.
    if (!down && !mouseDown_) return;
    mouseDown_ = down;
    Pointer(cssX, cssY, down, false);
}

void WebPage::MouseMove(double cssX, double cssY) {
    Pointer(cssX, cssY, mouseDown_, false);
}

void WebPage::Touch(long id, double cssX, double cssY, TouchPhase phase) {
    if (phase == TouchPhase::Start) {
        if (finger_ != -1) return;
        finger_ = id;
        Pointer(cssX, cssY, true, true);
        return;
    }
    if (id != finger_) return;
    if (phase == TouchPhase::End) finger_ = -1;
    Pointer(cssX, cssY, phase == TouchPhase::Move, true);
}

void WebPage::Pointer(double cssX, double cssY, bool down, bool touch) {
    if (!Runtime::HasCurrent()) return;
    // The page counts y down from the top; the engine counts it up from the bottom.
    const float x = static_cast<float>(cssX * scaleX_);
    const float y = static_cast<float>(height_ - cssY * scaleY_);
    Input::Get().InjectPointer(x, y, down, touch);
}

void WebPage::Gesture() {
    if (!firstGesture_) return;
    std::function<void()> fn = std::move(firstGesture_);
    firstGesture_ = nullptr;
    fn();
}

void WebPage::SetHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (Runtime::HasCurrent() && !closing_) Runtime::Current().SetPaused(hidden);
}

void WebPage::Closing() {
    if (closing_) return;
    closing_ = true;
    if (Runtime::HasCurrent()) Runtime::Current().Quit();
}

}  // namespace kestra::engine::web
