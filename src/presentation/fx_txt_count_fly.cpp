/*
 * Runs the rising count label: each activation restarts the rise and the fade from the same state,
 * and the end of the rise deactivates the object.
 */
#include "presentation/fx_txt_count_fly.h"

#include <string>

#include "engine/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"

namespace kestra {

void FxTxtCountFly::Awake() {
    if (txt == nullptr && transform().childCount() > 0) {
        txt = transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
    }
}

void FxTxtCountFly::OnEnable() {
    if (txt == nullptr) return;
    engine::GameObject& label = txt->gameObject();
    // A copy handed out again must not be hidden by the rise of its previous showing.
    engine::KillTweens(label);
    label.transform().SetLocalPosition(engine::Vector3(0, 0, 0));
    txt->color = engine::Color::White();
    engine::GameObject* self = &gameObject();
    engine::DOLocalMoveY(label.transform(), posY, 1.0f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] { self->SetActive(false); });
    // Waits out the first half of the one-second rise and fades during the second, so the label is
    // fully transparent when the object hides.
    engine::DOFade(*txt, 0.0f, 0.5f).SetDelay(0.5f);
}

void FxTxtCountFly::SetTotal(int i) {
    if (txt != nullptr) txt->text = "+" + std::to_string(i);
}

}  // namespace kestra
