// The desktop window over GLFW: a GL ES 3 context (desktop GL 3.3 when ES is not to be had),
// the 9:16 picture letterboxed in it, mouse and keys fed to the input system, focus and close
// fed to the runtime.
#pragma once

#include <memory>
#include <string>

#include "engine/render/letterbox.h"

struct GLFWwindow;

namespace kestra::engine::glfw {

struct WindowOptions {
    std::string title = "Kestra Farm";
    int width = 540;
    int height = 960;
    bool visible = true;
    bool vsync = true;
};

class Window {
  public:
    // Opens the window and makes its context current. Null with `error` filled when there is
    // no display ("no display: ... try --headless") or no usable GL.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles what the window system sent since the last call: pointer, keys, focus, size,
    // close. The input system's screen size follows the letterboxed picture.
    void PollEvents();
    void SwapBuffers();
    // The close button was pressed (the runtime has been told to quit).
    bool shouldClose() const;

    // True when the context is desktop GL 3.3 core rather than GL ES 3.0.
    bool desktopGL() const { return desktopGL_; }
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }
    // Where the game's picture goes in the framebuffer.
    render::Viewport viewport() const { return viewport_; }
    const char* glVersion() const;

  private:
    Window() = default;
    void RefreshSize();
    // With KESTRA_FIRST_FRAME_MARK set, says on stderr when the first picture was shown.
    static void MarkFirstFrame();
    void OnPointer(double x, double y);
    static void CursorCallback(GLFWwindow* w, double x, double y);
    static void ButtonCallback(GLFWwindow* w, int button, int action, int mods);
    static void KeyCallback(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void FocusCallback(GLFWwindow* w, int focused);
    static void CloseCallback(GLFWwindow* w);

    GLFWwindow* window_ = nullptr;
    bool desktopGL_ = false;
    bool pressed_ = false;
    bool swapped_ = false;
    double cursorX_ = 0, cursorY_ = 0;
    int winWidth_ = 0, winHeight_ = 0, fbWidth_ = 0, fbHeight_ = 0;
    render::Viewport viewport_;
};

}  // namespace kestra::engine::glfw
