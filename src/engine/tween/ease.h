// Easing curves: pure functions from linear progress 0..1 to eased progress.
#pragma once

namespace kestra::engine {

enum class Ease {
    Linear = 0,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress for linear progress t in [0, 1]; 0 maps to 0 and 1 to 1 for every curve.
float Evaluate(Ease ease, float t);

// Name of a curve ("OutBounce"), and back; used where scene data names an easing.
const char* EaseName(Ease ease);
bool TryParseEase(const char* name, Ease& out);

}  // namespace kestra::engine
