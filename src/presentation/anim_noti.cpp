/*
 * Makes a badge hop at random intervals while it is enabled. Start records the resting place once
 * and begins the hop timer; later enables restart that timer, and disabling drops both timers.
 * Every hop is measured from the recorded place, so repeated hops don't add up to a drift.
 */
#include "presentation/anim_noti.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"

namespace kestra {

void AnimNoti::Start() {
    if (isSetPos) return;
    posOrigin = transform().localPosition();
    isSetPos = true;
    StartHop();
}

// The first showing waits for Start, which captures the badge's place.
void AnimNoti::OnEnable() {
    if (isSetPos) StartHop();
}

void AnimNoti::OnDisable() {
    hopTimer_.Dispose();
    delayTimer_.Dispose();
}

void AnimNoti::StartHop() {
    hopTimer_.Dispose();
    transform().SetLocalPosition(posOrigin);
    const float interval = engine::Random::LooksRange(5.0f, 10.0f);
    hopTimer_ = engine::Timers::Every(gameObject(), interval, [this] {
        // The interval of 5 to 10 seconds is drawn once per showing, while this extra 0.3 to 0.7
        // seconds is drawn anew for each hop.
        delayTimer_ = engine::Timers::After(gameObject(), engine::Random::LooksRange(0.3f, 0.7f),
                                            [this] { Hop(); });
    });
}

void AnimNoti::Hop() {
    engine::Transform* t = &transform();
    const engine::Vector3 origin = posOrigin;
    engine::DOLocalMove(*t, origin + engine::Vector3(0, 5, 0), 0.3f).OnComplete([t, origin] {
        engine::DOShakeRotation(*t, 0.3f, 90, 10, 90, true, engine::ShakeSource::Looks)
            .OnComplete([t, origin] {
                t->SetLocalEulerAngles(engine::Vector3(0, 0, 0));
                engine::DOLocalMove(*t, origin, 0.3f);
            });
    });
}

}  // namespace kestra
