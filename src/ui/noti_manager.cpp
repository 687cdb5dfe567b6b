#include "ui/noti_manager.h"

#include "engine/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"

namespace kestra {

NotiManager* NotiManager::instance = nullptr;

namespace {
// Dark enough under white for a contrast well past 4.5:1 over any panel or the farm.
constexpr float kPlateAlpha = 0.82f;
}  // namespace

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
    txtDes->color = engine::Color::White();
    engine::Transform& t = txtDes->transform();
    if (posFrom != nullptr) t.SetPosition(posFrom->position());
    const engine::Vector3 to = posTo != nullptr ? posTo->position() : t.position();
    engine::DOMove(t, to, 1.5f).OnComplete([this] { isShowNoti = false; });
    engine::DOFade(*txtDes, 0.0f, 0.4f).SetDelay(1.0f);
    if (imgBack != nullptr) {
        engine::Color plate = imgBack->color;
        plate.a = kPlateAlpha;
        imgBack->color = plate;
        engine::Transform& b = imgBack->transform();
        b.SetPosition(t.position());
        engine::DOMove(b, to, 1.5f);
        engine::DOFade(*imgBack, 0.0f, 0.4f).SetDelay(1.0f);
    }
}

}  // namespace kestra
