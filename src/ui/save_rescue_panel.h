// The question after a damaged save was set aside: play on from its last good copy, or the new
// farm that started instead.
#pragma once

#include "engine/component.h"

namespace kestra::engine {
class GameObject;
class Text;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;

// On the start screen, over everything. Shown only when the app set a damaged save aside
// (engine::Services::Rescue); without a copy to offer it only tells the player, with one button.
class SaveRescuePanel : public engine::Component {
    KESTRA_COMPONENT(SaveRescuePanel)
    KESTRA_FIELDS(popup, txtMessage, txtDetail, btnPlayOn, btnNewFarm, btnUnderstood)
  public:
    BaseUI* popup = nullptr;
    engine::Text* txtMessage = nullptr;
    // The copy's time and where the damaged file now lies.
    engine::Text* txtDetail = nullptr;
    engine::GameObject* btnPlayOn = nullptr;
    engine::GameObject* btnNewFarm = nullptr;
    engine::GameObject* btnUnderstood = nullptr;

    void BtnPlayOn();
    void BtnNewFarm();

    void Start() override;
};

}  // namespace kestra
