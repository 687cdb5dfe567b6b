#include "world/camera_overview.h"

#include "engine/game_object.h"

namespace kestra {

CameraOverview* CameraOverview::instance = nullptr;

// First version: publishes the instance; the camera switching comes with the camera rig.
void CameraOverview::Start() {
    instance = this;
}
void CameraOverview::Update(float) {}
void CameraOverview::OnDestroy() {
    if (instance == this) instance = nullptr;
}
void CameraOverview::ViewTarget(engine::Transform&) {}
void CameraOverview::HideTarget() {}
void CameraOverview::ViewTargetCustomer(engine::Transform&) {}
void CameraOverview::HideTargetCustomer() {}
void CameraOverview::ZoomCamera() {
    targetFov = targetFov == 60.0f ? 80.0f : 60.0f;
}
void CameraOverview::ViewTargetTutorial(engine::Transform&) {}

}  // namespace kestra
