/*
 * Floats one text from posFrom to posTo while fading it out, with isShowNoti marking the flight.
 */
#include "ui/noti_manager.h"

#include "engine/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"

namespace kestra {

NotiManager* NotiManager::instance = nullptr;

void NotiManager::Start() {
    instance = this;
}

void NotiManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void NotiManager::ShowNoti(const std::string& _noti) {
    if (txtDes == nullptr) return;
    txtDes->text = _noti;
    // A notice already drifting just takes the new text; its move and fade go on.
    if (isShowNoti) return;
    isShowNoti = true;
    // The last fade ended at zero alpha, so the colour must be restored first.
    txtDes->color = engine::Color::White();
    engine::Transform& t = txtDes->transform();
    if (posFrom != nullptr) t.SetPosition(posFrom->position());
    const engine::Vector3 to = posTo != nullptr ? posTo->position() : t.position();
    engine::DOMove(t, to, 1.5f).OnComplete([this] { isShowNoti = false; });
    // The fade ends at 1.4 s, before the move ends at 1.5 s and clears the flag.
    engine::DOFade(*txtDes, 0.0f, 0.4f).SetDelay(1.0f);
}

}  // namespace kestra
