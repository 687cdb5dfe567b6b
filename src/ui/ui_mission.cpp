#include "ui/ui_mission.h"

namespace kestra {

UIMission* UIMission::instance = nullptr;

// First version: publishes the instance; the mission logic and the arrows come with the HUD.
void UIMission::Awake() {
    instance = this;
}
void UIMission::Start() {}
void UIMission::OnEnable() {}
void UIMission::OnDisable() {}
void UIMission::Update(float) {}
void UIMission::OnDestroy() {
    if (instance == this) instance = nullptr;
}
void UIMission::OnUpdateMission(const std::any&) {}
void UIMission::OnAnimationEndLoading(const std::any&) {}
void UIMission::SetInfoMission(int) {}
void UIMission::OnOpen() {}

}  // namespace kestra
