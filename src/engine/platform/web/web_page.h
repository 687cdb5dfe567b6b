// The page the game runs in: canvas size, pointer, touch and keys, visibility and closing.
#pragma once

#include <functional>
#include <string>

namespace kestra::engine::web {

// The canvas the page shell gives the game.
inline constexpr const char* kCanvasSelector = "#canvas";

// Turns the page's events into the engine's: mouse and the first finger become the pointer
// and keys the keys of engine::Input (of whichever Runtime is current when they arrive); the
// page going hidden and coming back pauses and resumes the Runtime; the tab closing quits it,
// so the exit time is saved. One page at a time.
class WebPage {
  public:
    explicit WebPage(std::string canvasSelector = kCanvasSelector);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Sizes the canvas's drawing buffer to its size on the page times the device pixel ratio,
    // capped (render::DrawingBufferFor), and tells Input when it changed. Cheap when nothing
    // changed: call it every frame.
    void FitCanvas();
    int width() const { return width_; }
    int height() const { return height_; }

    bool hidden() const { return hidden_; }
    bool closing() const { return closing_; }

    // Runs once, inside the first touch, click or key press: browsers only let sound start
    // from such a gesture.
    void OnFirstGesture(std::function<void()> fn) { firstGesture_ = std::move(fn); }

    // Event handlers (public for the C callbacks that the browser calls). Positions are CSS
    // pixels from the canvas's top-left.
    enum class TouchPhase { Start = 0, Move = 1, End = 2 };
    void Mouse(double cssX, double cssY, bool down);
    void MouseMove(double cssX, double cssY);
    // Only the first finger down is the pointer; the others are ignored until it lifts.
    void Touch(long id, double cssX, double cssY, TouchPhase phase);
    void Gesture();
    void SetHidden(bool hidden);
    void Closing();

  private:
    void Pointer(double cssX, double cssY, bool down, bool touch);

    std::string canvas_;
    int width_ = 0;
    int height_ = 0;
    // Drawing-buffer pixels per CSS pixel of the canvas.
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    bool hidden_ = false;
    bool closing_ = false;
    bool mouseDown_ = false;
    // The touch that acts as the pointer; -1 while no finger is down.
    long finger_ = -1;
    std::function<void()> firstGesture_;
};

}  // namespace kestra::engine::web
