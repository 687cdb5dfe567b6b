#include "engine/input/input.h"

#include <cstring>

namespace kestra::engine {
namespace {

const char* const kKeyNames[kKeyCount] = {
    "None",       "W",      "A",     "S",      "D",         "UpArrow", "DownArrow", "LeftArrow",
    "RightArrow", "Escape", "Space", "Return", "LeftShift", "Tab",     "Backspace",
};

}  // namespace

const char* KeyName(Key key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? kKeyNames[i] : "None";
}

bool TryParseKey(const char* name, Key& out) {
    if (name == nullptr) return false;
    for (int i = 0; i < kKeyCount; ++i) {
        if (std::strcmp(name, kKeyNames[i]) == 0) {
            out = static_cast<Key>(i);
            return true;
        }
    }
    return false;
}

Input& Input::Get() {
    Runtime& rt = Runtime::Current();
    if (Input* in = rt.GetSystem<Input>()) return *in;
    return rt.AddSystem<Input>();
}

Input* Input::Find() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<Input>() : nullptr;
}

int Input::Index(Key key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? i : 0;
}

void Input::InjectPointer(float x, float y, bool down, bool touch) {
    Event e;
    e.isPointer = true;
    e.x = x;
    e.y = y;
    e.down = down;
    e.touch = touch;
    pending_.push_back(e);
}

void Input::InjectKey(Key key, bool down) {
    if (key == Key::None) return;
    Event e;
    e.isPointer = false;
    e.key = key;
    e.down = down;
    pending_.push_back(e);
}

void Input::SetScreenSize(int width, int height) {
    // A minimised window reports 0; keep the last usable size so nothing divides by zero.
    if (width <= 0 || height <= 0) return;
    screenWidth_ = width;
    screenHeight_ = height;
}

void Input::BeginFrame(float /*dt*/) {
    pointerDown_ = pointerUp_ = false;
    for (KeyState& k : keys_)
        k.down = k.up = k.changed = false;
    bool pointerChanged = false;

    // Events apply in arrival order. A second change of the same button within one frame (a
    // tap shorter than a frame) waits for the next frame, together with everything after it,
    // so readers see the press in one frame and the release in the next.
    size_t used = 0;
    for (; used < pending_.size(); ++used) {
        const Event& e = pending_[used];
        if (e.isPointer) {
            if (e.down != pointerHeld_) {
                if (pointerChanged) break;
                pointerChanged = true;
                pointerHeld_ = e.down;
                (e.down ? pointerDown_ : pointerUp_) = true;
                if (e.down) pressPosition_ = Vector2(e.x, e.y);
            }
            position_ = Vector2(e.x, e.y);
            touch_ = e.touch;
            hasPointer_ = true;
        } else {
            KeyState& k = keys_[Index(e.key)];
            if (e.down == k.held) continue;
            if (k.changed) break;
            k.changed = true;
            k.held = e.down;
            (e.down ? k.down : k.up) = true;
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(used));
}

}  // namespace kestra::engine
