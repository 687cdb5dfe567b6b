/*
 * Pulses the object on a repeating timer that is set on enable and dropped on disable. Awake
 * records the resting scale, and each pulse peaks and ends relative to it.
 */
#include "presentation/anim_scale_loop.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"

namespace kestra {

void AnimScaleLoop::Awake() {
    originScale = transform().localScale();
}

void AnimScaleLoop::OnEnable() {
    timer_.Dispose();
    const float interval = engine::Random::LooksRange(3.0f, 4.0f);
    timer_ = engine::Timers::Every(gameObject(), interval, [this] {
        engine::Transform* t = &transform();
        const engine::Vector3 origin = originScale;
        // A pulse takes 0.5 + 0.3 = 0.8 seconds, well under the shortest interval of 3.
        engine::DOScale(*t, origin * 1.2f, 0.5f)
            .SetEase(engine::Ease::OutBounce)
            .OnComplete([t, origin] { engine::DOScale(*t, origin, 0.3f); });
    });
}

void AnimScaleLoop::OnDisable() {
    timer_.Dispose();
}

}  // namespace kestra
