#include "presentation/anim_appear_deco.h"

#include "engine/game_object.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"
#include "presentation/effect_manager.h"

namespace kestra {

void AnimAppearDeco::Awake() {
    // Read before OnEnable moves the piece, or the raised position would become the resting one.
    posOrigin = transform().localPosition();
}

void AnimAppearDeco::OnEnable() {
    transform().SetLocalPosition(posOrigin + engine::Vector3(0, 20, 0));
    engine::DOLocalMove(transform(), posOrigin, 1.0f).SetEase(engine::Ease::OutBounce);
    fxTimer_.Dispose();
    // At 0.8 of the 1 second drop, so the puff starts while the last bounces still play.
    fxTimer_ = engine::Timers::After(gameObject(), 0.8, [this] { showFX(); });
}

void AnimAppearDeco::OnDisable() {
    fxTimer_.Dispose();
}

void AnimAppearDeco::showFX() {
    if (EffectManager::instance == nullptr) return;
    // posOrigin is a place in the piece's parent; the puff, with no parent, goes to that same
    // place in the world, where the piece lands.
    const engine::Transform* parent = transform().parent();
    const engine::Vector3 at = parent != nullptr ? parent->TransformPoint(posOrigin) : posOrigin;
    EffectManager::instance->SpawnFx(0, at, nullptr);
}

}  // namespace kestra
