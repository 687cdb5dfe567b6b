/*
 * Watches a product's particles and, once one is nearly spent, spawns the interface icon at its
 * position and starts a one-second timer that hides the effect. OnEnable rearms the trigger, so a
 * reused copy sends an icon again.
 */
#include "presentation/particle_fly_ui.h"

#include "engine/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/timers.h"
#include "presentation/effect_manager.h"

namespace kestra {

void ParticleFlyUI::Awake() {
    if (particle == nullptr) particle = GetComponent<engine::ParticleSystem>();
}

void ParticleFlyUI::SetInfoProduct(int id) {
    idProduct = id;
    if (particle == nullptr || EffectManager::instance == nullptr) return;
    if (const auto* look = EffectManager::instance->ProductParticleLook(id)) {
        particle->particleMesh = *look;
    }
}

void ParticleFlyUI::OnEnable() {
    spawned_ = false;
}

void ParticleFlyUI::OnDisable() {
    // A timer left from this showing must not hide the copy after the pool has handed it out
    // again.
    offTimer_.Dispose();
}

void ParticleFlyUI::Off() {
    offTimer_.Dispose();
    gameObject().SetActive(false);
}

// After the particle stage has stepped this frame, so lifetimes are this frame's.
void ParticleFlyUI::LateUpdate(float) {
    // The flag limits each showing to one icon, however many particles reach the limit.
    if (spawned_ || particle == nullptr || !particle->isPlaying()) return;
    for (const engine::Particle& p : particle->particles()) {
        if (p.remainingLifetime >= kLandLifetime) continue;
        spawned_ = true;
        // Particles live in world space already.
        const engine::Vector3 where = p.position;
        if (EffectManager::instance != nullptr) {
            EffectManager::instance->SpawnFxProductOnUI(where, idProduct);
        }
        offTimer_ = engine::Timers::After(gameObject(), 1.0, [this] { Off(); });
        break;
    }
}

}  // namespace kestra
