/*
 * Emits, ages and moves the particles of one effect. Play seeds the random stream and restarts the
 * emission cycle; Simulate then advances one step at a time, first the living particles, then the
 * cycle. Rate, bursts and outside callers all spawn through Emit, which enforces the cap.
 * Particles born in a step are not aged or moved until the next one, so they show first at their
 * spawn point.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/game_object.h"
#include "engine/particles/particle_stage.h"

namespace kestra::engine {
namespace {

// Indexed by the enum's value, so the order must match ParticleShape for both conversions below.
constexpr const char* kShapeNames[] = {"Point", "Sphere", "Cone"};

}  // namespace

const char* ToString(ParticleShape shape) {
    const int i = static_cast<int>(shape);
    if (i < 0 || i >= static_cast<int>(std::size(kShapeNames))) return "Point";
    return kShapeNames[i];
}

std::optional<ParticleShape> ParticleShapeFromString(std::string_view text) {
    for (int i = 0; i < static_cast<int>(std::size(kShapeNames)); ++i) {
        if (text == kShapeNames[i]) return static_cast<ParticleShape>(i);
    }
    return std::nullopt;
}

ParticleSystem::~ParticleSystem() {
    if (!registered_) return;
    if (ParticleStage* stage = ParticleStage::Find()) stage->Unregister(*this);
}

void ParticleSystem::OnEnable() {
    ParticleStage::Get().Register(*this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // A hidden effect is done with: when the pool shows it again it starts from nothing.
    Stop(true);
    if (ParticleStage* stage = ParticleStage::Find()) stage->Unregister(*this);
}

void ParticleSystem::Play() {
    rng_ = randomSeed != 0 ? randomSeed : ParticleStage::Get().NextSeed();
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0;
    // Dropping the carried fraction makes a restart wait a full interval: at 10 per second the
    // first particle comes after 0.1 seconds.
    emitCarry_ = 0;
    burstDone_.assign(bursts.size(), false);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // A request that does not fit is cut short: with 995 of 1000 alive, Emit(20) adds 5. A zero or
    // negative count adds nothing.
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(particles_.size()) >= maxParticles) return;
        SpawnOne();
    }
}

uint64_t ParticleSystem::NextBits() {
    // splitmix64: each system draws from its own stream, so effects do not shift the game's.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float ParticleSystem::NextUnit() {
    // The top 24 bits are as many as a float holds exactly; dividing by 2^24 - 1 lets both 0 and 1
    // come out.
    return static_cast<float>(static_cast<double>(NextBits() >> 40) /
                              static_cast<double>((1ull << 24) - 1));
}

void ParticleSystem::SpawnOne() {
    const Transform& t = transform();
    Vector3 offset(0, 0, 0);
    Vector3 direction(0, 0, 1);
    // A uniform direction on the unit sphere.
    auto randomDirection = [this] {
        // Equal steps in z cover equal areas of the sphere, so directions do not crowd at the
        // poles.
        const float z = NextUnit() * 2 - 1;
        const float a = NextUnit() * 6.2831853f;
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        return Vector3(r * std::cos(a), r * std::sin(a), z);
    };
    switch (shape) {
        case ParticleShape::Point:
            direction = randomDirection();
            break;
        case ParticleShape::Sphere: {
            direction = randomDirection();
            // The cube root fills the ball evenly, as volume grows with the cube of the radius: a
            // draw of 0.125 lands at half the radius.
            offset = direction * (shapeRadius * std::cbrt(NextUnit()));
            break;
        }
        case ParticleShape::Cone: {
            const float theta = NextUnit() * coneAngle * math::kDeg2Rad;
            const float phi = NextUnit() * 6.2831853f;
            const Vector3 local(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                                std::cos(theta));
            const float r = shapeRadius * std::sqrt(NextUnit());
            const float b = NextUnit() * 6.2831853f;
            offset = t.rotation() * Vector3(r * std::cos(b), r * std::sin(b), 0);
            direction = t.rotation() * local;
            break;
        }
    }
    Particle p;
    p.position = t.position() + offset;
    // All draws share one stream, so adding or reordering a NextUnit call changes what a fixed
    // randomSeed plays.
    const float speed = startSpeed.min + (startSpeed.max - startSpeed.min) * NextUnit();
    p.velocity = direction * speed;
    p.startLifetime = startLifetime;
    p.remainingLifetime = startLifetime;
    p.size = startSize.min + (startSize.max - startSize.min) * NextUnit();
    p.color = startColor;
    p.id = nextId_++;
    particles_.push_back(p);
    ++emitted_;
}

void ParticleSystem::Simulate(float dt) {
    // Age and move; ended particles leave in emission order, so "the first particle" stays the
    // oldest one for every reader.
    std::vector<Particle> ended;
    size_t out = 0;
    const float fall = kGravity * gravityModifier * dt;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) {
            p.remainingLifetime = 0;
            ended.push_back(p);
            continue;
        }
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
        particles_[out++] = p;
    }
    particles_.resize(out);
    // Ends are reported once particles_ is compacted, and from a local list, because the callback
    // may emit or clear. The copied function survives a callback that replaces onParticleEnded.
    if (onParticleEnded) {
        // The callback may hide or restart the system; later ends are still reported.
        auto callback = onParticleEnded;
        for (const Particle& p : ended)
            callback(p);
    }

    if (emitting_) {
        cycleTime_ += dt;
        // Fractions carry over: at 10 per second and steps of 0.016, the seventh step reaches
        // 1.12, emits one and keeps 0.12. Particles the cap refuses are not owed later.
        emitCarry_ += emissionRate * dt;
        if (emitCarry_ >= 1) {
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (burstDone_.size() != bursts.size()) burstDone_.resize(bursts.size(), false);
        for (size_t i = 0; i < bursts.size(); ++i) {
            if (!burstDone_[i] && bursts[i].time <= cycleTime_) {
                burstDone_[i] = true;
                Emit(bursts[i].count);
            }
        }
        if (cycleTime_ >= duration) {
            if (looping) {
                // Keeping the overshoot stops the cycle from drifting: 5.01 of 5 seconds goes on
                // at 0.01. The guard avoids fmod by zero, which gives NaN.
                cycleTime_ = duration > 0 ? std::fmod(cycleTime_, duration) : 0;
                burstDone_.assign(bursts.size(), false);
            } else {
                emitting_ = false;
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace kestra::engine
