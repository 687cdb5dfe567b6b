#include "ui/base_ui.h"

#include <algorithm>

#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_tweens.h"
#include "host/constant.h"
#include "presentation/audio_manager.h"
#include "presentation/sound_id.h"
#include "ui/game_manager.h"

namespace kestra {

std::vector<BaseUI*> BaseUI::holding_;

BaseUI::~BaseUI() {
    std::erase(holding_, this);
}

void BaseUI::StopFade() {
    if (fade_.IsActive()) fade_.Kill();
    fade_ = engine::Tween();
}

void BaseUI::HoldUntilHidden(std::function<void()> release) {
    Release();
    if (!release) return;
    release_ = std::move(release);
    holding_.push_back(this);
}

void BaseUI::Release() {
    if (!release_) return;
    std::erase(holding_, this);
    // Taken first: giving back may open or close panels, this one included.
    std::function<void()> release = std::move(release_);
    release_ = nullptr;
    release();
}

void BaseUI::HideHoldingPanels() {
    const std::vector<BaseUI*> panels = holding_;
    for (BaseUI* panel : panels) {
        if (std::find(holding_.begin(), holding_.end(), panel) != holding_.end())
            panel->HidePopup(false);
    }
}

void BaseUI::OnDestroy() {
    // What it holds lives in scenes that may be going too: nothing is given back.
    std::erase(holding_, this);
    release_ = nullptr;
}

void BaseUI::Awake() {
    if (canvasGroup == nullptr) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (canvasGroup == nullptr) canvasGroup = &gameObject().AddComponent<engine::CanvasGroup>();
}

void BaseUI::Start() {
    // Panels that start hidden fade out once, running their hide callbacks.
    if (isShow) {
        ShowPopup(false);
    } else {
        HidePopup(true);
    }
}

void BaseUI::ShowPopup(bool smooth) {
    if (GameManager::instance != nullptr && isChangeControl)
        GameManager::instance->pauseControl = true;
    if (canvasGroup == nullptr) return;
    canvasGroup->interactable = true;
    canvasGroup->blocksRaycasts = true;
    StopFade();
    if (smooth) {
        if (Constant::instance != nullptr) Constant::instance->changeState(5);
        fade_ = engine::DOFade(*canvasGroup, 1.0f, 0.5f);
    } else {
        canvasGroup->alpha = 1.0f;
    }
    // A copy: an opening handler may show or hide other panels.
    const std::vector<std::function<void()>> callbacks = eventShow;
    for (const auto& cb : callbacks) {
        if (cb) cb();
    }
}

void BaseUI::HidePopup(bool smooth) {
    if (GameManager::instance != nullptr && isChangeControl)
        GameManager::instance->pauseControl = false;
    if (canvasGroup != nullptr) {
        canvasGroup->interactable = false;
        canvasGroup->blocksRaycasts = false;
        StopFade();
        if (smooth) {
            fade_ = engine::DOFade(*canvasGroup, 0.0f, 0.5f);
        } else {
            canvasGroup->alpha = 0.0f;
        }
    }
    Release();
    // A copy: a hide callback may add or remove callbacks of this frame.
    const std::vector<std::function<void()>> callbacks = eventHide;
    for (const auto& cb : callbacks) {
        if (cb) cb();
    }
    if (soundClose && AudioManager::instance != nullptr)
        AudioManager::instance->PlaySound(SoundId::PanelClose);
}

void BaseUI::addGem(int gemnum) {
    if (UIController::instance != nullptr) UIController::instance->ChangeGem(gemnum);
}

}  // namespace kestra
