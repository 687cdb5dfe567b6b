#include "world/joystick.h"

#include <glm/geometric.hpp>

#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/game_manager.h"

namespace kestra {

using engine::Vector2;
using engine::Vector3;

void Joystick::Start() {
    ShowHide(false);
}

void Joystick::ShowHide(bool state) {
    if (center != nullptr) center->gameObject().SetActive(state);
    if (knob != nullptr) knob->gameObject().SetActive(state);
}

engine::Canvas* Joystick::FindCanvas() const {
    engine::Canvas* found = nullptr;
    // Climbs to the root without stopping at the first match, so with nested canvases the
    // outermost one wins.
    for (engine::Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<engine::Canvas>()) found = c;
    }
    return found;
}

Vector2 Joystick::PositionOf(const engine::Canvas& canvas, engine::RectTransform& rt) const {
    const Vector3 local = canvas.transform().InverseTransformPoint(rt.transform().position());
    return Vector2(local.x, local.y);
}

void Joystick::PlaceAt(const engine::Canvas& canvas, engine::RectTransform& rt,
                       const Vector2& point) const {
    // Reads the current depth first, so that moving the part in x and y leaves its canvas z
    // unchanged.
    const Vector3 z = canvas.transform().InverseTransformPoint(rt.transform().position());
    rt.transform().SetPosition(canvas.transform().TransformPoint(Vector3(point.x, point.y, z.z)));
}

void Joystick::LateUpdate(float /*dt*/) {
    if (GameManager::instance != nullptr && GameManager::instance->pauseControl) {
        ShowHide(false);
        direction = Vector2(0, 0);
        return;
    }
    engine::Input* input = engine::Input::Find();
    engine::Canvas* canvas = FindCanvas();
    if (input == nullptr || canvas == nullptr || center == nullptr || knob == nullptr) return;

    const Vector2 pointer = engine::ScreenToCanvasPoint(*canvas, input->pointerPosition());
    if (input->GetPointerDown()) {
        ShowHide(true);
        start = pointer;
        PlaceAt(*canvas, *knob, pointer);
        PlaceAt(*canvas, *center, pointer);
        return;
    }
    if (input->GetPointer()) {
        const Vector2 base = PositionOf(*canvas, *center);
        const float reach = center->rect().width * range;
        Vector2 offset = pointer - base;
        const float len = glm::length(offset);
        if (len > reach) offset = len > 0.0f ? offset * (reach / len) : Vector2(0, 0);
        Vector2 handle = base + offset;
        Vector2 newBase = base;
        if (handle != pointer && !fixedJoystick) newBase = base + (pointer - handle);
        const Vector2 d = handle - base;
        // Only the way the handle points counts, never how far: the farmer runs at one speed.
        // A finger that has not left the middle of the base steers nowhere: the rounding of a
        // still finger, or its wobble as it taps a button, would run him at full speed, out of
        // the zone whose button he is tapping.
        const float dl = glm::length(d);
        direction = dl > reach * kDeadZone ? d / dl : Vector2(0, 0);
        if (newBase != base) {
            PlaceAt(*canvas, *center, newBase);
            handle = pointer;
        }
        PlaceAt(*canvas, *knob, handle);
        return;
    }
    if (input->GetPointerUp()) {
        ShowHide(false);
        direction = Vector2(0, 0);
    }
}

}  // namespace kestra
