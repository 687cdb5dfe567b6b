/*
 * Supplies the building blocks that tests share: a canvas, managers and a farmer, plus helpers
 * that act as the player. Walking is done by placing the farmer at or beside an object's trigger
 * zone, and tapping by injecting pointer states into the engine's input. Each of these actions
 * then steps frames itself, so its effects have had time to run when it returns.
 */
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "scenes/world_builders.h"
#include "ui/game_manager.h"
#include "world/player_controller.h"

namespace kestra::testing {

engine::Canvas& MakeTestCanvas(const char* name) {
    // The screen matches the reference resolution below, so layout units and screen pixels agree.
    engine::Input::Get().SetScreenSize(1080, 1920);
    engine::GameObject& obj = engine::CreateUIObject(name);
    auto& canvas = obj.AddComponent<engine::Canvas>();
    obj.AddComponent<engine::CanvasScaler>().referenceResolution = engine::Vector2(1080, 1920);
    canvas.UpdateLayout();
    engine::EventSystem::Get();
    return canvas;
}

UIController& MakeWallet() {
    return engine::CreateGameObject("UIController").AddComponent<UIController>();
}

GameManager& MakeGameManager(engine::Transform* player) {
    engine::LifecycleHold hold;
    auto& gm = engine::CreateGameObject("GameManager").AddComponent<GameManager>();
    // Assigned while the hold is still in scope.
    gm.player = player;
    return gm;
}

PlayerController& SpawnFarmer(const engine::Vector3& position, Joystick* joystick) {
    scenes::FarmerSettings s;
    s.position = position;
    s.joystick = joystick;
    return scenes::BuildFarmer(nullptr, s);
}

// Returns the first trigger collider on the object or its children, inactive ones included, or
// null when there is none.
engine::Collider* ZoneOf(const engine::GameObject& obj) {
    for (engine::Collider* c : obj.GetComponentsInChildren<engine::Collider>(true)) {
        if (c->isTrigger) return c;
    }
    return nullptr;
}

namespace {

// Enough frames for at least two physics steps.
constexpr int kSettleFrames = 3;

engine::Bounds ZoneBounds(const engine::GameObject& obj) {
    engine::Collider* zone = ZoneOf(obj);
    if (zone == nullptr) {
        const engine::Vector3 p = obj.transform().position();
        // With no trigger the zone shrinks to the object's own position, so the walk helpers still
        // have a place to aim for.
        return engine::Bounds{p, p};
    }
    return zone->bounds();
}

}  // namespace

// Sets the position directly, with no path or collision on the way. A zone from (8,0,8) to
// (12,2,12) puts the farmer at (10,0,10): centred in x and z, at the bottom in y.
void WalkInto(TestWorld& world, PlayerController& farmer, const engine::GameObject& zoneObject) {
    const engine::Bounds b = ZoneBounds(zoneObject);
    const engine::Vector3 c = (b.min + b.max) * 0.5f;
    farmer.transform().SetPosition(engine::Vector3(c.x, b.min.y, c.z));
    world.Frames(kSettleFrames);
}

void WalkOutOf(TestWorld& world, PlayerController& farmer, const engine::GameObject& zoneObject) {
    const engine::Bounds b = ZoneBounds(zoneObject);
    const engine::Vector3 c = (b.min + b.max) * 0.5f;
    // Four units beyond the low z side; the zone in the example above gives (10,0,4).
    farmer.transform().SetPosition(engine::Vector3(c.x, b.min.y, b.min.z - 4.0f));
    world.Frames(kSettleFrames);
}

void FingerDown(TestWorld& world, const engine::Vector2& screen) {
    engine::Input::Get().InjectPointer(screen.x, screen.y, true, true);
    world.Frames(1);
}

// Injects the same state as FingerDown, so it is a move only when the finger is already down.
void FingerMove(TestWorld& world, const engine::Vector2& screen) {
    engine::Input::Get().InjectPointer(screen.x, screen.y, true, true);
    world.Frames(1);
}

void FingerUp(TestWorld& world) {
    // Releases where the pointer last was, so a drag ends at its final point.
    const engine::Vector2 at = engine::Input::Get().pointerPosition();
    engine::Input::Get().InjectPointer(at.x, at.y, false, true);
    world.Frames(1);
}

// Taps the way a player would, and records a test failure without stopping the test when that is
// impossible. True means the tap was sent, not that a handler ran.
bool PressButton(TestWorld& world, const std::string& name) {
    engine::GameObject* obj = world.runtime().Find(name);
    engine::Button* button = obj != nullptr ? obj->GetComponent<engine::Button>() : nullptr;
    if (button == nullptr) {
        ADD_FAILURE() << "no visible button named " << name;
        return false;
    }
    // The effective values take the canvas groups into account, so a faded or blocked panel also
    // rules out its buttons.
    if (engine::CanvasGroup::EffectiveAlpha(*obj) <= 0.0f || !button->interactable ||
        !engine::CanvasGroup::EffectiveInteractable(*obj)) {
        ADD_FAILURE() << "button " << name << " is hidden or not interactable";
        return false;
    }
    auto* rect = obj->GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        ADD_FAILURE() << "button " << name << " has no rectangle on screen";
        return false;
    }
    const engine::Rect r = rect->GetScreenRect();
    const engine::Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    // Press and release fall in separate frames, so the input is seen down before it is seen up.
    FingerDown(world, centre);
    FingerUp(world);
    return true;
}

}  // namespace kestra::testing
