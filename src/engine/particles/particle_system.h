// CPU particle system: emission by rate and bursts, lifetimes, simple motion; live particles are
// open to game code (attractors steer them) and to the renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh_renderer.h"

namespace kestra::engine {

enum class ParticleShape { Point = 0, Sphere = 1, Cone = 2 };

const char* ToString(ParticleShape shape);
std::optional<ParticleShape> ParticleShapeFromString(std::string_view text);

// Inclusive range a value is drawn from per particle; min == max gives a constant.
struct FloatRange {
    float min = 0;
    float max = 0;
};

// One live particle, in world space.
struct Particle {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    // Seconds left; setting it to 0 or below ends the particle on the next step (the end
    // callback still fires, so an attractor that "kills" a particle gets its bump).
    float remainingLifetime = 1;
    float startLifetime = 1;
    float size = 1;
    Color color;
    // Unique within its system, so a reader can tell one particle from the next.
    uint32_t id = 0;
};

// `count` particles at once, `time` seconds after each (re)start of the emission cycle.
struct ParticleBurst {
    float time = 0;
    int count = 0;
};

class ParticleSystem : public Component {
    KESTRA_COMPONENT(ParticleSystem)
    KESTRA_FIELDS(playOnAwake, looping, duration, emissionRate, bursts, startLifetime, startSpeed,
                  startSize, startColor, shape, shapeRadius, coneAngle, gravityModifier,
                  maxParticles, randomSeed, particleMesh)
  public:
    static constexpr float kGravity = 9.81f;

    // --- designer settings ---------------------------------------------------------------
    bool playOnAwake = true;  // plays each time the object is shown, as pooled effects need
    bool looping = true;
    float duration = 5;       // one emission cycle, seconds
    float emissionRate = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    float startLifetime = 1;
    FloatRange startSpeed{1, 1};
    FloatRange startSize{1, 1};
    Color startColor;
    ParticleShape shape = ParticleShape::Point;
    float shapeRadius = 1;  // Sphere: spawn volume; Cone: radius of the base disc
    float coneAngle = 25;   // Cone: half-angle in degrees around the object's forward (+z)
    float gravityModifier = 0;
    int maxParticles = 1000;
    // 0: a fresh seed from the particle stage at each Play; otherwise every Play repeats.
    uint64_t randomSeed = 0;
    // What each particle looks like; empty draws a soft round sprite of the particle's colour.
    std::vector<MeshPart> particleMesh;

    // Called after a particle is removed because its lifetime ran out (never for Clear()).
    std::function<void(const Particle&)> onParticleEnded;

    ParticleSystem() = default;
    ~ParticleSystem() override;

    // --- control -------------------------------------------------------------------------
    // Restarts the emission cycle; particles still alive keep going.
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Adds `count` particles now (capped by maxParticles), whether or not the system plays.
    void Emit(int count);

    // True from Play until stopped, or, when not looping, until the cycle is over and the last
    // particle has ended.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Playing, or stopped with particles still finishing their lives.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current emission cycle.
    float time() const { return cycleTime_; }
    // Every particle emitted since the component was made.
    long emittedCount() const { return emitted_; }

    std::vector<Particle>& particles() { return particles_; }
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // One step of `dt` seconds: age and move the particles, remove ended ones, emit new ones.
    // The particle stage calls it each frame for every shown system.
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void SpawnOne();
    uint64_t NextBits();
    float NextUnit();  // [0, 1]

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    std::vector<bool> burstDone_;
    long emitted_ = 0;
    uint32_t nextId_ = 1;
    uint64_t rng_ = 0x2545F4914F6CDD1Dull;
    bool registered_ = false;

    friend class ParticleStage;
};

}  // namespace kestra::engine
