// The farm's camera director: close-ups of buildings and customers, guide flights and zoom.
#pragma once

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class Transform;
class VirtualCamera;
}  // namespace kestra::engine

namespace kestra {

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

    void ViewTarget(engine::Transform& target);
    void HideTarget();
    void ViewTargetCustomer(engine::Transform& target);
    void HideTargetCustomer();
    void ZoomCamera();
    void ViewTargetTutorial(engine::Transform& target);

    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

  private:
    engine::Disposable guideTimer_;
};

}  // namespace kestra
