// The persistent object the host calls back by name when a video or a purchase ends.
#pragma once

#include <string>

#include "engine/component.h"

namespace kestra {

// One per game. It outlives scene loads so the host always has someone to call back.
class RewardNode : public engine::Component {
    KESTRA_COMPONENT(RewardNode)
    KESTRA_FIELDS()
  public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The host's calls, by these exact names.
    void RewardSuccess();
    void buySuccess();
    void budan(std::string sNum);

    // Routes one call by name from the host; unknown names are logged and ignored.
    void Receive(const std::string& method, const std::string& arg);

  private:
    // The node whose receiver the host holds, so a second node's end does not cut the first.
    static RewardNode* registered_;
};

}  // namespace kestra
