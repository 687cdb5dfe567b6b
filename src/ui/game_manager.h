// GameManager: reaches the farmer, holds the control freeze, the mission guide targets and the
// level-4 sign of the farm.
#pragma once

#include <any>
#include <vector>

#include "core/event_dispatcher.h"
#include "engine/component.h"

namespace kestra::engine {
class GameObject;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class GameManager : public engine::Component {
    KESTRA_COMPONENT(GameManager)
    KESTRA_FIELDS(player, objArrow, targetMissionLookat, targetArrowLookat, objUnlockLevel4)
  public:
    static GameManager* instance;

    // Scene data.
    engine::Transform* player = nullptr;
    // Set while a panel or the guide flight holds the controls. A plain flag, not a count:
    // whoever closes last wins, as panels expect.
    bool pauseControl = false;
    engine::GameObject* objArrow = nullptr;
    // Indexed by mission id; entries of targetArrowLookat may be null (no 3D arrow).
    std::vector<engine::Transform*> targetMissionLookat;
    std::vector<engine::Transform*> targetArrowLookat;
    engine::GameObject* objUnlockLevel4 = nullptr;

    GameManager() = default;
    ~GameManager() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    void OnLevelUp();

  private:
    // The sign stands while the saved level is below 4.
    void ApplyLevelGate();

    Observer::Listening listening_;
};

}  // namespace kestra
