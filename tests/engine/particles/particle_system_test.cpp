// Particle emission (rate, bursts, cap), lifetimes, motion, end callbacks and play state.
#include <gtest/gtest.h>

#include <vector>

#include "engine/particles/particle_stage.h"
#include "engine/particles/particle_system.h"
#include "engine/runtime.h"

namespace kestra::engine {
namespace {

// Drives ParticleSystem through a real Runtime at sixty frames a second and checks counts, ids,
// positions and playback state. A test makes a system with emission turned off, sets the fields it
// needs, then starts particles with Emit, with Play or by playing on awake. Stepping the runtime
// ages, moves and removes them, and the results are read back from the system or from
// ParticleStage, which counts the live systems. Frame counts are picked to land clear of time
// limits, so float rounding can't flip a result.
constexpr float kFrame = 1.0f / 60.0f;

class ParticleTest : public ::testing::Test {
  protected:
    ParticleSystem& Make(bool playOnAwake = false) {
        GameObject& obj = CreateGameObject("Fx");
        // Stays in scope until the function returns, so playOnAwake, the rate and the seed are
        // written before the hold is released.
        LifecycleHold hold;
        ParticleSystem& ps = obj.AddComponent<ParticleSystem>();
        ps.playOnAwake = playOnAwake;
        // With no steady emission, particles come from Emit or bursts alone unless a test raises
        // the rate.
        ps.emissionRate = 0;
        ps.randomSeed = 7;
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Step(kFrame);
    }
    Runtime rt;
};

TEST_F(ParticleTest, BurstEmitsExactlyAndRespectsTheCap) {
    ParticleSystem& ps = Make();
    ps.maxParticles = 50;
    ps.Emit(30);
    EXPECT_EQ(ps.particleCount(), 30);
    // Room is left for 20 of these 30, and the refused ten are not counted as emitted either.
    ps.Emit(30);
    EXPECT_EQ(ps.particleCount(), 50);
    EXPECT_EQ(ps.emittedCount(), 50);
}

TEST_F(ParticleTest, EmissionRateOverOneSecondMatchesTheRate) {
    ParticleSystem& ps = Make(true);
    ps.emissionRate = 200;
    ps.startLifetime = 5;
    Frames(60);
    // 60 frames of 1/60 s at 200 per second give 200, and a 5 s life means none has ended yet.
    // Each frame is owed 3.33 particles, so the tolerance covers the carried fraction.
    EXPECT_NEAR(ps.particleCount(), 200, 2);
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleTest, ParticlesEndWhenTheirLifetimeRunsOutAndReportIt) {
    ParticleSystem& ps = Make();
    ps.startLifetime = 0.5f;
    std::vector<uint32_t> ended;
    ps.onParticleEnded = [&](const Particle& p) { ended.push_back(p.id); };
    ps.Emit(3);
    // 29 frames are 0.483 s and 31 are 0.517 s, which brackets the 0.5 s life without testing
    // frame 30, where rounding decides. Ids start at 1 and the ends arrive in birth order.
    Frames(29);
    EXPECT_EQ(ps.particleCount(), 3);
    Frames(2);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(ended, (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(ParticleTest, EndingAParticleByHandStillFiresItsEnd) {
    // An attractor removes particles that reach their target by zeroing their life.
    ParticleSystem& ps = Make();
    ps.startLifetime = 10;
    int ended = 0;
    ps.onParticleEnded = [&](const Particle&) { ++ended; };
    ps.Emit(4);
    ps.particles()[1].remainingLifetime = 0;
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 3);
    EXPECT_EQ(ended, 1);
}

TEST_F(ParticleTest, ParticlesMoveWithTheirVelocityAndGravity) {
    ParticleSystem& ps = Make();
    ps.transform().SetPosition(Vector3(2, 3, 4));
    ps.startSpeed = {5, 5};
    ps.startLifetime = 2;
    ps.Emit(1);
    // A copy, because the stored particle changes as the frames run and the birth state is needed
    // for the comparison.
    const Particle start = ps.particles()[0];
    EXPECT_NEAR(glm::length(start.position - Vector3(2, 3, 4)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(start.velocity), 5.0f, 1e-4f);
    Frames(30);
    const Particle& now = ps.particles()[0];
    EXPECT_NEAR(glm::length(now.position - (start.position + start.velocity * 0.5f)), 0.0f, 1e-3f);

    ParticleSystem& heavy = Make();
    heavy.startSpeed = {0, 0};
    heavy.gravityModifier = 1;
    heavy.startLifetime = 2;
    heavy.Emit(1);
    Frames(60);
    // Free fall at 9.81 covers about 4.9 units in one second, so -4 leaves room for the
    // integration method.
    EXPECT_LT(heavy.particles()[0].position.y, -4.0f);
}

TEST_F(ParticleTest, ShapesPlaceParticlesInsideTheirVolume) {
    ParticleSystem& ps = Make();
    ps.shape = ParticleShape::Sphere;
    ps.shapeRadius = 2;
    ps.Emit(200);
    float farthest = 0;
    for (const Particle& p : ps.particles())
        farthest = std::max(farthest, glm::length(p.position));
    EXPECT_LE(farthest, 2.0f + 1e-4f);
    // Rules out a shape that drops all 200 particles at or near the centre.
    EXPECT_GT(farthest, 1.0f);

    ParticleSystem& cone = Make();
    cone.shape = ParticleShape::Cone;
    cone.coneAngle = 10;
    cone.transform().LookAt(Vector3(1, 0, 0));
    cone.Emit(100);
    // The cosine of 10 degrees is 0.985, so a direction inside the cone keeps at least that much
    // of the +x axis it was turned to.
    for (const Particle& p : cone.particles())
        EXPECT_GT(glm::normalize(p.velocity).x, 0.98f);
}

TEST_F(ParticleTest, FirstParticleBelowATenthOfASecondCanBeSpotted) {
    // The product pop converts the oldest particle once it has less than 0.1 s to live.
    ParticleSystem& ps = Make();
    ps.startLifetime = 1;
    ps.Emit(1);
    Frames(20);
    ps.Emit(5);
    int spottedFrame = -1;
    uint32_t spottedId = 0;
    // A negative spottedFrame means still searching; the break leaves just the inner loop, and
    // this condition then ends the outer one.
    for (int f = 1; f <= 80 && spottedFrame < 0; ++f) {
        rt.Step(kFrame);
        for (const Particle& p : ps.particles()) {
            if (p.remainingLifetime < 0.1f) {
                spottedFrame = f;
                spottedId = p.id;
                break;
            }
        }
    }
    EXPECT_EQ(spottedId, 1u);
    // 1 s of life less 20 frames already lived, reached just past 0.9 s.
    EXPECT_NEAR(spottedFrame, 35, 1);
}

TEST_F(ParticleTest, BurstsAndNonLoopingCycleEndPlayback) {
    ParticleSystem& ps = Make();
    ps.looping = false;
    ps.duration = 0.5f;
    ps.startLifetime = 0.3f;
    ps.bursts = {{0, 12}, {0.25f, 3}};
    ps.Play();
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 12);
    // 16 frames are 0.267 s, past the second burst at 0.25 s but still within the 0.5 s cycle.
    Frames(15);
    EXPECT_EQ(ps.emittedCount(), 15);
    EXPECT_TRUE(ps.isPlaying());
    Frames(60);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.emittedCount(), 15);
}

TEST_F(ParticleTest, LoopingReplaysBurstsEachCycle) {
    ParticleSystem& ps = Make();
    ps.duration = 1;
    ps.startLifetime = 0.1f;
    ps.bursts = {{0, 4}};
    ps.Play();
    // 2.5 s cover cycle starts at 0, 1 and 2 s, so the burst of 4 fires three times.
    Frames(150);
    EXPECT_EQ(ps.emittedCount(), 12);
}

TEST_F(ParticleTest, StopKeepsParticlesUnlessClearedAndHidingClearsAndReplays) {
    ParticleSystem& ps = Make(true);
    ps.emissionRate = 60;
    ps.startLifetime = 10;
    Frames(10);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    const int kept = ps.particleCount();
    EXPECT_GT(kept, 0);
    Frames(10);
    EXPECT_EQ(ps.particleCount(), kept);

    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    Frames(10);
    EXPECT_EQ(ps.particleCount(), 0);
    // Showing the object again restarts playback even though Stop was called before, and the
    // system must not be listed twice on the stage.
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ParticleStage::Get().systemCount(), 1u);
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    ParticleSystem& a = Make();
    ParticleSystem& b = Make();
    a.startSpeed = b.startSpeed = {1, 3};
    a.Play();
    b.Play();
    // All five of a's particles are born before b's, so equal velocities need a separate random
    // sequence per system.
    a.Emit(5);
    b.Emit(5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
}

TEST_F(ParticleTest, DestroyedSystemLeavesTheStage) {
    ParticleSystem& ps = Make(true);
    EXPECT_EQ(ParticleStage::Get().systemCount(), 1u);
    // Destruction is completed by the next step; the last step then runs the stage with no systems
    // left.
    Destroy(ps.gameObject());
    Frames(1);
    EXPECT_EQ(ParticleStage::Get().systemCount(), 0u);
    Frames(1);
}

TEST(ParticleShapeNames, RoundTrip) {
    for (auto s : {ParticleShape::Point, ParticleShape::Sphere, ParticleShape::Cone})
        EXPECT_EQ(ParticleShapeFromString(ToString(s)), s);
    EXPECT_FALSE(ParticleShapeFromString("Box").has_value());
}

}  // namespace
}  // namespace kestra::engine
