/*
 * Publishes itself as the shared instance and shows or hides one farm object by the saved level,
 * once at Start and again on each OnLevelUp event while enabled.
 */
#include "ui/game_manager.h"

#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "presentation/scr_pool.h"

namespace kestra {

GameManager* GameManager::instance = nullptr;

GameManager::~GameManager() {
    // Cleared only by its current owner, so an old manager going away leaves a newer one
    // registered.
    if (instance == this) instance = nullptr;
}

void GameManager::Awake() {
    instance = this;
}

void GameManager::OnEnable() {
    listening_.On<EventID::OnLevelUp>(this, &GameManager::OnLevelUp);
}

void GameManager::OnDisable() {
    listening_.RemoveAll();
}

void GameManager::Start() {
    // Copies registered by an earlier scene belong to objects that are gone.
    SCR_Pool::Flush();
    ApplyLevelGate();
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::OnLevelUp() {
    ApplyLevelGate();
}

void GameManager::ApplyLevelGate() {
    if (objUnlockLevel4 == nullptr) return;
    objUnlockLevel4->SetActive(PlayerPrefSave::LevelCurrent() < 4);
}

}  // namespace kestra
