/*
 * Each enabling puts the rectangle at posFrom and slides it to posTo; a rect already set is kept
 * by Awake.
 */
#include "presentation/anim_ui_move.h"

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"

namespace kestra {

void AnimUIMove::Awake() {
    if (rect == nullptr) rect = GetComponent<engine::RectTransform>();
}

void AnimUIMove::OnEnable() {
    if (rect == nullptr) return;
    rect->SetAnchoredPosition(posFrom);
    engine::DOAnchorPos(*rect, posTo, timeMove).SetEase(ease);
}

}  // namespace kestra
