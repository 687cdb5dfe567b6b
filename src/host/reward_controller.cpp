/*
 * Picks one of two reward canvases by orientation and runs the panels on it. The controller's
 * Awake claims Instance, switches the unused canvas off and the chosen one on, and keeps it in
 * currentCanvas. A canvas collects its panels once and then shows them by object name. Enabling a
 * panel hides its close button and starts a timer that brings it back; ClosePanel hides the panel
 * and passes closedState to Constant.
 */
#include "host/reward_controller.h"

#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/timers.h"
#include "host/constant.h"

namespace kestra {

RewardController* RewardController::Instance = nullptr;

// --- RewardCanvas --------------------------------------------------------------------------

void RewardCanvas::Awake() {
    FindPanels();
}

void RewardCanvas::FindPanels() {
    if (searched_) return;
    // Set before the lookup, so a missing holder is warned about once and a later call can't add
    // the same panels twice.
    searched_ = true;
    engine::Transform* holder = transform().Find(kPanelsName);
    if (holder == nullptr) {
        engine::Debug::LogWarning("未找到指定对象，无法初始化");
        return;
    }
    for (engine::Transform* child : holder->children()) {
        if (auto* panel = child->gameObject().GetComponent<RewardPanel>()) panels.push_back(panel);
    }
}

bool RewardCanvas::ShowPanel(const std::string& panelName) {
    // Makes the list ready even if this call comes before the canvas's own Awake.
    FindPanels();
    for (RewardPanel* panel : panels) {
        if (panel->gameObject().name() == panelName) {
            panel->gameObject().SetActive(true);
            return true;
        }
    }
    engine::Debug::LogWarning("未找到指定对象，请添加后再试");
    return false;
}

void RewardCanvas::ClosePanel(RewardPanel& panel) {
    panel.gameObject().SetActive(false);
    if (Constant::instance != nullptr) Constant::instance->changeState(closedState);
}

// --- RewardPanel ---------------------------------------------------------------------------

void RewardPanel::OnEnable() {
    engine::Transform* close = transform().Find(kCloseName);
    closeBtn = close != nullptr ? &close->gameObject() : nullptr;
    if (closeBtn == nullptr) return;
    closeBtn->SetActive(false);
    engine::GameObject* btn = closeBtn;
    reveal_ = engine::Timers::After(gameObject(), delayTime, [btn] { btn->SetActive(true); });
}

void RewardPanel::OnDisable() {
    // Drops a pending reveal: with a delay of 2 seconds, a panel hidden after 1.5 and shown again
    // must not get its button from the first timer.
    reveal_.Dispose();
}

// --- RewardController ----------------------------------------------------------------------

RewardController::~RewardController() {
    if (Instance == this) Instance = nullptr;
}

void RewardController::Awake() {
    if (Instance != nullptr && Instance != this) {
        // Makes Start skip this duplicate, which is on its way out; the first controller stays in
        // Instance.
        refused_ = true;
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());

    engine::Transform* portrait = transform().Find(kPortraitName);
    engine::Transform* landscape = transform().Find(kLandscapeName);
    if (portrait == nullptr)
        engine::Debug::LogWarning(std::string("未找到指定 Canvas ") + kPortraitName);
    if (landscape == nullptr)
        engine::Debug::LogWarning(std::string("未找到指定 Canvas ") + kLandscapeName);
    engine::Transform* chosen = isPortrait ? portrait : landscape;
    engine::Transform* other = isPortrait ? landscape : portrait;
    if (other != nullptr) other->gameObject().SetActive(false);
    if (chosen != nullptr) {
        chosen->gameObject().SetActive(true);
        currentCanvas = chosen->gameObject().GetComponent<RewardCanvas>();
    }
}

void RewardController::Start() {
    if (refused_) return;
    isReward = Constant::instance != nullptr && Constant::instance->getReward();
}

void RewardController::OnDestroy() {
    // The check matters for a refused duplicate: its end must leave the first controller's pointer
    // alone.
    if (Instance == this) Instance = nullptr;
}

}  // namespace kestra
