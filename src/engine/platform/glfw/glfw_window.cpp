/*
 * Opens a GLFW window with a current GL context and turns GLFW's events into input and runtime
 * calls. Open starts GLFW, tries for an ES context and then a desktop one, stores the Window in
 * GLFW's user pointer and registers the callbacks. PollEvents then runs those callbacks; the ones
 * that need their Window find it through Self, and pointer positions are mapped with the sizes
 * RefreshSize last read. g_windows ties GLFW's own lifetime to the Window objects.
 */
#include "engine/platform/glfw/glfw_window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "engine/debug_log.h"
#include "engine/input/input.h"
#include "engine/render/gl.h"
#include "engine/runtime.h"

namespace kestra::engine::glfw {
namespace {

// GLFW hands its error text to a callback, so the latest one is held here until Open builds its
// message. A new error overwrites the one before.
std::string g_glfwError;

void ErrorCallback(int /*code*/, const char* description) {
    g_glfwError = description ? description : "unknown error";
}

Window* Self(GLFWwindow* w) {
    return static_cast<Window*>(glfwGetWindowUserPointer(w));
}

// A key without a case gives Key::None, which KeyCallback drops; the right shift, for one, sends
// nothing.
Key MapKey(int key) {
    switch (key) {
        case GLFW_KEY_W:
            return Key::W;
        case GLFW_KEY_A:
            return Key::A;
        case GLFW_KEY_S:
            return Key::S;
        case GLFW_KEY_D:
            return Key::D;
        case GLFW_KEY_UP:
            return Key::UpArrow;
        case GLFW_KEY_DOWN:
            return Key::DownArrow;
        case GLFW_KEY_LEFT:
            return Key::LeftArrow;
        case GLFW_KEY_RIGHT:
            return Key::RightArrow;
        case GLFW_KEY_ESCAPE:
            return Key::Escape;
        case GLFW_KEY_SPACE:
            return Key::Space;
        case GLFW_KEY_ENTER:
            return Key::Return;
        case GLFW_KEY_LEFT_SHIFT:
            return Key::LeftShift;
        case GLFW_KEY_TAB:
            return Key::Tab;
        case GLFW_KEY_BACKSPACE:
            return Key::Backspace;
        default:
            return Key::None;
    }
}

GLFWwindow* TryCreate(const WindowOptions& o, bool es) {
    // Hints stay set between window creations, so each attempt starts again from the defaults and
    // the ES hints cannot leak into the desktop one.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    if (es) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    } else {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        // macOS gives core contexts of this version only when they are forward compatible.
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    return glfwCreateWindow(o.width, o.height, o.title.c_str(), nullptr, nullptr);
}

// Counts Window objects, including one whose GLFW window could not be created.
int g_windows = 0;

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    // GLFW allows this before glfwInit, and it has to come first for the reason of a failed start
    // to be caught.
    glfwSetErrorCallback(ErrorCallback);
    g_glfwError.clear();
    if (!glfwInit()) {
        error =
            "no display: " +
            (g_glfwError.empty() ? std::string("the window system did not start") : g_glfwError) +
            " (try --headless)";
        return nullptr;
    }
    std::unique_ptr<Window> win(new Window());
    // Counted as soon as the object exists, so that on the failed return below the destructor
    // brings the count back and shuts GLFW down if no other window is left.
    ++g_windows;
    win->window_ = TryCreate(options, true);
    if (win->window_ == nullptr) {
        // Copied now because a failing second attempt overwrites g_glfwError, and the message
        // names both reasons.
        const std::string esError = g_glfwError;
        win->window_ = TryCreate(options, false);
        if (win->window_ == nullptr) {
            error = "no OpenGL ES 3.0 or OpenGL 3.3 context: " + esError + "; " + g_glfwError;
            return nullptr;
        }
        win->desktopGL_ = true;
        Debug::Log("window: OpenGL ES 3.0 was not available, using desktop OpenGL 3.3");
    }
    // Self reads this pointer, so it is set before the callbacks are registered. The object lives
    // on the heap, so its address stays valid when the unique_ptr is moved to the caller.
    glfwSetWindowUserPointer(win->window_, win.get());
    glfwMakeContextCurrent(win->window_);
    // The swap interval belongs to the current context, so this has to follow
    // glfwMakeContextCurrent.
    glfwSwapInterval(options.vsync ? 1 : 0);
    glfwSetCursorPosCallback(win->window_, CursorCallback);
    glfwSetMouseButtonCallback(win->window_, ButtonCallback);
    glfwSetKeyCallback(win->window_, KeyCallback);
    glfwSetWindowFocusCallback(win->window_, FocusCallback);
    glfwSetWindowCloseCallback(win->window_, CloseCallback);
    win->RefreshSize();
    return win;
}

Window::~Window() {
    if (window_ != nullptr) glfwDestroyWindow(window_);
    if (--g_windows == 0) glfwTerminate();
}

const char* Window::glVersion() const {
    const GLubyte* v = glGetString(GL_VERSION);
    return v ? reinterpret_cast<const char*>(v) : "unknown";
}

void Window::RefreshSize() {
    glfwGetWindowSize(window_, &winWidth_, &winHeight_);
    glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
    const render::Viewport vp = render::Letterbox(fbWidth_, fbHeight_);
    // The window and framebuffer sizes above are already updated here, so pointer mapping stays
    // right even when the picture's rectangle did not change.
    if (vp == viewport_) return;
    viewport_ = vp;
    // A picture with no area, as a minimised window can give, is not passed on; the input system
    // keeps its earlier size.
    if (Runtime::HasCurrent() && vp.width > 0 && vp.height > 0)
        Input::Get().SetScreenSize(vp.width, vp.height);
}

void Window::PollEvents() {
    glfwPollEvents();
    // Size changes are read here rather than in a callback, so the picture and the input
    // system always agree on the same numbers within a frame.
    RefreshSize();
}

void Window::SwapBuffers() {
    glfwSwapBuffers(window_);
    // Latched after the first swap, so the mark is written at most once per window.
    if (!swapped_) {
        swapped_ = true;
        MarkFirstFrame();
    }
}

void Window::MarkFirstFrame() {
    // Start-up measurements (bench/window_start.py) read the moment the first picture went out
    // on the monotonic clock they started the process by.
    const char* mark = std::getenv("KESTRA_FIRST_FRAME_MARK");
    if (mark == nullptr || *mark == '\0') return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanoseconds are padded to nine digits to read as a decimal fraction: 12 s and 5000000 ns
    // print as 12.005000000.
    std::fprintf(stderr, "kestra: first frame at %lld.%09ld\n", static_cast<long long>(now.tv_sec),
                 now.tv_nsec);
    std::fflush(stderr);
}

bool Window::shouldClose() const {
    return glfwWindowShouldClose(window_) != 0;
}

void Window::OnPointer(double x, double y) {
    cursorX_ = x;
    cursorY_ = y;
    if (!Runtime::HasCurrent()) return;
    // GLFW gives the cursor in window units, which differ from pixels on scaled displays: a
    // 540x960 window may have a 1080x1920 framebuffer. Both sizes are therefore needed to reach
    // picture coordinates.
    const Vector2 p =
        render::WindowToViewport(Vector2(static_cast<float>(x), static_cast<float>(y)), winWidth_,
                                 winHeight_, fbWidth_, fbHeight_, viewport_);
    // The mouse is the finger: it touches while the button is held.
    Input::Get().InjectPointer(p.x, p.y, pressed_, false);
}

void Window::CursorCallback(GLFWwindow* w, double x, double y) {
    Self(w)->OnPointer(x, y);
}

void Window::ButtonCallback(GLFWwindow* w, int button, int action, int /*mods*/) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    Window* self = Self(w);
    self->pressed_ = action == GLFW_PRESS;
    // The button event carries no position, so it is asked for; going through OnPointer makes a
    // press or release count even when the mouse does not move.
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    self->OnPointer(x, y);
}

void Window::KeyCallback(GLFWwindow* /*w*/, int key, int /*scancode*/, int action, int /*mods*/) {
    // Repeats are dropped, so a held key gives one press and, later, one release.
    if (action == GLFW_REPEAT || !Runtime::HasCurrent()) return;
    const Key k = MapKey(key);
    if (k == Key::None) return;
    Input::Get().InjectKey(k, action == GLFW_PRESS);
}

void Window::FocusCallback(GLFWwindow* /*w*/, int focused) {
    // As a phone does when the app goes to the background: the exit time gets saved.
    if (Runtime::HasCurrent()) Runtime::Current().SetPaused(focused == 0);
}

void Window::CloseCallback(GLFWwindow* w) {
    glfwSetWindowShouldClose(w, GLFW_TRUE);
    if (Runtime::HasCurrent() && !Runtime::Current().quitRequested()) Runtime::Current().Quit();
}

}  // namespace kestra::engine::glfw
