#include "presentation/effect_manager.h"

namespace kestra {

EffectManager* EffectManager::instance = nullptr;

// First version: publishes the instance; the effects are filled in with their templates.
void EffectManager::Awake() {
    instance = this;
}
void EffectManager::Start() {}
void EffectManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}
void EffectManager::SpawnFxProduct(int, engine::Transform&) {}
void EffectManager::SpawnFxProductOnUI(engine::Vector3, int) {}
void EffectManager::SpawnFxExpOnUI(engine::Vector3) {}
void EffectManager::SpawnFxTxtCount(engine::Vector3) {}
void EffectManager::SpawnGold(engine::Vector3, engine::Vector3, float) {}
void EffectManager::SpawnIncomeUI(int, int) {}
void EffectManager::SpawnIncomeTextUI(int, double) {}
void EffectManager::SpawnFx(int, engine::Vector3, engine::Transform*) {}
void EffectManager::SpawnFxAnimalFeed(int, engine::Vector3, int) {}

}  // namespace kestra
