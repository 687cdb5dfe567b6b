#include "presentation/anim_button.h"

#include "engine/game_object.h"
#include "engine/tween/tween.h"

namespace kestra {

void AnimButton::Start() {
    originScale = transform().localScale();
}

// Quick taps run their tweens side by side; the last one to finish lands on originScale.
void AnimButton::OnPointerClick(const engine::PointerEventData&) {
    engine::Transform* t = &transform();
    const engine::Vector3 origin = originScale;
    engine::DOScale(*t, origin * 0.8f, 0.1f).OnComplete([t, origin] {
        engine::DOScale(*t, origin, 0.1f);
    });
}

}  // namespace kestra
