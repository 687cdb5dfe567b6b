// Easing curves: known values, exact ends, smoothness, overshoot and the name table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/ease.h"

namespace kestra::engine {
namespace {

// Holds the easing curves to worked values and to rules shared by the whole enum, and checks that
// curve names parse back to the same curve. Two tests walk the integers from kFirst to kLast and
// cast them to Ease, so the enumerators must stay consecutive, with Linear first and InOutBounce
// last. A curve placed outside that span is left out of those loops. The remaining tests use
// hand-picked curves. Failure messages name the curve through EaseName.
constexpr int kFirst = static_cast<int>(Ease::Linear);
constexpr int kLast = static_cast<int>(Ease::InOutBounce);

struct Point {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, KnownValues) {
    // At 0.5 a power curve gives easy numbers: InQuart is 0.5^4 = 0.0625, and OutQuint is 1 -
    // 0.5^5 = 0.96875.
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InExpo, 0.5f, 1.0f / 32},
        {Ease::OutExpo, 0.5f, 1.0f - 1.0f / 32},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        // The bounce's three first arcs, worked by hand: 7.5625 t^2, then offsets 0.75 and 0.9375.
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const Point& p : points) {
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-5f) << EaseName(p.ease) << " at " << p.t;
    }
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndIsContinuous) {
    for (int i = kFirst; i <= kLast; ++i) {
        const Ease e = static_cast<Ease>(i);
        // Ends are compared exactly: a bare exponential 2^(10t - 10) would start at 1/1024 instead
        // of 0.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
        // Out of range progress is clamped, not extrapolated.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f) << EaseName(e);
        // A wrong constant in a piecewise curve shows as a jump between neighbouring samples.
        float prev = 0;
        for (int k = 1; k <= 1000; ++k) {
            const float v = Evaluate(e, k / 1000.0f);
            // The limit must let steep curves through: a circular ease-out rises by about 0.045 in
            // its first 0.001 step.
            ASSERT_LT(std::fabs(v - prev), 0.05f) << EaseName(e) << " at " << k / 1000.0f;
            prev = v;
        }
    }
}

TEST(EaseTest, InOutCurvesPassTheMiddle) {
    const Ease inOut[] = {Ease::InOutSine,    Ease::InOutQuad,  Ease::InOutCubic, Ease::InOutQuart,
                          Ease::InOutQuint,   Ease::InOutExpo,  Ease::InOutCirc,  Ease::InOutBack,
                          Ease::InOutElastic, Ease::InOutBounce};
    for (Ease e : inOut)
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5f) << EaseName(e);
}

TEST(EaseTest, BackAndElasticLeaveTheRange) {
    float maxOutBack = 0, minInBack = 0, maxOutElastic = 0;
    for (int k = 1; k < 1000; ++k) {
        const float t = k / 1000.0f;
        maxOutBack = std::fmax(maxOutBack, Evaluate(Ease::OutBack, t));
        minInBack = std::fmin(minInBack, Evaluate(Ease::InBack, t));
        maxOutElastic = std::fmax(maxOutElastic, Evaluate(Ease::OutElastic, t));
    }
    // An overshoot of 1.70158 peaks about 10 % beyond the end.
    EXPECT_NEAR(maxOutBack, 1.0998f, 1e-3f);
    // InBack mirrors OutBack as 1 - OutBack(1 - t), so it dips below 0 by as much as OutBack rises
    // above 1.
    EXPECT_NEAR(minInBack, -0.0998f, 1e-3f);
    EXPECT_GT(maxOutElastic, 1.3f);
}

TEST(EaseTest, NamesRoundTrip) {
    for (int i = kFirst; i <= kLast; ++i) {
        const Ease e = static_cast<Ease>(i);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(TryParseEase(EaseName(e), parsed)) << i;
        EXPECT_EQ(parsed, e);
    }
    EXPECT_STREQ(EaseName(Ease::OutBounce), "OutBounce");
    // OutQuad differs from Linear, so a failed parse that reset its output would show in the last
    // check.
    Ease out = Ease::OutQuad;
    EXPECT_FALSE(TryParseEase("outbounce", out));
    EXPECT_FALSE(TryParseEase("", out));
    EXPECT_FALSE(TryParseEase(nullptr, out));
    EXPECT_EQ(out, Ease::OutQuad);
}

}  // namespace
}  // namespace kestra::engine
