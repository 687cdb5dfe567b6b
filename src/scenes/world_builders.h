// Builders of the farmer, his joystick, the action and tree panels, the camera rig and the plots.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "world/unlock_item.h"

namespace kestra::engine {
class Canvas;
class GameObject;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class CameraOverview;
class Joystick;
class PlayerController;
class UIAction;
class UITree;

}  // namespace kestra

namespace kestra::scenes {

struct FarmerSettings {
    std::string name = "Farmer";
    engine::Vector3 position{0, 0, 0};
    float speed = 6.0f;
    float gravity = -20.0f;
    float timeSleep = 5.0f;
    // The HUD's joystick; null leaves the farmer to the keys.
    Joystick* joystick = nullptr;
};

// The farmer, tagged "MainPlayer": mover, controller, animator, work collider (child
// "ColliderAction"), the three tools (seed bag, sickle, watering can) and the "Zz" effect.
PlayerController& BuildFarmer(engine::Transform* parent, const FarmerSettings& settings);

// The floating joystick: base and handle, hidden until a press.
Joystick& BuildJoystick(engine::Canvas& canvas);

// The action panel: eleven round buttons at the bottom of the screen in the order of
// UIAction::ButtonIndex; each has its picture (child 0) and count texts (children 1 and 2).
UIAction& BuildActionPanel(engine::Canvas& canvas);

// The small panel shown while a fruit tree is harvested.
UITree& BuildTreePanel(engine::Canvas& canvas);

// The main camera behind and above the farmer, the building, guide and customer close-ups on
// a shared follow point, the engine camera tagged "MainCamera" and the director.
CameraOverview& BuildCameraRig(engine::Transform* parent, engine::Transform& player);

struct PlotSettings {
    // Also the save key and the name camera requests use: unique on the farm.
    std::string name = "Plot";
    engine::Vector3 position{0, 0, 0};
    TypeUnlock typeUnlock = TypeUnlock::Field;
    float price = 100.0f;
    int levelUnlock = 1;
    bool isTut = false;
    // The working object (built by the caller); shown once the plot is bought.
    engine::GameObject* objUnlock = nullptr;
    // Footprint of the zone and of the fence, x by z.
    engine::Vector2 size{4, 4};
    // More objects shown once unlocked.
    std::vector<engine::GameObject*> listUnlockFollow;
};

// A locked plot: the zone (trigger on the root), the fence (child 0, shown while locked) and
// the sign (child 1: board, price text at its child 1, level text at its child 2).
UnlockItem& BuildUnlockPlot(engine::Transform* parent, const PlotSettings& settings);

}  // namespace kestra::scenes
