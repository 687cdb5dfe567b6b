// Test helpers for the HUD and its popups: the gameplay canvas with every HUD panel, the data,
// the wallet, a host bridge, the farmer and a game manager, and records of what the HUD posts.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "core/data_tables.h"
#include "core/event_id.h"
#include "core/game_state_manager.h"
#include "scenes/hud_builders.h"
#include "support/test_world.h"

namespace kestra::engine {
class Canvas;
class GameObject;
class Transform;
}  // namespace kestra::engine

namespace kestra {
class GameManager;
}

namespace kestra::testing {

class HudWorld {
  public:
    HudWorld();
    ~HudWorld();

    TestWorld world;
    // The tables the data holder gets: the shipped ones unless a test edits them first.
    GameData data;

    engine::Canvas* canvas = nullptr;
    UIMain* hud = nullptr;
    NotiManager* noti = nullptr;
    UILevelUp* levelUp = nullptr;
    UIMission* mission = nullptr;
    scenes::RewardPopups rewards;
    UIGemShop* shop = nullptr;
    GameManager* gm = nullptr;
    engine::GameObject* farmer = nullptr;
    engine::GameObject* arrow3D = nullptr;

    // What the HUD posted or heard.
    std::vector<std::string> cameraNames;  // ViewCameraFollowName
    int tutorialPosts = 0;                 // OnChangeTutorial
    int actionCloses = 0;                  // OnShowUIAction with isShow false

    // Builds everything (plus `extra`) and runs the first frame.
    void Build(std::function<void()> extra = {});
    // The state, then the loading screen closing (OnAnimationEndLoading).
    void EndLoading(GameState state);
    void Post(EventID id, const std::any& payload = {});

  private:
    bool closing_ = false;
};

}  // namespace kestra::testing
