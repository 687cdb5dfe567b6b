#include "presentation/particle_lock_at.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/tween/tween.h"

namespace kestra {

void ParticleLockAt::Awake() {
    if (particle == nullptr) particle = GetComponent<engine::ParticleSystem>();
    SetTarget(target);
}

void ParticleLockAt::SetTarget(engine::Transform* t) {
    target = t;
    targetLife_ = t != nullptr ? t->gameObject().lifeToken() : std::weak_ptr<void>();
}

void ParticleLockAt::OnEnable() {
    Hook();
}

void ParticleLockAt::Hook() {
    if (particle == nullptr) return;
    // Ends are reported for particles that ran out and for those taken in by the target.
    particle->onParticleEnded = [this](const engine::Particle&) { Bump(); };
}

void ParticleLockAt::Emit(int n) {
    if (particle == nullptr) return;
    Hook();
    if (target != nullptr && isRotation && !targetLife_.expired()) {
        engine::Vector3 to = target->position();
        to.z = transform().position().z;
        if (glm::length(to - transform().position()) > 1e-4f) transform().LookAt(to);
    }
    particle->emissionRate = static_cast<float>(std::max(0, n));
    particle->Play();
}

void ParticleLockAt::Bump() {
    if (target == nullptr || targetLife_.expired()) return;
    engine::Transform* t = target;
    std::weak_ptr<void> life = targetLife_;
    engine::DOScale(*t, 1.1f, 0.1f).OnComplete([t, life] {
        if (!life.expired()) engine::DOScale(*t, 1.0f, 0.1f);
    });
}

// After the particle stage has moved the particles this frame: steer the late ones in.
void ParticleLockAt::LateUpdate(float dt) {
    if (particle == nullptr || target == nullptr || targetLife_.expired() || dt <= 0) return;
    engine::Vector3 goal = target->position();
    goal.z = posZ;
    const float lock = std::clamp(lockAtTime, 0.0f, 0.99f);
    const float swirl = glm::radians(deltaAngle) * dt;
    for (engine::Particle& p : particle->particles()) {
        if (p.remainingLifetime <= 0 || p.startLifetime <= 0) continue;
        const float age = 1.0f - p.remainingLifetime / p.startLifetime;
        if (age < lock) continue;
        engine::Vector3 offset = p.position - goal;
        if (glm::length(offset) < distanceToKill) {
            // Taken in: the system removes it on its next step and reports the end.
            p.remainingLifetime = 0;
            continue;
        }
        // Swirl around the target in the screen plane, then close in so the particle arrives
        // by the end of its life.
        const float c = std::cos(swirl), s = std::sin(swirl);
        offset =
            engine::Vector3(offset.x * c - offset.y * s, offset.x * s + offset.y * c, offset.z);
        const float share = std::min(1.0f, dt / std::max(p.remainingLifetime, dt));
        p.position = goal + offset * (1.0f - share);
        p.velocity *= std::clamp(drift, 0.0f, 1.0f);
    }
}

}  // namespace kestra
