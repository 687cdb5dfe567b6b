// Easing curves: pure functions from linear progress 0..1 to eased progress.
#pragma once

namespace kestra::engine {

// Explicit values: scene data and saves name a curve by its text, code may store the number.
enum class Ease {
    Linear = 0,
    InSine = 1,
    OutSine = 2,
    InOutSine = 3,
    InQuad = 4,
    OutQuad = 5,
    InOutQuad = 6,
    InCubic = 7,
    OutCubic = 8,
    InOutCubic = 9,
    InQuart = 10,
    OutQuart = 11,
    InOutQuart = 12,
    InQuint = 13,
    OutQuint = 14,
    InOutQuint = 15,
    InExpo = 16,
    OutExpo = 17,
    InOutExpo = 18,
    InCirc = 19,
    OutCirc = 20,
    InOutCirc = 21,
    InBack = 22,
    OutBack = 23,
    InOutBack = 24,
    InElastic = 25,
    OutElastic = 26,
    InOutElastic = 27,
    InBounce = 28,
    OutBounce = 29,
    InOutBounce = 30,
};

// Eased progress for linear progress t in [0, 1]; 0 maps to 0 and 1 to 1 for every curve.
// Progress outside [0, 1] is clamped first.
float Evaluate(Ease ease, float t);

// Name of a curve ("OutBounce"), and back; used where scene data names an easing.
// An unknown value names itself "Linear"; an unknown name leaves `out` untouched.
const char* EaseName(Ease ease);
bool TryParseEase(const char* name, Ease& out);

}  // namespace kestra::engine
