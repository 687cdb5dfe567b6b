// A harvested product popping out of the world: its first fading particle sends the product's
// icon flying to the storage button.
#pragma once

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class ParticleSystem;
}

namespace kestra {

class ParticleFlyUI : public engine::Component {
    KESTRA_COMPONENT(ParticleFlyUI)
    KESTRA_FIELDS(idProduct, particle)
  public:
    // A particle this close to the end of its life counts as landed.
    static constexpr float kLandLifetime = 0.1f;

    int idProduct = 0;
    // Looked up when created.
    engine::ParticleSystem* particle = nullptr;

    // Which product pops: its particles take the product's look.
    void SetInfoProduct(int id);
    // Hides the effect (back to the pool).
    void Off();
    // Whether this showing has sent its icon already.
    bool isSpawned() const { return spawned_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate(float dt) override;

  private:
    bool spawned_ = false;
    engine::Disposable offTimer_;
};

}  // namespace kestra
