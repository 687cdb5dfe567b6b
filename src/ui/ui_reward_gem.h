// The chest's reward popup: 20 gems for a rewarded video.
#pragma once

#include <any>
#include <functional>

#include "core/event_dispatcher.h"
#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;

class UIRewardGem : public engine::Component {
    KESTRA_COMPONENT(UIRewardGem)
    KESTRA_FIELDS(popup, btnAds, txtGem, btnAdsText, title, gem)
  public:
    // Taken when created when not set.
    BaseUI* popup = nullptr;
    // Scene data.
    engine::Transform* btnAds = nullptr;
    engine::Text* txtGem = nullptr;
    engine::Text* btnAdsText = nullptr;
    engine::Text* title = nullptr;
    int gem = 20;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // OnRewardGem: the payload is the chest's transform.
    void OnRewardGem();
    void OnOpenPopup();
    void OnClosePopup();
    void ButtonAds();

  private:
    Observer::Listening listening_;
    engine::Disposable bounce_;
};

// The attention bounce of a popup's main button: to 1.1 and back, each 0.5 s, out-bounce.
void BounceButton(engine::Transform& button, std::function<void()> done = nullptr);

}  // namespace kestra
