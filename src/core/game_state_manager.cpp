/*
 * Moves the game between its states and tells the subscribers. The named requests share one
 * private step, which shifts the current state into the last one, stores the new one and then runs
 * the subscriber list with both. The list and the instance pointer are static, so a subscriber can
 * register before a manager is awake and stays registered after it goes.
 */
#include "core/game_state_manager.h"

#include <iterator>
#include <string>

#include "engine/debug_log.h"

namespace kestra {

GameStateManager* GameStateManager::Instance = nullptr;
StateChangedEvent GameStateManager::OnStateChanged;

void StateChangedEvent::Add(const void* owner, int key, StateDelegate fn) {
    if (!fn) return;
    entries_.push_back(Entry{owner, key, std::move(fn)});
}

void StateChangedEvent::Remove(const void* owner, int key) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->owner == owner && it->key == key) {
            // The base of a reverse iterator lies one element further on, so it is advanced first
            // to erase the matched entry itself. With entries A, B, B, removing B takes the last
            // one.
            entries_.erase(std::next(it).base());
            return;
        }
    }
}

void StateChangedEvent::Invoke(GameState current, GameState last, const std::any& data) const {
    // A handler may change the list (a scene it unloads removes its listeners): run a copy.
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot)
        e.fn(current, last, data);
}

GameStateManager::~GameStateManager() {
    if (Instance == this) Instance = nullptr;
}

void GameStateManager::Awake() {
    Instance = this;
}

void GameStateManager::OnDestroy() {
    // A newer manager may have taken the pointer over in its Awake; the older one then leaves it
    // alone.
    if (Instance == this) Instance = nullptr;
}

void GameStateManager::ChangeState(GameState state, const std::any& data) {
    GameStateManager* self = Instance;
    if (self == nullptr) {
        engine::Debug::LogWarning(std::string("GameStateManager: no manager, state ") +
                                  std::string(EnumToName(kGameStateNames, state)) + " dropped");
        return;
    }
    // The old state must be kept before it is overwritten. Asking for SceneFarm while in SceneFarm
    // gives listeners the same value twice.
    self->lastState = self->currentState;
    self->currentState = state;
    if (!OnStateChanged.empty()) OnStateChanged.Invoke(self->currentState, self->lastState, data);
}

void GameStateManager::LoadMain(std::any data) {
    ChangeState(GameState::LoadMain, data);
}

void GameStateManager::SceneFarm(std::any data) {
    ChangeState(GameState::SceneFarm, data);
}

void GameStateManager::SceneDecoRoom(std::any data) {
    ChangeState(GameState::SceneDecorRoom, data);
}

GameState GameStateManager::LastState() {
    return Instance != nullptr ? Instance->lastState : GameState::None;
}

GameState GameStateManager::CurrentState() {
    return Instance != nullptr ? Instance->currentState : GameState::None;
}

}  // namespace kestra
