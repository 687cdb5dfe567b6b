// Where every object of the farm stands, and the builder that puts them there.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace kestra::engine {
class GameObject;
class Transform;
}  // namespace kestra::engine

namespace kestra {
struct GameData;
}

namespace kestra::scenes {

// The farm is 60 × 90 units: x from -30 to 30 to the right, z from -45 to 45 up the screen.
// The farmer starts at the bottom beside the tutorial field; the tutorial's stops follow one
// another up the middle road, and the main house closes the view at the top, so tall
// buildings never stand in front of something the player has to reach.
inline constexpr float kFarmHalfWidth = 30.0f;
inline constexpr float kFarmHalfDepth = 45.0f;

// Working objects of the shipped data/farm.json that tests and benchmarks reach by name.
inline constexpr const char* kTutorialField = "Field_1";
inline constexpr const char* kHenPen = "HenPen";
inline constexpr const char* kBakery = "Bakery";
// The buildings the farm builds itself, by the names the level-up camera and scripts use.
inline constexpr const char* kMainHouseName = "MainHouse";
inline constexpr const char* kChestName = "ChestOnMap";
inline constexpr const char* kOderHouseName = "OderHouse";
inline constexpr const char* kStorageHouseName = "StorageHouse";

// What the farm scene wires after the layout is built.
struct FarmObjects {
    engine::GameObject* root = nullptr;
    engine::Vector3 farmerStart{0, 0, 0};
    // Guide targets per mission id (entries may be null: mission 7 is set by the customers).
    std::vector<engine::Transform*> targetMissionLookat;
    std::vector<engine::Transform*> targetArrowLookat;
    std::vector<engine::Vector3> customerSpawns;
    std::vector<engine::Vector3> customerSpots;
    // Where the "from level 4" sign stands: at the customers' road.
    engine::Vector3 signPosition{0, 0, 0};
};

// Builds the ground, roads, fences, decoration and every working object of `data.farm` with its
// plot under one "Farm" root; the crops and fruit take their products' looks.
FarmObjects BuildFarmLayout(engine::Transform* parent, const GameData& data);

// The names a script may walk to: the plots in the order they open, the working objects, the
// buildings; used by the tests that check the farm holds them all.
std::vector<std::string> FarmObjectNames(const GameData& data);

}  // namespace kestra::scenes
