/*
 * Turns the pointer state held by Input into handler calls on interface objects. Each BeginFrame
 * lays out the root canvases, stores the topmost hit in hit_, and drives SetHover, Press and
 * Release from it. Press fixes the targets that a later Release uses, so that state lives across
 * frames, and OnObjectDeleted takes deleted objects out of it.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace kestra::engine {
namespace {

// The live components of `obj` that implement handler interface I.
template <class I>
std::vector<I*> HandlersOn(GameObject& obj) {
    // Filled before Send calls the first handler, so a component disabled by an earlier handler in
    // the same round still hears the event.
    std::vector<I*> out;
    if (!obj.activeInHierarchy()) return out;
    for (Component* c : obj.GetComponents<Component>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (I* h = dynamic_cast<I*>(c)) out.push_back(h);
    }
    return out;
}

// The nearest object, from `from` upwards, with a live handler of I.
template <class I>
GameObject* FindHandler(GameObject* from) {
    // An inactive object yields no handlers, so the climb passes it and goes on to its parent.
    for (Transform* t = from ? &from->transform() : nullptr; t != nullptr; t = t->parent()) {
        if (!HandlersOn<I>(t->gameObject()).empty()) return &t->gameObject();
    }
    return nullptr;
}

// A null `obj` sends nothing, so results of FindHandler can be passed straight in.
template <class I, class Fn>
void Send(GameObject* obj, Fn&& fn) {
    if (obj == nullptr) return;
    for (I* h : HandlersOn<I>(*obj))
        fn(*h);
}

std::vector<GameObject*> ChainOf(GameObject* obj) {
    std::vector<GameObject*> chain;
    for (Transform* t = obj ? &obj->transform() : nullptr; t != nullptr; t = t->parent())
        chain.push_back(&t->gameObject());
    return chain;
}

bool Contains(const std::vector<GameObject*>& v, const GameObject* o) {
    return std::find(v.begin(), v.end(), o) != v.end();
}

}  // namespace

EventSystem& EventSystem::Get() {
    // Input first, so its BeginFrame has run when ours does.
    Input::Get();
    Runtime& rt = Runtime::Current();
    if (EventSystem* es = rt.GetSystem<EventSystem>()) return *es;
    return rt.AddSystem<EventSystem>();
}

// Unlike Get, this creates nothing: null without a current Runtime or before the system was added.
EventSystem* EventSystem::Find() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<EventSystem>() : nullptr;
}

// Works in its own list and leaves hit_ alone, so asking about another position does not change
// what IsPointerOverUI reports.
GameObject* EventSystem::Raycast(const Vector2& screen) const {
    Canvas::RootCanvasesInDrawOrder(raycastCanvases_);
    for (Canvas* canvas : raycastCanvases_)
        canvas->UpdateLayout();
    return Topmost(raycastCanvases_, screen);
}

// The list is in draw order, so walking it backwards makes the first hit the topmost one.
GameObject* EventSystem::Topmost(const std::vector<Canvas*>& canvases, const Vector2& screen) {
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        // Labels standing on the farm are not laid out in screen pixels: they never take the
        // pointer.
        if (canvas.renderMode == RenderMode::WorldSpace) continue;
        if (GameObject* hit = canvas.Hit(screen)) return hit;
    }
    return nullptr;
}

void EventSystem::BeginFrame(float /*dt*/) {
    const Input& in = Input::Get();
    // A finger that is not on the glass points at nothing; a mouse always points somewhere.
    const bool present = in.hasPointer() && (!in.pointerIsTouch() || in.GetPointer() ||
                                             in.GetPointerDown() || in.GetPointerUp());
    Canvas::RootCanvasesInDrawOrder(canvases_);
    for (Canvas* c : canvases_)
        c->UpdateLayout();
    // A touch still counts as present in the frame it lifts, which gives Release an element to
    // compare for the click.
    hit_ = present ? Topmost(canvases_, in.pointerPosition()) : nullptr;

    PointerEventData data;
    data.position = in.pointerPosition();
    data.pressPosition = in.pressPosition();
    data.hit = hit_;

    // Hover moves before a press, so enter precedes down. On release it moves afterwards, so up
    // and click precede the exit of a lifted finger.
    if (in.GetPointerDown()) {
        SetHover(hit_, data);
        Press(data);
    } else if (in.GetPointerUp()) {
        Release(data);
        SetHover(in.pointerIsTouch() ? nullptr : hit_, data);
    } else {
        SetHover(hit_, data);
    }
}

// Only the difference between the two chains is told. Moving from button A to its sibling B under
// panel P sends exit to A and enter to B, and P hears nothing. Exits run from the innermost object
// outwards, enters from the outermost inwards.
void EventSystem::SetHover(GameObject* hit, const PointerEventData& data) {
    if (!hover_.empty() && hover_.front() == hit) return;
    std::vector<GameObject*> next = ChainOf(hit);
    const std::vector<GameObject*> previous = hover_;
    hover_ = next;
    for (GameObject* o : previous) {
        if (!Contains(next, o))
            Send<IPointerExitHandler>(o, [&](auto& h) { h.OnPointerExit(data); });
    }
    for (auto it = next.rbegin(); it != next.rend(); ++it) {
        if (!Contains(previous, *it))
            Send<IPointerEnterHandler>(*it, [&](auto& h) { h.OnPointerEnter(data); });
    }
}

// Each event looks for its own nearest handler, so down, up and click may go to three different
// objects. A press on nothing leaves the targets null, and its release sends nothing.
void EventSystem::Press(const PointerEventData& data) {
    pressed_ = true;
    pressHit_ = data.hit;
    pressUp_ = FindHandler<IPointerUpHandler>(pressHit_);
    pressClick_ = FindHandler<IPointerClickHandler>(pressHit_);
    Send<IPointerDownHandler>(FindHandler<IPointerDownHandler>(pressHit_),
                              [&](auto& h) { h.OnPointerDown(data); });
}

// Click compares the handling objects, not the elements hit: pressing a button's label and
// releasing on its icon both lead up to the button, so it is clicked.
void EventSystem::Release(const PointerEventData& data) {
    if (!pressed_) return;
    GameObject* up = pressUp_;
    GameObject* click = pressClick_;
    pressed_ = false;
    pressHit_ = pressUp_ = pressClick_ = nullptr;
    Send<IPointerUpHandler>(up, [&](auto& h) { h.OnPointerUp(data); });
    // An up handler may have hidden or destroyed things: look the release target up now.
    if (click != nullptr && FindHandler<IPointerClickHandler>(data.hit) == click)
        Send<IPointerClickHandler>(click, [&](auto& h) { h.OnPointerClick(data); });
}

// pressed_ stays set, so when only one of the press targets is deleted the other still gets its
// event on release.
void EventSystem::OnObjectDeleted(GameObject& obj) {
    if (hit_ == &obj) hit_ = nullptr;
    hover_.erase(std::remove(hover_.begin(), hover_.end(), &obj), hover_.end());
    if (pressHit_ == &obj) pressHit_ = nullptr;
    if (pressUp_ == &obj) pressUp_ = nullptr;
    if (pressClick_ == &obj) pressClick_ = nullptr;
}

}  // namespace kestra::engine
