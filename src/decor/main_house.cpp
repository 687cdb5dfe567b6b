/*
 * Shows the ground circle once the current mission is number 8 or later, and grows it when the
 * player enters the house's trigger. Entering during mission 8 itself also posts one step of
 * mission progress and holds the growth back for a second. Leaving the trigger tweens the circle
 * back to the scale that Start captured.
 */
#include "decor/main_house.h"

#include <string>

#include "core/messages.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"
#include "world/camera_overview.h"

namespace kestra {

namespace {
constexpr const char* kPlayerTag = "MainPlayer";
}  // namespace

void MainHouse::Start() {
    if (objCircle != nullptr) originScale = objCircle->transform().localScale();
}

void MainHouse::Update(float) {
    if (objCircle == nullptr) return;
    // The same as "at least kMissionDecor": hidden at mission 7, shown from 8 on.
    const bool shown = PlayerPrefSave::IdMissionCurrent() > kMissionDecor - 1;
    if (objCircle->activeSelf() != shown) objCircle->SetActive(shown);
}

void MainHouse::OnEnable() {
    listening_.On<EventID::ViewCameraFollowName>(this, &MainHouse::OnViewCameraFollowName);
}

void MainHouse::OnDisable() {
    listening_.RemoveAll();
}

void MainHouse::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    const int mission = PlayerPrefSave::IdMissionCurrent();
    if (mission < kMissionDecor) return;
    if (mission == kMissionDecor) {
        MessageMission msg;
        msg.id = kMissionDecor;
        msg.count = 1;
        Observer::Post<EventID::OnUpdateMission>(msg);
        // Drops a wait still running, so entering again within the second restarts it.
        growDelay_.Dispose();
        growDelay_ = engine::Timers::After(gameObject(), kGrowDelay, [this] { GrowCircle(); });
    } else {
        GrowCircle();
    }
}

void MainHouse::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag) || objCircle == nullptr) return;
    engine::DOScale(objCircle->transform(), originScale, kGrowSeconds);
}

void MainHouse::GrowCircle() {
    if (objCircle == nullptr) return;
    // Scaled from originScale, not the present scale, so repeated entries stay at 1.2 and do not
    // build up to 1.44.
    engine::DOScale(objCircle->transform(), originScale * kGrowScale, kGrowSeconds);
}

void MainHouse::OnViewCameraFollowName(const std::string& name) {
    CameraOverview::ViewTargetIfNamed(name, transform());
}

}  // namespace kestra
