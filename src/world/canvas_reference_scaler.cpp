/*
 * Adapts the canvas scaler to the screen's shape at the start and whenever LateUpdate sees a size
 * other than the last one fitted.
 */
#include "world/canvas_reference_scaler.h"

#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace kestra {

void CanvasReferenceScaler::Start() {
    if (cs == nullptr) cs = GetComponent<engine::CanvasScaler>();
    const engine::Input& input = engine::Input::Get();
    Fit(input.screenWidth(), input.screenHeight());
}

void CanvasReferenceScaler::LateUpdate(float /*dt*/) {
    const engine::Input& input = engine::Input::Get();
    if (input.screenWidth() != fittedWidth_ || input.screenHeight() != fittedHeight_)
        Fit(input.screenWidth(), input.screenHeight());
}

void CanvasReferenceScaler::Fit(int screenWidth, int screenHeight) {
    if (cs == nullptr) cs = GetComponent<engine::CanvasScaler>();
    // Width is the divisor below. Leaving before the fitted size is stored lets LateUpdate try
    // again on the next frame.
    if (cs == nullptr || screenWidth <= 0) return;
    if (!captured_) {
        configuredReference_ = cs->referenceResolution;
        configuredMatch_ = cs->matchWidthOrHeight;
        captured_ = true;
    }
    fittedWidth_ = screenWidth;
    fittedHeight_ = screenHeight;
    // Each fit starts from the captured settings, so a stretched height from a tall shape does not
    // carry over to a wide one.
    cs->referenceResolution = configuredReference_;
    cs->matchWidthOrHeight = configuredMatch_;
    const float ratio = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    // 1920 / 1080 as a float is just above 1.777, so a 16:9 phone counts as tall.
    if (static_cast<double>(ratio) >= 1.777) {
        // The width stays and the height follows the screen: a reference width of 1080 on a 1080
        // by 2400 screen gives 1080 by 2400.
        const float x = cs->referenceResolution.x;
        cs->referenceResolution = engine::Vector2(x, x * ratio);
    } else {
        cs->matchWidthOrHeight = 1.0f;
    }
}

engine::Vector2 CanvasReferenceScaler::GetScreenReferenceResolution() const {
    return cs != nullptr ? cs->referenceResolution : engine::Vector2(0, 0);
}

}  // namespace kestra
