// The farm's camera director: close-ups of buildings and customers, guide flights and zoom.
#pragma once

#include <any>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class Transform;
class VirtualCamera;
}  // namespace kestra::engine

namespace kestra {

// It only shows and hides virtual cameras and moves the shared follow point; the camera brain
// picks the live one by priority and puts the main camera there.
class CameraOverview : public engine::Component {
    KESTRA_COMPONENT(CameraOverview)
  public:
    static CameraOverview* instance;

    engine::VirtualCamera* virtualCamera = nullptr;
    engine::VirtualCamera* tutorialCamera = nullptr;
    engine::VirtualCamera* mainCam = nullptr;
    engine::VirtualCamera* virtualCameraCustomer = nullptr;
    engine::Transform* posCameraFollow = nullptr;
    float targetFov = 60.0f;

    CameraOverview() = default;
    // A copy is not the director until it is created, and owns no flight of the original.
    CameraOverview(const CameraOverview& other);
    ~CameraOverview() override;

    void ViewTarget(engine::Transform& target);
    void HideTarget();
    void ViewTargetCustomer(engine::Transform& target);
    void HideTargetCustomer();
    void ZoomCamera();
    void ViewTargetTutorial(engine::Transform& target);
    // For the listeners of ViewCameraFollowName: when the payload names `target`'s object (a
    // std::string or a const char*), the camera shows it.
    static void ViewTargetIfNamed(const std::any& name, engine::Transform& target);

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    void RemapReferences(const engine::ReferenceMap& map) override {
        map(virtualCamera);
        map(tutorialCamera);
        map(mainCam);
        map(virtualCameraCustomer);
        map(posCameraFollow);
    }

  private:
    // One timer per guide flight: each flight gives the controls back on its own.
    engine::CompositeDisposable guideTimers_;
    // Lets a tween completion that outlives the director see that it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestra
