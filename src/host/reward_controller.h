// The publisher's reward-panel set: a controller per orientation, its canvas and its panels.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class GameObject;
}

namespace kestra {

class RewardPanel;

// The panels of one orientation, found among the children of its "RewardPanel" object.
class RewardCanvas : public engine::Component {
    KESTRA_COMPONENT(RewardCanvas)
    KESTRA_FIELDS(closedState)
  public:
    static constexpr const char* kPanelsName = "RewardPanel";

    // What a closed panel reports to the host.
    int closedState = 0;
    std::vector<RewardPanel*> panels;

    RewardCanvas() = default;

    void Awake() override;

    // Shows the panel whose object has that name; false (logged) when there is none.
    bool ShowPanel(const std::string& panelName);
    // The close button: hides the panel and tells the host.
    void ClosePanel(RewardPanel& panel);

  private:
    void FindPanels();
    bool searched_ = false;
};

// One reward panel; its close button appears only after delayTime seconds.
class RewardPanel : public engine::Component {
    KESTRA_COMPONENT(RewardPanel)
    KESTRA_FIELDS(delayTime)
  public:
    static constexpr const char* kCloseName = "CloseBtn";

    float delayTime = 2.0f;
    engine::GameObject* closeBtn = nullptr;

    RewardPanel() = default;

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Disposable reveal_;
};

// Picks the canvas of the screen's orientation; one per game, kept across scene loads.
class RewardController : public engine::Component {
    KESTRA_COMPONENT(RewardController)
    KESTRA_FIELDS(isPortrait)
  public:
    static RewardController* Instance;
    static constexpr const char* kPortraitName = "RewardCanvas_Portrait";
    static constexpr const char* kLandscapeName = "RewardCanvas_Landscape";

    bool isPortrait = true;
    bool isReward = false;
    RewardCanvas* currentCanvas = nullptr;

    RewardController() = default;
    ~RewardController() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    bool refused_ = false;
};

}  // namespace kestra
