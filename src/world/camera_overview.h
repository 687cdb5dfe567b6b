// The farm's camera director: close-ups of buildings and customers, guide flights and zoom.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class Transform;
class VirtualCamera;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;

// It only shows and hides virtual cameras and moves the shared follow point; the camera brain
// picks the live one by priority and puts the main camera there.
class CameraOverview : public engine::Component {
    KESTRA_COMPONENT(CameraOverview)
    KESTRA_FIELDS(virtualCamera, tutorialCamera, mainCam, virtualCameraCustomer, posCameraFollow,
                  targetFov)
  public:
    static CameraOverview* instance;

    engine::VirtualCamera* virtualCamera = nullptr;
    engine::VirtualCamera* tutorialCamera = nullptr;
    engine::VirtualCamera* mainCam = nullptr;
    engine::VirtualCamera* virtualCameraCustomer = nullptr;
    engine::Transform* posCameraFollow = nullptr;
    float targetFov = 60.0f;

    CameraOverview() = default;
    ~CameraOverview() override;

    void ViewTarget(engine::Transform& target);
    void HideTarget();
    void ViewTargetCustomer(engine::Transform& target);
    void HideTargetCustomer();
    // For a panel that opens on a close-up: shows it now and hides it however `panel` hides
    // (BaseUI::HoldUntilHidden). Without a director the panel simply opens without one.
    static void ViewTargetWhileShown(BaseUI& panel, engine::Transform& target);
    // The customer's close-up for as long as `panel` is shown; `alsoOnHide` runs when the panel
    // hides, after the close-up has ended.
    static void ViewTargetCustomerWhileShown(BaseUI& panel, engine::Transform& target,
                                             std::function<void()> alsoOnHide);
    void ZoomCamera();
    void ViewTargetTutorial(engine::Transform& target);
    // For the listeners of ViewCameraFollowName: when `name` is `target`'s object's, the camera
    // shows it.
    static void ViewTargetIfNamed(const std::string& name, engine::Transform& target);

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

  private:
    // Runs `hide` on this director later, unless it is gone by then (the farm unloaded).
    std::function<void()> Later(void (CameraOverview::*hide)());

    // One timer per guide flight: each flight gives the controls back on its own.
    engine::CompositeDisposable guideTimers_;
    // Lets a tween completion that outlives the director see that it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestra
