/*
 * Opens the order board when the player walks into the house's zone and mirrors the board's orders
 * on the markers above the house. The panel is reached through an event that carries the camera
 * target, while the orders are read straight from the board found in Start. Marker i stands for
 * order i, and OnChangeProduct redraws the markers whenever its event arrives.
 */
#include "trade/oder_house.h"

#include "core/event_id.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "trade/oder.h"
#include "trade/trade_helpers.h"
#include "trade/ui_oder.h"
#include "world/camera_overview.h"

namespace kestra {

void OderHouse::Start() {
    // The board must be known before OnChangeProduct runs below, which otherwise hides the markers
    // and returns.
    if (UIController::instance != nullptr) UIOder = UIController::instance->UIOder;
    if (posZoom == nullptr) posZoom = &transform();
    OnChangeProduct();
    if (objCircle != nullptr) originScale = objCircle->localScale();
    OnLevelUp();
}

void OderHouse::OnEnable() {
    listening_.On<EventID::OnChangeProduct>(this, &OderHouse::OnChangeProduct);
    listening_.On<EventID::OnLevelUp>(this, &OderHouse::OnLevelUp);
    listening_.On<EventID::ViewCameraFollowName>(this, &OderHouse::ViewCameraFollowName);
}

void OderHouse::OnDisable() {
    listening_.RemoveAll();
}

void OderHouse::OnChangeProduct() {
    for (engine::GameObject* marker : ItemOder) {
        if (marker != nullptr) marker->SetActive(false);
    }
    if (UIOder == nullptr) return;
    for (size_t i = 0; i < UIOder->oders.size() && i < ItemOder.size(); ++i) {
        engine::GameObject* marker = ItemOder[i];
        if (marker == nullptr) continue;
        marker->SetActive(true);
        if (engine::GameObject* ready = trade::Child(marker, 0))
            ready->SetActive(OderCovered(UIOder->oders[i]));
    }
}

void OderHouse::OnLevelUp() {
    // Below level 3 the house is scaled to zero and not deactivated, so it stays subscribed to
    // level-ups and can appear at level 3.
    const float s = PlayerPrefSave::LevelCurrent() < 3 ? 0.0f : 1.0f;
    transform().SetLocalScale(engine::Vector3(s));
}

void OderHouse::Update(float /*dt*/) {
    if (objCircle != nullptr)
        objCircle->gameObject().SetActive(PlayerPrefSave::IdMissionCurrent() > 5);
}

void OderHouse::OnTriggerEnter(engine::Collider& other) {
    if (!trade::IsPlayer(other)) return;
    if (PlayerPrefSave::IdMissionCurrent() < 6) return;
    Observer::Post<EventID::OnShowUIOder>(posZoom);
    // Both tweens aim at a multiple of the recorded scale, so entering twice in a row still ends
    // at 1.2 times the original, not 1.44.
    if (objCircle != nullptr) engine::DOScale(*objCircle, originScale * 1.2f, 0.2f);
}

void OderHouse::OnTriggerExit(engine::Collider& other) {
    if (!trade::IsPlayer(other)) return;
    if (objCircle != nullptr) engine::DOScale(*objCircle, originScale, 0.2f);
}

void OderHouse::ViewCameraFollowName(const std::string& name) {
    CameraOverview::ViewTargetIfNamed(name, transform());
}

}  // namespace kestra
