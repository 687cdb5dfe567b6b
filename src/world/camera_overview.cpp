/*
 * Directs the farm's cameras through one shared instance. The view calls move posCameraFollow to a
 * target and switch a virtual camera on, and the hide calls switch it off again, while Update
 * eases the main camera's field of view towards targetFov. The close-ups and the guide flight all
 * move the same follow point, so the latest call decides where it stands. Callbacks that run later
 * hold a weak reference to alive_ and check it before they touch the director.
 */
#include "world/camera_overview.h"

#include <string>
#include <string_view>

#include "engine/camera/virtual_camera.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"

namespace kestra {

CameraOverview* CameraOverview::instance = nullptr;

namespace {

void ShowCamera(engine::VirtualCamera* cam, bool show) {
    if (cam != nullptr) cam->gameObject().SetActive(show);
}

}  // namespace

CameraOverview::~CameraOverview() {
    *alive_ = false;
    if (instance == this) instance = nullptr;
}

// Published as soon as it exists, so a panel opened in the very first frame still finds it.
void CameraOverview::Awake() {
    instance = this;
}

void CameraOverview::Start() {
    instance = this;
}

void CameraOverview::OnDestroy() {
    *alive_ = false;
    guideTimers_.Dispose();
    if (instance == this) instance = nullptr;
}

void CameraOverview::Update(float /*dt*/) {
    if (mainCam == nullptr) return;
    // A tenth of what is left, per frame: eases in without ever snapping onto the target.
    if (mainCam->fieldOfView != targetFov)
        mainCam->fieldOfView = engine::math::Lerp(mainCam->fieldOfView, targetFov, 0.1f);
}

void CameraOverview::ViewTarget(engine::Transform& target) {
    if (posCameraFollow != nullptr) posCameraFollow->SetPosition(target.position());
    ShowCamera(virtualCamera, true);
}

void CameraOverview::HideTarget() {
    ShowCamera(virtualCamera, false);
}

void CameraOverview::ViewTargetCustomer(engine::Transform& target) {
    if (posCameraFollow != nullptr) posCameraFollow->SetPosition(target.position());
    ShowCamera(virtualCameraCustomer, true);
}

void CameraOverview::HideTargetCustomer() {
    ShowCamera(virtualCameraCustomer, false);
}

std::function<void()> CameraOverview::Later(void (CameraOverview::*hide)()) {
    std::weak_ptr<bool> alive = alive_;
    return [this, alive, hide] {
        // Both tests are needed: the lock fails once the director is destroyed, and the flag reads
        // false from OnDestroy on. Only then is `this` used.
        const auto live = alive.lock();
        if (live && *live) (this->*hide)();
    };
}

void CameraOverview::ViewTargetWhileShown(BaseUI& panel, engine::Transform& target) {
    if (instance == nullptr) {
        panel.HoldUntilHidden(nullptr);
        return;
    }
    // Held before the view is taken: a panel opened again gives back its old close-up first.
    panel.HoldUntilHidden(instance->Later(&CameraOverview::HideTarget));
    instance->ViewTarget(target);
}

void CameraOverview::ViewTargetCustomerWhileShown(BaseUI& panel, engine::Transform& target,
                                                  std::function<void()> alsoOnHide) {
    // Left empty without a director, so the panel can still hold a callback that runs alsoOnHide
    // alone.
    std::function<void()> hide =
        instance != nullptr ? instance->Later(&CameraOverview::HideTargetCustomer) : nullptr;
    panel.HoldUntilHidden([hide, alsoOnHide] {
        if (hide) hide();
        if (alsoOnHide) alsoOnHide();
    });
    if (instance != nullptr) instance->ViewTargetCustomer(target);
}

void CameraOverview::ZoomCamera() {
    // Only the target changes here; Update does the move. From 60 to 80 the first frames give 62,
    // then 63.8. A target other than 60 goes back to 60.
    targetFov = targetFov == 60.0f ? 80.0f : 60.0f;
}

void CameraOverview::ViewTargetIfNamed(const std::string& name, engine::Transform& target) {
    if (name == target.gameObject().name() && instance != nullptr)
        instance->ViewTargetTutorial(target);
}

void CameraOverview::ViewTargetTutorial(engine::Transform& target) {
    if (GameManager::instance != nullptr) GameManager::instance->pauseControl = true;
    ShowCamera(tutorialCamera, true);
    if (posCameraFollow == nullptr) return;
    // The follow point starts at the player, so the flight runs from him to the target.
    if (GameManager::instance != nullptr && GameManager::instance->player != nullptr)
        posCameraFollow->SetPosition(GameManager::instance->player->position());

    std::weak_ptr<bool> alive = alive_;
    engine::DOMove(*posCameraFollow, target.position(), 1.0f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this, alive]() {
            const auto live = alive.lock();
            if (!live || !*live) return;
            // The hold starts only when the one-second flight has ended, so control comes back
            // about three seconds after the call. The timer is kept in guideTimers_, which
            // OnDestroy disposes.
            guideTimers_.Add(engine::Timers::After(gameObject(), 2.0, [this]() {
                if (GameManager::instance != nullptr) GameManager::instance->pauseControl = false;
                ShowCamera(tutorialCamera, false);
            }));
        });
}

}  // namespace kestra
