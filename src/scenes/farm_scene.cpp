/*
 * Assembles the playable farm in one pass. The layout is built first, because the farmer's start,
 * the customer points and the guide's targets are read from what it returns. The farmer follows,
 * since both the camera rig and the guide take his transform. Each part is built with a null
 * parent, and the scene argument goes unused.
 */
#include "scenes/farm_scene.h"

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "scenes/farm_layout.h"
#include "scenes/pen_machine_builders.h"
#include "scenes/trade_builders.h"
#include "scenes/world_builders.h"
#include "world/joystick.h"
#include "world/player_controller.h"

namespace kestra::scenes {

namespace {

// The joystick lives on the gameplay canvas, which is up before the farm loads and stays.
Joystick* FindJoystick() {
    engine::GameObject* obj = engine::FindObject("Joystick");
    // Null when the object is missing; the farmer's settings then receive null as well.
    return obj != nullptr ? obj->GetComponent<Joystick>() : nullptr;
}

}  // namespace

void FarmScene(engine::Scene&, const SceneContext& context) {
    const FarmObjects farm = BuildFarmLayout(nullptr, *context.data);

    FarmerSettings farmer;
    farmer.position = farm.farmerStart;
    farmer.joystick = FindJoystick();
    PlayerController& player = BuildFarmer(nullptr, farmer);

    BuildCameraRig(nullptr, player.transform());
    BuildCustomerManager(nullptr, farm.customerSpawns, farm.customerSpots);

    GameManagerSettings guide;
    guide.player = &player.transform();
    guide.targetMissionLookat = farm.targetMissionLookat;
    guide.targetArrowLookat = farm.targetArrowLookat;
    guide.signPosition = farm.signPosition;
    BuildGameManager(nullptr, guide);
}

}  // namespace kestra::scenes
