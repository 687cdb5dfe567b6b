/*
 * Jumps to 1.1 times the scale recorded in Start, then returns to it over 0.2 seconds.
 */
#include "presentation/icon_scale.h"

#include "engine/game_object.h"
#include "engine/tween/tween.h"

namespace kestra {

void IconScale::Start() {
    originScale = transform().localScale();
}

void IconScale::Scale() {
    engine::DOScale(transform(), originScale * 1.1f, 0.0f);
    engine::DOScale(transform(), originScale, 0.2f);
}

}  // namespace kestra
