// A particle stream poured into a HUD counter: particles are drawn into the target late in
// their life, and every one that lands bumps the counter.
#pragma once

#include <memory>

#include "engine/component.h"

namespace kestra::engine {
class ParticleSystem;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class ParticleLockAt : public engine::Component {
    KESTRA_COMPONENT(ParticleLockAt)
    KESTRA_FIELDS(target, lockAtTime, drift, deltaAngle, distanceToKill, isRotation, posZ, particle)
  public:
    // Scene data.
    engine::Transform* target = nullptr;
    // Share of a particle's life (0..1) after which it is drawn into the target.
    float lockAtTime = 0.4f;
    // How much of its own speed a particle keeps while drawn in (0 none, 1 all).
    float drift = 0.3f;
    // Degrees a drawn-in particle swirls around the target per second.
    float deltaAngle = 90.0f;
    // Particles closer than this to the target are taken in.
    float distanceToKill = 20.0f;
    // Turn the emitter to face the target when emitting.
    bool isRotation = true;
    // Depth the stream flows at (interface effects sit at 0).
    float posZ = 0.0f;
    // Looked up when created.
    engine::ParticleSystem* particle = nullptr;

    // Aims the stream (scene data sets `target` directly; code that aims later calls this).
    void SetTarget(engine::Transform* t);
    // Starts a stream of `n` particles per second towards the target.
    void Emit(int n);
    // The target's bump: 1.1 over 0.1 s, then back to 1 over 0.1 s.
    void Bump();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate(float dt) override;

  private:
    void Hook();
    std::weak_ptr<void> targetLife_;
};

}  // namespace kestra
