/*
 * Keeps the list of enabled particle systems and steps each one from AfterUpdate. Each system's
 * registered_ flag mirrors its place in the list, so repeated Register or Unregister calls do
 * nothing. Removals during a step leave null holes, which are swept out once the loop has ended.
 */
#include "engine/particles/particle_stage.h"

#include <algorithm>

#include "engine/particles/particle_system.h"

namespace kestra::engine {

ParticleStage& ParticleStage::Get() {
    Runtime& rt = Runtime::Current();
    if (ParticleStage* stage = rt.GetSystem<ParticleStage>()) return *stage;
    return rt.AddSystem<ParticleStage>();
}

ParticleStage* ParticleStage::Find() {
    if (!Runtime::HasCurrent()) return nullptr;
    return Runtime::Current().GetSystem<ParticleStage>();
}

// A system that outlives the stage must not count as registered, or its destructor would look for
// a stage to leave.
ParticleStage::~ParticleStage() {
    for (ParticleSystem* s : systems_) {
        if (s != nullptr) s->registered_ = false;
    }
}

void ParticleStage::Register(ParticleSystem& system) {
    if (system.registered_) return;
    system.registered_ = true;
    systems_.push_back(&system);
}

void ParticleStage::Unregister(ParticleSystem& system) {
    if (!system.registered_) return;
    system.registered_ = false;
    auto it = std::find(systems_.begin(), systems_.end(), &system);
    if (it == systems_.end()) return;
    // While stepping, a hole keeps the indices of the systems not yet stepped.
    if (stepping_) {
        *it = nullptr;
    } else {
        systems_.erase(it);
    }
}

size_t ParticleStage::systemCount() const {
    return static_cast<size_t>(
        std::count_if(systems_.begin(), systems_.end(), [](auto* s) { return s != nullptr; }));
}

void ParticleStage::AfterUpdate(float dt) {
    stepping_ = true;
    // Systems shown during the step wait for the next frame, as new tweens do.
    const size_t n = systems_.size();
    // Walks by index because a callback inside Simulate may register a system, and push_back can
    // reallocate the vector.
    for (size_t i = 0; i < n; ++i) {
        if (ParticleSystem* s = systems_[i]) s->Simulate(dt);
    }
    stepping_ = false;
    systems_.erase(std::remove(systems_.begin(), systems_.end(), nullptr), systems_.end());
}

}  // namespace kestra::engine
