// Sends the pointer to interface elements: finds the topmost element under it each frame.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/runtime.h"
#include "engine/ui/pointer_handlers.h"

namespace kestra::engine {

class Canvas;

// Each frame, right after Input has taken the platform's events, the event system lays out the
// canvases and finds the topmost element under the pointer that takes input: shown, a graphic
// with raycastTarget, the pointer inside its rectangle as drawn, and no canvas group above it
// with blocksRaycasts off. Topmost is last drawn: the higher canvas sorting order, then the
// later element depth first (children over their parent, later siblings over earlier ones).
//
// Then, in this order: enter/exit as the pointer moves between elements (a lifted finger
// leaves its element), down to the element pressed, up to the element that took the press
// wherever the pointer is released, and click when the release is on the element that took
// the press. Handlers run before any Update of the frame.
class EventSystem : public System {
  public:
    // The event system of the current Runtime (with its Input), added on first use.
    static EventSystem& Get();
    static EventSystem* Find();

    // Whether the pointer is over an element that takes input this frame.
    bool IsPointerOverUI() const { return hit_ != nullptr; }
    // The element under the pointer this frame, or null.
    GameObject* currentHit() const { return hit_; }
    // The topmost element taking input at a screen position (lays the canvases out first).
    GameObject* Raycast(const Vector2& screen) const;

    void BeginFrame(float dt) override;
    void OnObjectDeleted(GameObject& obj) override;

  private:
    // The topmost element taking input at a screen position, the canvases laid out.
    static GameObject* Topmost(const std::vector<Canvas*>& canvases, const Vector2& screen);
    void SetHover(GameObject* hit, const PointerEventData& data);
    void Press(const PointerEventData& data);
    void Release(const PointerEventData& data);

    // The root canvases of this frame, and of the last Raycast; kept from call to call.
    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> raycastCanvases_;
    GameObject* hit_ = nullptr;
    // The hovered element and its ancestors, nearest first.
    std::vector<GameObject*> hover_;
    // What the current press reached: the element hit and the objects that handle each event.
    GameObject* pressHit_ = nullptr;
    GameObject* pressUp_ = nullptr;
    GameObject* pressClick_ = nullptr;
    bool pressed_ = false;
};

}  // namespace kestra::engine
