// Test helpers for fields and trees: the managers they call, a farmer to walk, a stand-in panel.
#pragma once

#include <functional>
#include <vector>

#include "core/messages.h"
#include "engine/math.h"
#include "support/test_world.h"
#include "world/player_controller.h"

namespace kestra::engine {
class GameObject;
}

namespace kestra::testing {

// Builds what a farm object reaches for (data, wallet, host bridge, game manager with the
// farmer) and records what it posts. The action panel is stood in for by `panel`, which
// follows the offers as the real panel does: a close empties it, a lone offer replaces it.
class FieldTreeWorld {
  public:
    FieldTreeWorld();
    ~FieldTreeWorld();

    // The managers and the farmer, then `content`; Restart builds both again.
    void Build(std::function<void()> content);
    // Quits, lets `awaySeconds` of wall clock pass while the game is closed, starts again.
    void RestartAfter(double awaySeconds);
    // The same with the game killed instead of quit (TestWorld::Kill).
    void KillAndRestartAfter(double awaySeconds);

    engine::GameObject* farmer = nullptr;
    PlayerController* player = nullptr;
    // Puts the farmer's feet at a world point and lets a few physics steps see him there.
    void MoveFarmer(const engine::Vector3& position, int frames = 3);
    // Far from everything.
    void SendFarmerAway(int frames = 3);

    // Presses the offer's button if the panel shows it.
    bool Press(AllActionPlayer button);
    const MessageUIAction* Offer(AllActionPlayer button) const;
    // One tap on the screen: down for a frame, then up for a frame.
    void Tap();

    std::vector<MessageUIAction> panel;
    std::vector<MessageUIAction> posts;  // every OnShowUIAction, closes included
    std::vector<StatusPlayer> tools;
    std::vector<float> exp;
    std::vector<MessageMission> missions;
    std::vector<bool> treeUI;
    int productPosts = 0;
    void ClearRecords();
    int MissionCount(int id) const;

  private:
    void StartAgain(double awaySeconds, bool killed);
    void BuildManagers();
    void Listen();

    std::function<void()> content_;
    double pendingAway_ = 0.0;
    bool closing_ = false;

  public:
    // Last, so it goes first: objects leaving their zones while the world is torn down post
    // to the recorders above, which must still exist.
    TestWorld world;
};

}  // namespace kestra::testing
