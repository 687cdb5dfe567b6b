// The loop's particle stage: steps every shown particle system by game time after Update.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime.h"

namespace kestra::engine {

class ParticleSystem;

class ParticleStage : public System {
  public:
    // The current runtime's particle stage, added to it the first time anything asks.
    static ParticleStage& Get();
    // Null when the current runtime has none yet (nothing to unregister from).
    static ParticleStage* Find();

    ~ParticleStage() override;

    // Runs after Update, timers and routines, so components see this frame's particles in
    // LateUpdate and may steer them there.
    void AfterUpdate(float dt) override;

    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);
    size_t systemCount() const;
    // Seeds for systems without their own: a sequence of the stage's, so showing an effect
    // never moves the game's random numbers (a seeded test plays the same with or without fx).
    uint64_t NextSeed() { return ++seedCounter_ * 0x9E3779B97F4A7C15ull; }

  private:
    std::vector<ParticleSystem*> systems_;
    bool stepping_ = false;
    uint64_t seedCounter_ = 0;
};

}  // namespace kestra::engine
