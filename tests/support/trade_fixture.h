// Test helpers for the order board, customers and storage: the managers they reach for, the
// farmer, the walkable ground, the trade buildings and panels, and records of what they post.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/data_tables.h"
#include "core/messages.h"
#include "engine/math.h"
#include "support/test_world.h"

namespace kestra::engine {
class Canvas;
class GameObject;
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra {
class CustomerController;
class CustomerManager;
class GameManager;
class OderHouse;
class PlayerController;
class StorageHouse;
class UICustomer;
class UIOder;
class UIStorageHouse;
}  // namespace kestra

namespace kestra::testing {

class TradeWorld {
  public:
    TradeWorld();
    ~TradeWorld();

    // The tables the data holder gets; a test may change them before Build.
    GameData data;

    // Managers, canvas, farmer and ground, then `content`; one frame is stepped.
    void Build(std::function<void()> content);

    // Content helpers, called inside Build's content.
    void AddBoard();
    void AddStorage();
    void AddCustomers(const std::vector<engine::Vector3>& spawns,
                      const std::vector<engine::Vector3>& spots);

    engine::Canvas* canvas = nullptr;
    PlayerController* farmer = nullptr;
    GameManager* gameManager = nullptr;
    engine::Text* notice = nullptr;
    UIOder* board = nullptr;
    OderHouse* oderHouse = nullptr;
    UIStorageHouse* storage = nullptr;
    StorageHouse* storageHouse = nullptr;
    CustomerManager* customers = nullptr;
    UICustomer* customerPanel = nullptr;

    // Records of the bus.
    std::vector<float> exp;
    std::vector<MessageMission> missions;
    std::vector<bool> mainUI;
    int oderOpens = 0;
    int storageOpens = 0;
    std::vector<CustomerController*> customerOpens;
    int MissionCount(int id) const;

    // Stock in through the wallet, as a harvest brings it.
    static void Give(int idProduct, int count);
    // Saved level and mission before the world is built.
    static void SetProgress(int level, int mission);

    void WalkInto(const engine::GameObject& zoneObject);
    void WalkAway();
    // The customers now on the farm, in spawn order.
    std::vector<CustomerController*> Customers() const;
    // Steps until the condition holds or `seconds` have passed; whether it held.
    bool AdvanceUntil(const std::function<bool()>& condition, double seconds);

    // The numbered text as the game shows it.
    static std::string Text(int id);

  private:
    void BuildManagers();
    void Listen();
    std::function<void()> content_;
    bool closing_ = false;

  public:
    // Last, so it goes first: objects torn down may still post to the records above.
    TestWorld world;
};

// Whether the panel's frame takes input (shown) or not (hidden).
bool PanelOpen(const engine::GameObject& panel);

}  // namespace kestra::testing
