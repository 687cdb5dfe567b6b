/*
 * Assembles the managers, farmer, ground and canvas that the trade features rely on, and records
 * what they post on the event bus. Build hands the runtime one function that creates the managers,
 * then subscribes, then runs the test's content, so content can use the canvas and its posts are
 * recorded. A restart of the inner world runs that function again: the pointers set by
 * BuildManagers are renewed, while the records keep growing across it. Table edits and SetProgress
 * belong before Build.
 */
#include "support/trade_fixture.h"

#include <any>
#include <utility>

#include "core/data_manager.h"
#include "core/event_dispatcher.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/nav/nav_surface.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/language_manager.h"
#include "presentation/localization_manager.h"
#include "scenes/trade_builders.h"
#include "support/world_fixture.h"
#include "trade/customer_controller.h"
#include "trade/customer_manager.h"
#include "trade/oder_house.h"
#include "trade/storage_house.h"
#include "trade/ui_customer.h"
#include "trade/ui_oder.h"
#include "trade/ui_storage_house.h"
#include "ui/game_manager.h"
#include "ui/noti_manager.h"
#include "world/player_controller.h"

namespace kestra::testing {

namespace {
// Where the farmer spawns and returns to: 15 units in x and 30 in z from the storage house,
// further still from the order house.
const engine::Vector3 kAway{25.0f, 0.0f, 40.0f};
}

// Takes a copy, so a test's edits to the tables stay in this world and leave the shared data as it
// was.
TradeWorld::TradeWorld() : data(ShippedData()) {}

TradeWorld::~TradeWorld() {
    // The listeners check this flag, so events posted while the scene objects are destroyed leave
    // the records alone.
    closing_ = true;
}

void TradeWorld::Build(std::function<void()> content) {
    content_ = std::move(content);
    world.Build([this] {
        BuildManagers();
        Listen();
        if (content_) content_();
    });
    world.Frames(1);
}

void TradeWorld::BuildManagers() {
    {
        engine::LifecycleHold hold;
        engine::CreateGameObject("DataManager").AddComponent<DataManager>().SetData(data);
        // Points at the shared tables, not at this world's copy, so edits to data.language do not
        // show up here; Text reads the same source.
        engine::CreateGameObject("LanguageManager").AddComponent<LanguageManager>().Language =
            &ShippedData().language;
        engine::GameObject& ground = engine::CreateGameObject("Ground");
        auto& surface = ground.AddComponent<engine::NavSurface>();
        surface.size = engine::Vector2(60, 90);
    }
    MakeWallet();
    canvas = &MakeTestCanvas();
    {
        engine::LifecycleHold hold;
        engine::GameObject& line = engine::CreateUIObject("Notice", &canvas->transform());
        notice = &line.AddComponent<engine::Text>();
        line.AddComponent<NotiManager>().txtDes = notice;
    }
    farmer = &SpawnFarmer(kAway);
    gameManager = &MakeGameManager(&farmer->transform());
}

// Needs the canvas, so it has to be called from Build's content.
void TradeWorld::AddBoard() {
    board = &scenes::BuildOrderBoardPanel(*canvas);
    // The game's board is wired to the controller on its own canvas; here the wallet stands
    // apart from the canvas.
    if (UIController::instance != nullptr) UIController::instance->UIOder = board;
    scenes::OderHouseSettings s;
    s.position = engine::Vector3(-10, 0, 10);
    oderHouse = &scenes::BuildOderHouse(nullptr, s);
}

void TradeWorld::AddStorage() {
    storage = &scenes::BuildStoragePanel(*canvas);
    scenes::StorageHouseSettings s;
    s.position = engine::Vector3(10, 0, 10);
    storageHouse = &scenes::BuildStorageHouse(nullptr, s);
}

void TradeWorld::AddCustomers(const std::vector<engine::Vector3>& spawns,
                              const std::vector<engine::Vector3>& spots) {
    customers = &scenes::BuildCustomerManager(nullptr, spawns, spots);
    customerPanel = &scenes::BuildCustomerPanel(*canvas);
}

void TradeWorld::Listen() {
    auto& bus = Observer::EventDispatcher::Instance();
    bus.RegisterListener(EventID::OnChangeExp,
                         Observer::Callback::Keyed(this, 1, [this](const std::any& p) {
                             // The value form of any_cast throws if the payload is of another
                             // type, so these listeners also hold the senders to the expected
                             // types.
                             if (!closing_) exp.push_back(std::any_cast<float>(p));
                         }));
    bus.RegisterListener(EventID::OnUpdateMission,
                         Observer::Callback::Keyed(this, 2, [this](const std::any& p) {
                             if (!closing_) missions.push_back(std::any_cast<MessageMission>(p));
                         }));
    bus.RegisterListener(EventID::OnChangeMainUI,
                         Observer::Callback::Keyed(this, 3, [this](const std::any& p) {
                             if (!closing_) mainUI.push_back(std::any_cast<bool>(p));
                         }));
    bus.RegisterListener(EventID::OnShowUIOder,
                         Observer::Callback::Keyed(this, 4, [this](const std::any&) {
                             if (!closing_) ++oderOpens;
                         }));
    bus.RegisterListener(EventID::OnShowUIStorage,
                         Observer::Callback::Keyed(this, 5, [this](const std::any&) {
                             if (!closing_) ++storageOpens;
                         }));
    bus.RegisterListener(EventID::OnShowUICustomer,
                         Observer::Callback::Keyed(this, 6, [this](const std::any& p) {
                             if (!closing_)
                                 customerOpens.push_back(std::any_cast<CustomerController*>(p));
                         }));
}

// Adds up the amounts, not the messages: two posts for one id with counts 2 and 5 give 7.
int TradeWorld::MissionCount(int id) const {
    int n = 0;
    for (const MessageMission& m : missions) {
        if (m.id == id) n += m.count;
    }
    return n;
}

void TradeWorld::Give(int idProduct, int count) {
    UIController::instance->ChangeProduct(idProduct, count);
}

void TradeWorld::SetProgress(int level, int mission) {
    PlayerPrefSave::SetLevelCurrent(level);
    PlayerPrefSave::SetIdMissionCurrent(mission);
}

// The full qualification is needed because this member hides the free function of the same name.
void TradeWorld::WalkInto(const engine::GameObject& zoneObject) {
    ::kestra::testing::WalkInto(world, *farmer, zoneObject);
}

void TradeWorld::WalkAway() {
    farmer->transform().SetPosition(kAway);
    world.Frames(3);
}

std::vector<CustomerController*> TradeWorld::Customers() const {
    std::vector<CustomerController*> out;
    // Without AddCustomers there is no manager, and the result is an empty list.
    if (customers == nullptr) return out;
    for (engine::GameObject* c : customers->customerControllers)
        out.push_back(c->GetComponent<CustomerController>());
    return out;
}

// A condition that already holds returns true without stepping, even with zero seconds. It is
// tested again after every frame before the deadline is looked at, so success on the last frame
// counts.
bool TradeWorld::AdvanceUntil(const std::function<bool()>& condition, double seconds) {
    const double end = world.runtime().time() + seconds;
    while (!condition()) {
        if (world.runtime().time() >= end) return false;
        world.Frames(1);
    }
    return true;
}

std::string TradeWorld::Text(int id) {
    const auto& rows = ShippedData().language.data;
    // Ids are row indexes: with 10 rows, 0 to 9 are valid and anything else gives an empty string.
    if (id < 0 || id >= static_cast<int>(rows.size())) return {};
    // In the player's language, as the game shows it.
    const ItemLanguage& row = rows[static_cast<size_t>(id)];
    const std::string& language = LocalizationManager::GetInstance().language;
    // English is the fallback for every language code other than "zh" and "vi".
    return language == "zh" ? row.zh : language == "vi" ? row.vni : row.eng;
}

// Judges by the canvas group's own interactable flag, not by alpha or active state; a panel
// without a group counts as closed.
bool PanelOpen(const engine::GameObject& panel) {
    const auto* group = panel.GetComponent<engine::CanvasGroup>();
    return group != nullptr && group->interactable;
}

}  // namespace kestra::testing
