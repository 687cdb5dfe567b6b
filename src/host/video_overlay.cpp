#include "host/video_overlay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/host/simulated_host.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/timers.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/audio_manager.h"
#include "presentation/localization_manager.h"
#include "ui/game_manager.h"

namespace kestra {

VideoOverlay::~VideoOverlay() {
    Detach();
}

void VideoOverlay::Attach(engine::SimulatedHost& host) {
    Detach();
    host_ = &host;
    // The host outlives scenes (the app keeps it across restarts): its hooks must never reach
    // an overlay that is gone.
    host.onVideoStarted =
        engine::WhileAlive(gameObject(), [this](double seconds) { OnVideoStarted(seconds); });
    host.onVideoEnded =
        engine::WhileAlive(gameObject(), [this](bool watched) { OnVideoEnded(watched); });
}

void VideoOverlay::Detach() {
    if (host_ == nullptr) return;
    // A host that was taken out of service may already be gone; only the one in service is
    // touched.
    if (engine::Services::Host() == host_) {
        host_->onVideoStarted = nullptr;
        host_->onVideoEnded = nullptr;
    }
    host_ = nullptr;
}

int VideoOverlay::secondsLeft() const {
    if (!shown_) return 0;
    const double left = startedAt_ + seconds_ - engine::Time::time();
    return std::max(0, static_cast<int>(std::ceil(left - 1e-6)));
}

void VideoOverlay::Awake() {
    if (adArt != nullptr) artRest_ = adArt->anchoredPosition();
    if (btnClose != nullptr) btnClose->onClick.AddListener([this] { Close(); });
    SetVisible(false);
}

void VideoOverlay::OnDestroy() {
    // Gone while a video plays (a scene unloaded under it): the controls and sounds come back;
    // the host ends that video on its own timer.
    Hide();
    Detach();
}

void VideoOverlay::OnVideoStarted(double seconds) {
    Show(seconds);
}

void VideoOverlay::OnVideoEnded(bool /*watched*/) {
    // The host pays for a watched video itself, right after this hook.
    Hide();
}

void VideoOverlay::Close() {
    if (!shown_) return;
    if (host_ != nullptr && host_->videoPlaying()) host_->CancelVideo();
    Hide();
}

void VideoOverlay::CountdownEnded() {
    // The host's own timer for this video is due at the same moment and, made first, fires
    // first: then the video is already over and the host's verdict stands. This covers a host
    // that runs no timer.
    if (host_ != nullptr && host_->videoPlaying()) host_->FinishVideo();
    Hide();
}

void VideoOverlay::Show(double seconds) {
    if (!shown_) {
        shown_ = true;
        if (GameManager::instance != nullptr) {
            heldBefore_ = GameManager::instance->pauseControl;
            GameManager::instance->pauseControl = true;
        }
        if (AudioManager::instance != nullptr) AudioManager::instance->PauseAllSound();
        SetVisible(true);
    }
    // A new video replaces the one on screen: the countdown starts over.
    seconds_ = std::max(0.0, seconds);
    startedAt_ = engine::Time::time();
    endTimer_.Dispose();
    endTimer_ = engine::Timers::After(gameObject(), seconds_, [this] { CountdownEnded(); });
    Refresh();
}

void VideoOverlay::Hide() {
    endTimer_.Dispose();
    if (!shown_) return;
    shown_ = false;
    SetVisible(false);
    if (GameManager::instance != nullptr) GameManager::instance->pauseControl = heldBefore_;
    if (AudioManager::instance != nullptr) AudioManager::instance->ContinueAllSound();
}

void VideoOverlay::SetVisible(bool visible) {
    if (canvasGroup != nullptr) {
        canvasGroup->alpha = visible ? 1.0f : 0.0f;
        canvasGroup->interactable = visible;
        canvasGroup->blocksRaycasts = visible;
    }
    if (screen != nullptr) screen->SetActive(visible);
    if (!visible && adArt != nullptr) {
        adArt->SetAnchoredPosition(artRest_);
        adArt->transform().SetLocalScale(engine::Vector3(1, 1, 1));
    }
}

void VideoOverlay::Update(float /*dt*/) {
    if (shown_) Refresh();
}

void VideoOverlay::Refresh() {
    if (txtCountdown != nullptr)
        txtCountdown->text =
            LocalizationManager::Phrase("ad_reward_in", std::to_string(secondsLeft()));
    const double elapsed = engine::Time::time() - startedAt_;
    if (imgProgress != nullptr) {
        const double part = seconds_ > 0 ? elapsed / seconds_ : 1.0;
        imgProgress->SetFillAmount(static_cast<float>(part));
    }
    if (adArt != nullptr) {
        const float phase = static_cast<float>(elapsed) * bobSpeed;
        adArt->SetAnchoredPosition(artRest_ + engine::Vector2(0, std::sin(phase) * bobHeight));
        // A little squash at the bottom of each bob, as a bouncing toy.
        const float squash = 1.0f + 0.05f * std::cos(phase * 2.0f);
        adArt->transform().SetLocalScale(engine::Vector3(2.0f - squash, squash, 1.0f));
    }
}

}  // namespace kestra
