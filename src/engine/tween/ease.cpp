#include "engine/tween/ease.h"

#include <cmath>
#include <cstring>

namespace kestra::engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;             // overshoot of the Back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot spread over two halves
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPeriodInOut = 0.45f;

// Powers of t: In starts slow, Out is its mirror, InOut joins the two halves at 0.5.
float InPow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i)
        r *= t;
    return r;
}
float OutPow(float t, int n) {
    return 1 - InPow(1 - t, n);
}
float InOutPow(float t, int n) {
    return t < 0.5f ? InPow(2 * t, n) / 2 : 1 - InPow(-2 * t + 2, n) / 2;
}

// A quarter turn of a cosine: gentle at the start.
float InSine(float t) {
    return 1 - std::cos(t * kPi / 2);
}
// A quarter turn of a sine: gentle at the end.
float OutSine(float t) {
    return std::sin(t * kPi / 2);
}
// Half a cosine wave: gentle at both ends.
float InOutSine(float t) {
    return -(std::cos(kPi * t) - 1) / 2;
}

// Doubling every tenth of the way: almost still, then fast.
float InExpo(float t) {
    return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
}
// Fast, then halving every tenth of the way towards the end.
float OutExpo(float t) {
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}
// InExpo into OutExpo, meeting at the middle.
float InOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}

// A quarter circle: slow start, sharp finish.
float InCirc(float t) {
    return 1 - std::sqrt(1 - t * t);
}
// A quarter circle the other way: sharp start, slow finish.
float OutCirc(float t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}
// Two quarter circles joined at the middle.
float InOutCirc(float t) {
    return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                    : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
}

// Pulls back below 0 before going: a wind-up.
float InBack(float t) {
    return (kBack + 1) * t * t * t - kBack * t * t;
}
// Overshoots 1 and settles back: a snap into place.
float OutBack(float t) {
    const float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
// Wind-up at the start and overshoot at the end.
float InOutBack(float t) {
    const float c = kBackInOut;
    if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
    const float u = 2 * t - 2;
    return (u * u * ((c + 1) * u + c) + 2) / 2;
}

// A spring that gathers itself before the release (amplitude 1, so the phase is a quarter period).
float InElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float p = kElasticPeriod;
    return -std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPi / p);
}
// A spring released towards 1, ringing down around it.
float OutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float p = kElasticPeriod;
    return std::pow(2.0f, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1;
}
// Gathers in the first half, rings down in the second; the period is on the doubled time.
float InOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float p = kElasticPeriodInOut;
    const float u = 2 * t - 1;
    const float wave = std::sin((u - p / 4) * 2 * kPi / p);
    if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * wave;
    return 0.5f * std::pow(2.0f, -10 * u) * wave + 1;
}

// A ball dropped onto the end value: four bounces, each lower, the first at 1/2.75 of the way.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
// The bounces played backwards: small hops away from the start, then the fall.
float InBounce(float t) {
    return 1 - OutBounce(1 - t);
}
// InBounce over the first half, OutBounce over the second.
float InOutBounce(float t) {
    return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
}

struct EaseEntry {
    Ease ease;
    const char* name;
};

constexpr EaseEntry kNames[] = {
    {Ease::Linear, "Linear"},           {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},           {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},     {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},       {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},         {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},   {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},       {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
};

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween lands on its target value.
    if (!(t > 0)) return 0;  // also catches NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return InSine(t);
        case Ease::OutSine:
            return OutSine(t);
        case Ease::InOutSine:
            return InOutSine(t);
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return OutExpo(t);
        case Ease::InOutExpo:
            return InOutExpo(t);
        case Ease::InCirc:
            return InCirc(t);
        case Ease::OutCirc:
            return OutCirc(t);
        case Ease::InOutCirc:
            return InOutCirc(t);
        case Ease::InBack:
            return InBack(t);
        case Ease::OutBack:
            return OutBack(t);
        case Ease::InOutBack:
            return InOutBack(t);
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return OutElastic(t);
        case Ease::InOutElastic:
            return InOutElastic(t);
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOutBounce(t);
    }
    return t;
}

const char* EaseName(Ease ease) {
    for (const EaseEntry& e : kNames) {
        if (e.ease == ease) return e.name;
    }
    return "Linear";
}

bool TryParseEase(const char* name, Ease& out) {
    if (name == nullptr) return false;
    for (const EaseEntry& e : kNames) {
        if (std::strcmp(e.name, name) == 0) {
            out = e.ease;
            return true;
        }
    }
    return false;
}

}  // namespace kestra::engine
