/*
 * Opens the storage panel when the player enters the house's zone, from mission 9 on. The request
 * goes out as an event with the camera target as its payload. Start records the circle's scale,
 * which the enter and exit tweens then use as their base.
 */
#include "trade/storage_house.h"

#include "core/event_id.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "trade/trade_helpers.h"

namespace kestra {

void StorageHouse::Start() {
    if (posZoom == nullptr) posZoom = &transform();
    if (objCircle != nullptr) originScale = objCircle->localScale();
    OnLevelUp();
}

void StorageHouse::OnEnable() {
    listening_.On<EventID::OnLevelUp>(this, &StorageHouse::OnLevelUp);
}

void StorageHouse::OnDisable() {
    listening_.RemoveAll();
}

void StorageHouse::OnLevelUp() {
    // Level 2 gives scale 0 and level 3 full size. Start calls this too, so a save already past
    // level 3 shows the house without waiting for a level-up.
    const float s = PlayerPrefSave::LevelCurrent() < 3 ? 0.0f : 1.0f;
    transform().SetLocalScale(engine::Vector3(s));
}

void StorageHouse::Update(float /*dt*/) {
    if (objCircle != nullptr)
        objCircle->gameObject().SetActive(PlayerPrefSave::IdMissionCurrent() > 8);
}

void StorageHouse::OnTriggerEnter(engine::Collider& other) {
    if (!trade::IsPlayer(other)) return;
    if (PlayerPrefSave::IdMissionCurrent() < 9) return;
    Observer::Post<EventID::OnShowUIStorage>(posZoom);
    if (objCircle != nullptr) engine::DOScale(*objCircle, originScale * 1.2f, 0.2f);
}

void StorageHouse::OnTriggerExit(engine::Collider& other) {
    if (!trade::IsPlayer(other)) return;
    if (objCircle != nullptr) engine::DOScale(*objCircle, originScale, 0.2f);
}

}  // namespace kestra
