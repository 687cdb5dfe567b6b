// Pointer and keyboard state for the frame: what the platform reported, read by the game.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/runtime.h"

namespace kestra::engine {

// The keys desktop play uses; saved key bindings name them, hence the name table.
enum class Key {
    None = 0,
    W = 1,
    A = 2,
    S = 3,
    D = 4,
    UpArrow = 5,
    DownArrow = 6,
    LeftArrow = 7,
    RightArrow = 8,
    Escape = 9,
    Space = 10,
    Return = 11,
    LeftShift = 12,
    Tab = 13,
    Backspace = 14,
};
constexpr int kKeyCount = 15;

const char* KeyName(Key key);
bool TryParseKey(const char* name, Key& out);

// The primary pointer (the first touch, or the mouse) and the keys. The platform injects
// events whenever they arrive; they take effect at the next frame's BeginFrame, so every
// reader in a frame sees the same state and "down this frame" lasts exactly one frame.
// Screen positions are pixels with the origin at the bottom-left and y up.
class Input : public System {
  public:
    // The input of the current Runtime, added on first use.
    static Input& Get();
    // The input of the current Runtime if it has one; never creates it.
    static Input* Find();

    // --- platform side ----------------------------------------------------------------------
    // The pointer is at (x, y), pressed or not. `touch` tells a finger from a mouse: a finger
    // that lifts is gone, a mouse still hovers.
    void InjectPointer(float x, float y, bool down, bool touch = false);
    void InjectKey(Key key, bool down);
    // The screen (window, canvas element) changed size; applies at once.
    void SetScreenSize(int width, int height);

    // --- game side --------------------------------------------------------------------------
    Vector2 pointerPosition() const { return position_; }
    // Whether the platform ever told where the pointer is.
    bool hasPointer() const { return hasPointer_; }
    bool pointerIsTouch() const { return touch_; }
    // Went down this frame / is held / was released this frame.
    bool GetPointerDown() const { return pointerDown_; }
    bool GetPointer() const { return pointerHeld_; }
    bool GetPointerUp() const { return pointerUp_; }
    // Where the pointer was when it last went down.
    Vector2 pressPosition() const { return pressPosition_; }

    bool GetKey(Key key) const { return keys_[Index(key)].held; }
    bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
    bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    void BeginFrame(float dt) override;

  private:
    struct Event {
        bool isPointer = true;
        Key key = Key::None;
        float x = 0, y = 0;
        bool down = false;
        bool touch = false;
    };
    struct KeyState {
        bool held = false, down = false, up = false, changed = false;
    };
    static int Index(Key key);

    std::vector<Event> pending_;
    Vector2 position_{0, 0};
    Vector2 pressPosition_{0, 0};
    bool hasPointer_ = false;
    bool touch_ = false;
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    KeyState keys_[kKeyCount];
    // Portrait phone until the platform says otherwise.
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
};

}  // namespace kestra::engine
