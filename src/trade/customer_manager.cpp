/*
 * Keeps the farm supplied with customers through a looping routine that waits, sets the limit and
 * tries one spawn. SpawnCustomer takes a pooled body, gives it a free waiting spot and passes both
 * to CustomerController, which calls RemoveCustomer once it is home. The customer list and the
 * spots' holders must change together, since the first enforces the limit and the second decides
 * which spots are free.
 */
#include "trade/customer_manager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/player_pref_save.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "presentation/scr_pool.h"
#include "trade/customer_controller.h"
#include "ui/game_manager.h"
#include "ui/ui_mission.h"

namespace kestra {

CustomerManager* CustomerManager::instance = nullptr;

namespace {

// Inclusive: mission 7 still counts as tutorial. CustomerController::DistributionOder compares
// with its own literal 7, so the two must change together.
constexpr int kTutorialLastMission = 7;

// Puts the customer on the point: through its agent when it has one and the ground is there.
void Place(engine::GameObject& customer, const engine::Vector3& point) {
    auto* agent = customer.GetComponent<engine::NavMeshAgent>();
    if (agent != nullptr && agent->Warp(point)) return;
    customer.transform().SetPosition(point);
}

}  // namespace

CustomerManager::~CustomerManager() {
    // Cleared only if it still points here, so the end of an older manager can't wipe a newer one.
    if (instance == this) instance = nullptr;
}

void CustomerManager::Awake() {
    instance = this;
}

void CustomerManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CustomerManager::Start() {
    DelaySpawnCustomer();
}

void CustomerManager::DelaySpawnCustomer() {
    // Shared between the steps because they run after this function has returned. It is read once
    // per round, so the wait and the limit agree even if the mission changes during the wait.
    auto tutorial = std::make_shared<bool>(true);
    engine::Routine routine;
    routine
        .Do([tutorial] { *tutorial = PlayerPrefSave::IdMissionCurrent() <= kTutorialLastMission; })
        .Wait([tutorial] {
            return *tutorial ? 2.0 : static_cast<double>(engine::Random::Range(10, 15));
        })
        .Do([this, tutorial] {
            MaxCustomer = *tutorial ? 1 : 3;
            if (PlayerPrefSave::LevelCurrent() >= 4) SpawnCustomer();
        })
        .Loop();
    // Disposing the earlier routine keeps a second call from running two spawn loops side by side.
    routine_.Dispose();
    routine_ = engine::StartRoutine(gameObject(), std::move(routine));
}

engine::Transform* CustomerManager::RandomSpawn() const {
    if (posSpawn.empty()) return nullptr;
    return posSpawn[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(posSpawn.size())))];
}

void CustomerManager::SpawnCustomer() {
    if (prefCustomer == nullptr) return;
    std::vector<size_t> free;
    for (size_t i = 0; i < ListPosWait.size(); ++i) {
        if (ListPosWait[i].customerWait == nullptr && ListPosWait[i].posWait != nullptr)
            free.push_back(i);
    }
    // Checked before the pool is asked, so a refused spawn leaves nothing to give back. It also
    // guarantees that free is not empty, which the index arithmetic below needs.
    if (static_cast<int>(customerControllers.size()) >= MaxCustomer || free.empty()) return;

    engine::GameObject& customer = SCR_Pool::GetFreeObject(*prefCustomer);
    customer.SetName("customer" + std::to_string(tempX));
    customerControllers.push_back(&customer);

    const int mission = PlayerPrefSave::IdMissionCurrent();
    size_t spot = 0;
    if (mission <= kTutorialLastMission) {
        // The tutorial customer stands at the fifth free spot at once.
        if (free.size() < 5)
            engine::Debug::LogWarning("CustomerManager: fewer than five free waiting spots");
        // With seven free spots this takes index 4; with three it falls back to index 2, the last
        // one.
        spot = free[std::min<size_t>(4, free.size() - 1)];
        engine::Transform* wait = ListPosWait[spot].posWait;
        // Placed on its own target, the customer passes the arrival test in its next Update
        // instead of walking in from a spawn point.
        Place(customer, wait->position());
        LeadTheGuideTo(&customer.transform());
    } else {
        spot = free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
        if (engine::Transform* from = RandomSpawn()) Place(customer, from->position());
    }
    ListPosWait[spot].customerWait = &customer;

    // Drawn separately from the starting point, so a customer may leave by another way than it
    // came.
    engine::Transform* home = RandomSpawn();
    if (auto* controller = customer.GetComponent<CustomerController>())
        controller->InitCustomer(home, ListPosWait[spot].posWait, tempX);
    // Cycles 0, 1, 2, 0, which InitCustomer turns into order sizes of 30, 60, 120 and 30 again.
    tempX = tempX + 1 > 2 ? 0 : tempX + 1;
}

void CustomerManager::LeadTheGuideTo(engine::Transform* customer) {
    // The guide leads to the customer, not to the spot: a customer who leaves takes the arrow
    // along, and one who came before the mission began is found when it does.
    if (GameManager::instance != nullptr) {
        // The mission number is the index, so the lists need at least eight entries; shorter ones
        // are padded with null.
        const size_t id = static_cast<size_t>(kTutorialLastMission);
        for (auto* list : {&GameManager::instance->targetMissionLookat,
                           &GameManager::instance->targetArrowLookat}) {
            if (list->size() <= id) list->resize(id + 1, nullptr);
            (*list)[id] = customer;
        }
    }
    if (PlayerPrefSave::IdMissionCurrent() == kTutorialLastMission &&
        UIMission::instance != nullptr)
        UIMission::instance->target = customer;
}

// The guide is cleared only if it points to this customer, so one leaving late doesn't take the
// arrow from a newer one. Switching the object off is left to the caller.
void CustomerManager::RemoveCustomer(engine::GameObject& customer) {
    if (GameManager::instance != nullptr) {
        const auto& targets = GameManager::instance->targetMissionLookat;
        if (targets.size() > static_cast<size_t>(kTutorialLastMission) &&
            targets[static_cast<size_t>(kTutorialLastMission)] == &customer.transform())
            LeadTheGuideTo(nullptr);
    }
    auto it = std::find(customerControllers.begin(), customerControllers.end(), &customer);
    if (it != customerControllers.end()) customerControllers.erase(it);
    for (PosWait& spot : ListPosWait) {
        if (spot.customerWait == &customer) {
            spot.customerWait = nullptr;
            // A customer is given one spot per spawn, so the search can stop at the first match.
            break;
        }
    }
}

}  // namespace kestra
