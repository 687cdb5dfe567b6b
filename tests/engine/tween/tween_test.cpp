// Tweens over game time: timing, delays, loops, kills, target lifetime and the transform tweens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

namespace kestra::engine {
namespace {

constexpr float kFrame = 0.1f;

// Degrees between two rotations.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, hence
    // the doubling: a quarter turn gives 0.7071, so 45 degrees, so 90. The absolute value is there
    // because q and -q are the same rotation, and the cap at 1 because rounding can push the
    // product just above it, where acos gives NaN.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2.0f * std::acos(std::fmin(d, 1.0f)) * math::kRad2Deg;
}

class TweenTest : public ::testing::Test {
  protected:
    // Steps whole frames of kFrame until `seconds` have passed.
    void Run(float seconds) {
        // Rounds, since float division can land just below a whole number: the 0.7 s left by 2 -
        // 1.2 - 0.1 comes to slightly under 7 frames, and truncating would run 6.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
            rt.Step(kFrame);
    }
    // Tweens the fixture's own value with obj as target. The ease is linear so that expected
    // numbers can be read straight off the elapsed time.
    Tween Value(float to, float duration) {
        return DOFloat(
                   &obj, [this] { return value; }, [this](float v) { value = v; }, to, duration)
            .SetEase(Ease::Linear);
    }

    // Declared before obj because members are initialised in order: the runtime has to exist when
    // CreateGameObject runs.
    Runtime rt;
    GameObject& obj = CreateGameObject("Box");
    float value = 0;
    int completed = 0;
};

TEST_F(TweenTest, MoveReachesItsEndAfterItsDurationAndCompletesOnce) {
    Tween tween = DOMove(obj.transform(), Vector3(10, 0, 0), 1.0f).OnComplete([this] {
        ++completed;
        // The final value is written before the completion runs.
        EXPECT_EQ(obj.transform().position(), Vector3(10, 0, 0));
    });
    Run(0.5f);
    // Out-quad is 1 - (1 - t)^2, so half the time covers 1 - 0.25 = 0.75 of the 10 units. At 0.9 s
    // it is at 9.9, still short of the end.
    EXPECT_NEAR(obj.transform().position().x, 7.5f, 1e-4f);  // out-quad by default
    Run(0.4f);
    EXPECT_LT(obj.transform().position().x, 10.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(tween.IsActive());
    Run(0.1f);
    EXPECT_EQ(obj.transform().position(), Vector3(10, 0, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween.IsActive());
    Run(1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenSystem::Get().activeCount(), 0);
}

// Makes a tween in its first Update, then chains a setting on it.
class StartsTween : public Component {
    KESTRA_COMPONENT(StartsTween)
    KESTRA_FIELDS(value, made)
  public:
    float value = 0;
    bool made = false;
    void Update(float) override {
        if (made) return;
        made = true;
        DOFloat(
            &gameObject(), [this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f)
            .SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, TweenMadeDuringAFrameFirstMovesInTheNextWithItsChainedSettings) {
    StartsTween& c = obj.AddComponent<StartsTween>();
    // This step runs Update, which makes the tween, but does not advance it. That leaves time for
    // settings chained after the call to apply before the first movement, one tenth of the way in
    // the next step.
    rt.Step(kFrame);
    ASSERT_TRUE(c.made);
    EXPECT_EQ(c.value, 0.0f);
    rt.Step(kFrame);
    EXPECT_NEAR(c.value, 0.1f, 1e-5f);  // linear, not the default out-quad (0.19)
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Value(10, 1.0f).SetDelay(0.5f).OnComplete([this] { ++completed; });
    Run(0.3f);
    EXPECT_EQ(value, 0.0f);
    value = 5;  // changed during the delay: the tween starts from here
    Run(0.2f);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    Run(0.5f);
    // Half way from 5 to 10. A start value read when the tween was made would give 5 here, half
    // way from 0 to 10.
    EXPECT_NEAR(value, 7.5f, 1e-4f);
    Run(0.4f);
    EXPECT_EQ(completed, 0);
    Run(0.1f);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ZeroDurationWritesTheEndAtItsFirstUpdate) {
    DOScale(obj.transform(), 1.1f, 0).OnComplete([this] { ++completed; });
    // Making the tween writes nothing, even with no time to wait: the scale changes in the next
    // step, which also completes it.
    EXPECT_EQ(obj.transform().localScale(), Vector3(1));
    rt.Step(kFrame);
    EXPECT_EQ(obj.transform().localScale(), Vector3(1.1f));
    EXPECT_EQ(completed, 1);
}

// One row of the loop table. A leg lasts 1 s, so the probe falls inside a later leg: two yoyo legs
// probed at 1.2 s are 0.2 into the way back, giving 1 - 0.2 = 0.8. An even number of yoyo legs
// ends at the start value, an odd one at the target, and restart legs end at the target.
struct LoopCase {
    int loops;
    LoopType type;
    float probeAt;     // seconds after the start
    float probeValue;  // value there (linear, 0 to 1 over 1 s)
    float endValue;
};

TEST_F(TweenTest, LoopsPlayTheirLegsAndEndWhereTheyShould) {
    const LoopCase cases[] = {
        {2, LoopType::Yoyo, 1.2f, 0.8f, 0.0f},    {4, LoopType::Yoyo, 2.3f, 0.3f, 0.0f},
        {3, LoopType::Yoyo, 2.4f, 0.4f, 1.0f},    {3, LoopType::Restart, 1.5f, 0.5f, 1.0f},
        {2, LoopType::Restart, 1.2f, 0.2f, 1.0f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
        // Reset before the tween is made, because its start value is read from here and the case
        // before may have ended at 1.
        value = 0;
        completed = 0;
        Value(1, 1.0f).SetLoops(c.loops, c.type).OnComplete([this] { ++completed; });
        Run(c.probeAt);
        EXPECT_NEAR(value, c.probeValue, 1e-4f);
        // Stops one frame short of the last leg's end, to show that finishing the earlier legs did
        // not run the completion: it belongs to the whole tween.
        Run(c.loops - c.probeAt - kFrame);
        EXPECT_EQ(completed, 0);
        Run(kFrame);
        EXPECT_EQ(value, c.endValue);
        EXPECT_EQ(completed, 1);
        Run(1.0f);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, EndlessLoopsKeepRunningUntilKilled) {
    float restart = 0;
    Tween yoyo = Value(1, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([this] { ++completed; });
    // It has no target object, so no object's destruction can end it and the test stops it through
    // its handle. It writes to a local by reference, so it must not be stepped after the test
    // returns.
    Tween again = DOFloat(
                      nullptr, [&] { return restart; }, [&](float v) { restart = v; }, 1, 0.5f)
                      .SetEase(Ease::Linear)
                      .SetLoops(-1)
                      .OnComplete([this] { ++completed; });
    Run(100.3f);
    EXPECT_TRUE(yoyo.IsActive());
    EXPECT_TRUE(again.IsActive());
    EXPECT_EQ(completed, 0);
    // 100.3 s is 200 legs and 0.6 of one more: forward on the yoyo, restarted on the other.
    EXPECT_NEAR(value, 0.6f, 1e-3f);
    EXPECT_NEAR(restart, 0.6f, 1e-3f);
    yoyo.Kill();
    again.Kill();
    EXPECT_FALSE(yoyo.IsActive());
    Run(1.0f);
    EXPECT_NEAR(value, 0.6f, 1e-3f);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
    Tween stopped = Value(1, 1.0f).OnComplete([this] { ++completed; });
    Run(0.4f);
    stopped.Kill();
    Run(1.0f);
    EXPECT_NEAR(value, 0.4f, 1e-4f);
    EXPECT_EQ(completed, 0);

    value = 0;
    Tween finished = Value(1, 1.0f).SetLoops(2, LoopType::Yoyo).OnComplete([this] { ++completed; });
    Run(0.4f);
    finished.Kill(true);
    EXPECT_EQ(value, 0.0f);  // two yoyo legs end at the start
    EXPECT_EQ(completed, 1);
    // The handle is still held, but its tween is over: killing it again must not run the
    // completion a second time.
    finished.Kill(true);
    Run(1.0f);
    EXPECT_EQ(completed, 1);

    // Never updated yet: the start value is read first, then the end written.
    value = 3;
    Tween fresh = DOLocalRotate(obj.transform(), Vector3(0, 90, 0), 1.0f, RotateMode::LocalAxisAdd)
                      .OnComplete([this] { ++completed; });
    obj.transform().SetLocalEulerAngles(Vector3(0, 10, 0));
    // The added 90 degrees go on top of the 10 set after the tween was made. A start read at
    // creation would end at 90, not 100.
    fresh.Kill(true);
    EXPECT_LT(AngleBetween(obj.transform().localRotation(), math::Euler(Vector3(0, 100, 0))),
              0.01f);
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, KillTweensKillsOnlyThatTargetsTweensAndKeepsTheOnesItsCompletionsStart) {
    GameObject& other = CreateGameObject("Other");
    DOMove(obj.transform(), Vector3(1, 0, 0), 1.0f);
    DOScale(obj.transform(), 2.0f, 1.0f).OnComplete([this] {
        ++completed;
        DOScale(obj.transform(), 3.0f, 1.0f);  // the follow-up survives the kill
    });
    DOMove(other.transform(), Vector3(5, 0, 0), 1.0f);
    Run(0.5f);
    const Vector3 stoppedAt = obj.transform().position();
    // Counts the two tweens on obj that were there when the call began. Completing the scale tween
    // starts a third one on the same target from inside this call; it is neither counted nor
    // killed, and a second later it has brought the scale to 3.
    EXPECT_EQ(KillTweens(obj, true), 2);
    EXPECT_EQ(obj.transform().position(), Vector3(1, 0, 0));
    EXPECT_EQ(completed, 1);
    Run(1.0f);
    EXPECT_EQ(obj.transform().localScale(), Vector3(3));
    EXPECT_EQ(other.transform().position(), Vector3(5, 0, 0));
    // Shows that the move was still under way before the kill, so its end position came from
    // completing it.
    EXPECT_NE(stoppedAt, Vector3(1, 0, 0));

    DOMove(obj.transform(), Vector3(9, 0, 0), 1.0f).OnComplete([this] { ++completed; });
    Run(0.5f);
    const Vector3 at = obj.transform().position();
    EXPECT_EQ(KillTweens(obj), 1);
    Run(1.0f);
    EXPECT_EQ(obj.transform().position(), at);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(KillTweens(obj), 0);
}

TEST_F(TweenTest, TweenDiesWithItsTargetWithoutCompleting) {
    GameObject& doomed = CreateGameObject("Doomed");
    Tween move =
        DOMove(doomed.transform(), Vector3(1, 2, 3), 1.0f).OnComplete([this] { ++completed; });
    // A value tween that names the object as its target but writes elsewhere stops too.
    Tween onObj = DOFloat(
                      &doomed, [this] { return value; }, [this](float v) { value = v; }, 5, 1.0f)
                      .OnComplete([this] { ++completed; });
    Run(0.5f);
    Destroy(doomed);
    // Taken after Destroy and before the next step, so a single write by the tween in that step
    // would show. The handles outlive their object, and asking one to complete later must do
    // nothing.
    const float at = value;
    rt.Step(kFrame);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(onObj.IsActive());
    EXPECT_EQ(value, at);  // marked for destruction: nothing more is written for it
    onObj.Kill(true);
    Run(1.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(value, at);
    EXPECT_EQ(TweenSystem::Get().activeCount(), 0);
}

TEST_F(TweenTest, TwoTweensOnOneValueRunSideBySideAndTheLaterWritesLast) {
    // Tweens are stepped in the order they were made, so the second setter overwrites the first in
    // each frame and the shared value ends at -10. Both still run to their end, and they complete
    // in that same order.
    int lastWriter = 0;
    std::vector<int> order;
    DOFloat(
        &obj, [this] { return value; },
        [&](float v) {
            value = v;
            lastWriter = 1;
        },
        10, 1.0f)
        .OnComplete([&] { order.push_back(1); });
    DOFloat(
        &obj, [this] { return value; },
        [&](float v) {
            value = v;
            lastWriter = 2;
        },
        -10, 1.0f)
        .OnComplete([&] { order.push_back(2); });
    for (int i = 0; i < 10; ++i) {
        rt.Step(kFrame);
        EXPECT_EQ(lastWriter, 2) << "frame " << i;
    }
    EXPECT_EQ(value, -10.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TweenTest, CompletionCanChainANewTweenOnTheSameTarget) {
    // The completion runs while tweens are being stepped, so this adds one to the system in the
    // middle of its own update.
    DOScale(obj.transform(), 0.8f, 0.5f).OnComplete([this] {
        DOScale(obj.transform(), 1.0f, 0.5f).OnComplete([this] { ++completed; });
    });
    Run(0.5f);
    EXPECT_EQ(obj.transform().localScale(), Vector3(0.8f));
    Run(0.5f);  // the follow-up was made inside the frame, so it starts in the next one
    EXPECT_EQ(obj.transform().localScale(), Vector3(1.0f));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, JumpArcsToItsEndAndPeaksNearThePower) {
    float highest = 0;
    DOJump(obj.transform(), Vector3(4, 0, 2), 3.0f, 1, 1.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 10; ++i) {
        rt.Step(kFrame);
        highest = std::fmax(highest, obj.transform().position().y);
        if (i == 4) {
            EXPECT_NEAR(obj.transform().position().x, 2.0f, 1e-4f);
        }
    }
    // The top of a single hop is at half time, which falls exactly on the fifth frame, so sampling
    // once a frame does catch it.
    EXPECT_NEAR(highest, 3.0f, 0.05f);
    EXPECT_EQ(obj.transform().position(), Vector3(4, 0, 2));

    // Two hops rising to y = 1: back at the straight line half way, on the end exactly at the end.
    DOJump(obj.transform(), Vector3(0, 1, 0), 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(obj.transform().position().y, 0.5f, 1e-4f);
    Run(0.2f);
    // The straight line alone has reached just 0.7 here, so being above 2 takes the arc of the
    // second hop.
    EXPECT_GT(obj.transform().position().y, 2.0f);
    Run(0.3f);
    EXPECT_EQ(obj.transform().position(), Vector3(0, 1, 0));
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthEndsOnTheStartAndRepeatsForASeed) {
    auto shake = [this](GameObject& target) {
        std::vector<float> angles;
        const Quaternion start = target.transform().localRotation();
        // The five steps below cover the whole 0.5 s, so the shake is over when the lambda
        // returns. The second run can then draw its random numbers from the same seed without the
        // first one taking some of them.
        DOShakeRotation(target.transform(), 0.5f, 10, 10, 20, true);
        for (int i = 0; i < 5; ++i) {
            rt.Step(kFrame);
            angles.push_back(AngleBetween(target.transform().localRotation(), start));
        }
        return angles;
    };
    obj.transform().SetLocalEulerAngles(Vector3(0, 30, 0));
    const Quaternion start = obj.transform().localRotation();
    Random::Seed(7);
    const std::vector<float> first = shake(obj);
    EXPECT_EQ(obj.transform().localRotation(), start);
    float most = 0;
    for (float a : first)
        most = std::fmax(most, a);
    // The lower bound shows that it moved at all, the upper one allows half a degree over the
    // strength of 10.
    EXPECT_GT(most, 1.0f);
    EXPECT_LT(most, 10.5f);

    GameObject& twin = CreateGameObject("Twin");
    twin.transform().SetLocalEulerAngles(Vector3(0, 30, 0));
    Random::Seed(7);
    const std::vector<float> second = shake(twin);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_NEAR(first[i], second[i], 1e-4f) << i;
}

TEST_F(TweenTest, LocalAxisAddTurnsAllTheWayWhileFastTakesTheShortWay) {
    GameObject& fast = CreateGameObject("Fast");
    // A full turn ends on the rotation it began with, so blending between the two end rotations
    // would not move at all. The angle itself has to be tweened, which puts the middle at 180
    // degrees.
    DOLocalRotate(obj.transform(), Vector3(0, 360, 0), 1.0f, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear);
    DOLocalRotate(fast.transform(), Vector3(0, 270, 0), 1.0f).SetEase(Ease::Linear);
    // The constructor takes w first.
    const Quaternion identity(1, 0, 0, 0);
    Run(0.5f);
    EXPECT_NEAR(AngleBetween(obj.transform().localRotation(), identity), 180.0f, 0.01f);
    // The angle does not tell the axis: a half turn about z would also measure 180 degrees but
    // leave forward at z = +1.
    const Vector3 forward = obj.transform().localRotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(forward.z, -1.0f, 1e-4f);
    // 270 degrees is reached by turning 90 the other way: 45 at the middle.
    EXPECT_NEAR(AngleBetween(fast.transform().localRotation(), identity), 45.0f, 0.01f);
    Run(0.5f);
    EXPECT_NEAR(AngleBetween(obj.transform().localRotation(), identity), 0.0f, 0.01f);
    EXPECT_NEAR(AngleBetween(fast.transform().localRotation(), math::Euler(Vector3(0, 270, 0))),
                0.0f, 0.01f);
}

TEST_F(TweenTest, ValueTweensInterpolateComponentWise) {
    Color colour = Color::Clear();
    Vector2 anchored(0, 0);
    DOColor(
        &obj, [&] { return colour; }, [&](const Color& c) { colour = c; }, Color(0, 0.5f, 1, 1),
        1.0f)
        .SetEase(Ease::Linear);
    DOVector2(
        &obj, [&] { return anchored; }, [&](const Vector2& v) { anchored = v; }, Vector2(0, -150),
        1.0f)
        .SetEase(Ease::Linear);
    Run(0.5f);
    // The expected values imply a start of white with zero alpha: red goes from 1 to 0 and is at
    // 0.5, green from 1 to 0.5 and is at 0.75, blue stays at 1, and alpha has risen from 0 to 0.5.
    EXPECT_NEAR(colour.r, 0.5f, 1e-4f);
    EXPECT_NEAR(colour.g, 0.75f, 1e-4f);
    EXPECT_NEAR(colour.b, 1.0f, 1e-4f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-4f);
    EXPECT_NEAR(anchored.y, -75.0f, 1e-3f);
    Run(0.5f);
    // Compared exactly, unlike the middle: the last update has to land on the given end value with
    // no rounding left over.
    EXPECT_EQ(colour, Color(0, 0.5f, 1, 1));
    EXPECT_EQ(anchored, Vector2(0, -150));
}

}  // namespace
}  // namespace kestra::engine
