// Test helpers for the farmer and the things he walks into: a canvas, the wallet, the game
// manager, the real farmer from his builder, walks into and out of a zone, and a finger.
#pragma once

#include <string>

#include <functional>

#include "engine/math.h"
#include "support/test_world.h"

namespace kestra::engine {
class Canvas;
class Collider;
class GameObject;
}  // namespace kestra::engine

namespace kestra {
class GameManager;
class Joystick;
class PlayerController;
class UIController;
}  // namespace kestra

namespace kestra::testing {

// A 1080×1920 screen canvas on a 1080×1920 screen: canvas units are screen pixels.
engine::Canvas& MakeTestCanvas(const char* name = "TestCanvas");
// The wallet, so gold and gems really change.
UIController& MakeWallet();
// The game manager pointing at `player` (may be null).
GameManager& MakeGameManager(engine::Transform* player);
// The farmer as the farm scene builds him, at `position` on the ground.
PlayerController& SpawnFarmer(const engine::Vector3& position = {0, 0, 0},
                              Joystick* joystick = nullptr);

// The first trigger on the object or below it (a zone), or null.
engine::Collider* ZoneOf(const engine::GameObject& obj);
// Puts the farmer's feet in the middle of the object's zone and steps until physics saw it.
void WalkInto(TestWorld& world, PlayerController& farmer, const engine::GameObject& zoneObject);
// Puts him well outside the zone, on its near (-z) side, and steps until physics saw it.
void WalkOutOf(TestWorld& world, PlayerController& farmer, const engine::GameObject& zoneObject);

// The primary pointer as a finger on the screen (pixels, origin bottom-left). Each call takes
// effect at the next frame; Press/Release step that one frame.
void FingerDown(TestWorld& world, const engine::Vector2& screen);
void FingerMove(TestWorld& world, const engine::Vector2& screen);
void FingerUp(TestWorld& world);

// Taps the UI button on the object named `name` the way a finger does (down and up at the centre
// of its screen rectangle). Fails the test when the button is missing, hidden or not
// interactable; returns whether it was pressed.
bool PressButton(TestWorld& world, const std::string& name);

}  // namespace kestra::testing
