// Builders of the trade buildings and panels: the order house and board, the storage house and
// panel, the walking customers with their manager and panel.
#pragma once

#include <string>
#include <vector>

#include "core/data_tables.h"
#include "engine/math.h"

namespace kestra::engine {
class Canvas;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class CustomerController;
class CustomerManager;
class OderHouse;
class StorageHouse;
class UICustomer;
class UIOder;
class UIStorageHouse;

}  // namespace kestra

namespace kestra::scenes {

struct OderHouseSettings {
    // The scene-object name the level-up camera asks for.
    std::string name = "OderHouse";
    engine::Vector3 position{0, 0, 0};
    // The stall's model, the same look its icon is drawn from; null builds none.
    const ModelLook* look = nullptr;
    // One marker per board card.
    int markers = 6;
    // The farmer's zone in front of the stall (x by z).
    engine::Vector2 zoneSize{4, 3};
};

// A market stall (the look `order_house`: striped roof, counter, crates); six order markers above
// it (child 0 of each is its green "ready" tick); the ground circle, the zoom point and the zone.
OderHouse& BuildOderHouse(engine::Transform* parent, const OderHouseSettings& settings);

struct StorageHouseSettings {
    std::string name = "StorageHouse";
    engine::Vector3 position{0, 0, 0};
    // The barn's model, the same look its icon is drawn from; null builds none.
    const ModelLook* look = nullptr;
    engine::Vector2 zoneSize{4, 3};
};

// A barn (the look `storage_house`); the ground circle, the zoom point and the zone.
StorageHouse& BuildStorageHouse(engine::Transform* parent, const StorageHouseSettings& settings);

struct CustomerTemplateSettings {
    std::string name = "Customer";
    // Shirt colours drawn for each visit (the body's second material slot).
    std::vector<engine::Color> looks{{0.3f, 0.55f, 0.9f},
                                     {0.9f, 0.45f, 0.3f},
                                     {0.45f, 0.75f, 0.35f},
                                     {0.75f, 0.4f, 0.8f},
                                     {0.95f, 0.8f, 0.3f}};
    float speed = 3.5f;
    // Rows of the wish bubble.
    int bubbleRows = 3;
};

// A hidden villager template: two-slot body (skin and trousers; shirt), navigation agent,
// animator, head bubble with rows and the "ready" mark, the farmer's zone around it.
CustomerController& BuildCustomerTemplate(engine::Transform* parent,
                                          const CustomerTemplateSettings& settings = {});

// The manager with its spawn points and waiting spots (small signs on the ground) and a
// customer template of its own.
CustomerManager& BuildCustomerManager(engine::Transform* parent,
                                      const std::vector<engine::Vector3>& spawnPoints,
                                      const std::vector<engine::Vector3>& waitingSpots);

// The order board: six cards (three product rows, claim button with its two looks, gold and
// experience, the cover with its countdown) and the tutorial order's lines. Hidden until the
// order house opens it. Sets UIController::instance->UIOder when there is one.
UIOder& BuildOrderBoardPanel(engine::Canvas& canvas);

// The storage panel: the row template (name, icon, stock, sell button at children 1 to 4), the
// grid the rows go in, and the sell popup with minus, plus, maximum and sell.
UIStorageHouse& BuildStoragePanel(engine::Canvas& canvas);

// The customer panel: the customer's name, wanted rows, coin and experience, sell and refuse.
UICustomer& BuildCustomerPanel(engine::Canvas& canvas);

}  // namespace kestra::scenes
