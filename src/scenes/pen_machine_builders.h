// Builders of the animal pens, production machines, machine panel, buy-more popup and the
// farm's GameManager: models, zones, timers, panels and wiring.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "farm/animal_controller.h"
#include "farm/machine_controller.h"

namespace kestra::engine {
class Canvas;
class GameObject;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class GameManager;
struct ModelLook;
class UIBuyMoreProduct;
class UIMachine;

}  // namespace kestra

namespace kestra::scenes {

enum class AnimalKind { hen = 0, cow = 1 };

struct AnimalPenSettings {
    std::string name = "AnimalPen";
    // Centre of the pen on the ground; the pen saves under its x and z.
    engine::Vector3 position{0, 0, 0};
    int idFood = kProductWheat;
    int foodNeed = 3;
    int idProduct = kProductEgg;
    int animalCount = 3;
    AnimalKind kind = AnimalKind::hen;
    // The state of a pen that has no save.
    StatusAnimal initialState = StatusAnimal::hungry;
    // Inside of the fence, x by z; the farmer's zone reaches a little beyond it.
    engine::Vector2 size{6, 6};
    // Picture on the collect and speed-up buttons; empty takes the product's icon.
    std::string iconHarvest;
    // The hut in the back left corner, in farm units; none without it.
    const ModelLook* hut = nullptr;
};

// A fenced pen with its animals (each wandering, with its sleep effect), the product anchor,
// the timer bar and the farmer's zone.
AnimalController& BuildAnimalPen(engine::Transform* parent, const AnimalPenSettings& settings);

struct MachineSlotSettings {
    int idProduct = kProductBread;
    std::vector<ItemMaterial> materials;
};

struct MachineSettings {
    std::string name = "Machine_Bakery";
    engine::Vector3 position{0, 0, 0};
    // One per panel row; the bakery bakes bread from wheat by default.
    std::vector<MachineSlotSettings> slots{{kProductBread, {{kProductWheat, 3}}}};
    // The farmer's zone in front of the machine, x by z.
    engine::Vector2 zoneSize{4, 3};
    // The building on the solid 2.4 x 2 x 2 footprint, front at -z, in farm units; its chimney
    // or vent tops out under the smoke at (0.7, 3.4, 0.4). Only the counter without it.
    const ModelLook* look = nullptr;
};

// The machine's building with its chimney smoke (the production effect), one shelf anchor per slot,
// the animator, the timer bar and the farmer's zone.
MachineController& BuildMachine(engine::Transform* parent, const MachineSettings& settings);

// The machine panel: title, close control and `rows` slot rows with their locked and unlocked
// faces, material cells and state buttons. Hidden until a machine opens it.
UIMachine& BuildMachinePanel(engine::Canvas& canvas, int rows = kMaxMachineRecipes);

// The buy-more popup: product icon, units, gem price, gem and advertisement buttons, close.
UIBuyMoreProduct& BuildBuyMorePopup(engine::Canvas& canvas);

struct GameManagerSettings {
    engine::Transform* player = nullptr;
    // Indexed by mission id; entries may be null.
    std::vector<engine::Transform*> targetMissionLookat;
    std::vector<engine::Transform*> targetArrowLookat;
    // Where the "from level 4" sign stands; the sign and the guide arrow are built here.
    engine::Vector3 signPosition{0, 0, 6};
};

GameManager& BuildGameManager(engine::Transform* parent, const GameManagerSettings& settings);

}  // namespace kestra::scenes
