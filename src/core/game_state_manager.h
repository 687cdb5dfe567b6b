// GameStateManager: where the player is (loading, farm, decor room) and who hears it change.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/text_format.h"
#include "engine/component.h"

namespace kestra {

enum class GameState : int32_t {
    None = 0,
    LoadMain = 1,
    SceneFarm = 2,
    SceneDecorRoom = 3,
};

inline constexpr EnumName<GameState> kGameStateNames[] = {
    {GameState::None, "None"},
    {GameState::LoadMain, "LoadMain"},
    {GameState::SceneFarm, "SceneFarm"},
    {GameState::SceneDecorRoom, "SceneDecorRoom"},
};

// A multicast callback whose entries are taken back by the identity they were added with
// (owner and a key the owner picks), the way bus listeners are. A call runs a snapshot of the
// entries in the order they were added, so a handler that adds or removes counts from the next
// call on.
class StateChangedEvent {
  public:
    using StateDelegate =
        std::function<void(GameState current, GameState last, const std::any& data)>;

    // A second Add with the same identity adds a second entry, as the bus does.
    void Add(const void* owner, int key, StateDelegate fn);
    void Add(const void* owner, StateDelegate fn) { Add(owner, 0, std::move(fn)); }
    // Takes out the latest entry with that identity; nothing when there is none.
    void Remove(const void* owner, int key = 0);
    void Clear() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    void Invoke(GameState current, GameState last, const std::any& data) const;

  private:
    struct Entry {
        const void* owner;
        int key;
        StateDelegate fn;
    };
    std::vector<Entry> entries_;
};

// A tiny state machine: every change is announced, also a change to the state already in force.
// Nothing of it is saved: every start goes through LoadMain to SceneFarm.
class GameStateManager : public engine::Component {
    KESTRA_COMPONENT(GameStateManager)
    KESTRA_FIELDS()
  public:
    // The newest manager that came alive (Awake).
    static GameStateManager* Instance;
    static StateChangedEvent OnStateChanged;

    GameState lastState = GameState::None;
    GameState currentState = GameState::None;

    GameStateManager() = default;
    ~GameStateManager() override;

    void Awake() override;
    void OnDestroy() override;

    // lastState <- currentState, currentState <- the new state, then OnStateChanged. Without a
    // manager the request is logged and dropped.
    static void LoadMain(std::any data = {});
    static void SceneFarm(std::any data = {});
    static void SceneDecoRoom(std::any data = {});

    // The instance's fields; None without a manager.
    static GameState LastState();
    static GameState CurrentState();

  private:
    static void ChangeState(GameState state, const std::any& data);
};

}  // namespace kestra
