// What a component implements to hear the pointer on its interface element.
#pragma once

#include "engine/math.h"

namespace kestra::engine {

class GameObject;

struct PointerEventData {
    // Screen pixels, origin bottom-left.
    Vector2 position{0, 0};
    // Where the pointer went down for the current (or last) press.
    Vector2 pressPosition{0, 0};
    // The element the pointer hit (the one under it, not necessarily the listener's).
    GameObject* hit = nullptr;
};

// A component takes an event by also deriving from the matching interface:
//   class AnimButton : public Component, public IPointerClickHandler { ... };
// The event goes to the nearest object, from the element hit upwards, that has an enabled
// component implementing it; every such component on that object hears it.
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// Sent to the element that took the press, wherever the pointer is released.
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// Pressed and released on the same element.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

// The pointer left the element (moved off it, or a finger lifted from it).
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};

}  // namespace kestra::engine
