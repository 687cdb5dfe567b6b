#include "presentation/item_fly_on_ui.h"

#include <algorithm>

#include "engine/game_object.h"
#include "presentation/icon_scale.h"

namespace kestra {

void ItemFlyOnUI::Fly(engine::Transform& targetFly) {
    start_ = transform().position();
    end_ = targetFly.position();
    elapsed_ = 0;
    flying_ = true;
    target_ = &targetFly;
    targetLife_ = targetFly.gameObject().lifeToken();
}

void ItemFlyOnUI::Update(float dt) {
    if (!flying_) return;
    if (elapsed_ >= kFlyTime) {
        flying_ = false;
        // The HUD may have been torn down during the flight.
        if (target_ != nullptr && !targetLife_.expired()) {
            if (IconScale* bump = target_->gameObject().GetComponent<IconScale>()) bump->Scale();
        }
        target_ = nullptr;
        gameObject().SetActive(false);
        return;
    }
    elapsed_ += dt;
    const float t = std::min(elapsed_ / kFlyTime, 1.0f);
    transform().SetPosition(start_ + (end_ - start_) * t);
}

void ItemFlyOnUI::OnDisable() {
    // A copy hidden mid-flight (scene change, pool reset) must not land on its next showing.
    flying_ = false;
    target_ = nullptr;
}

}  // namespace kestra
