// The gold reward popup offered at a plot the player cannot pay for: level × 250 gold for a video.
#pragma once

#include <any>

#include "core/event_dispatcher.h"
#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;

class UIRewardGold : public engine::Component {
    KESTRA_COMPONENT(UIRewardGold)
    KESTRA_FIELDS(popup, btnAds, txtGold, gold)
  public:
    BaseUI* popup = nullptr;
    // Scene data.
    engine::Transform* btnAds = nullptr;
    engine::Text* txtGold = nullptr;
    // The offered amount, set when the popup opens.
    float gold = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // OnRewardGold: no payload.
    void OnRewardGold();
    void OnOpenPopup();
    void OnClosePopup();
    void ButtonAds();

  private:
    Observer::Listening listening_;
    engine::Disposable bounce_;
};

}  // namespace kestra
