// The gem shop: four packs that add gems at once when tapped.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class GameObject;
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;

class UIGemShop : public engine::Component {
    KESTRA_COMPONENT(UIGemShop)
    KESTRA_FIELDS(popup, panelWait, txtPrice50, txtPrice120, txtPrice350, txtPrice800, tfAnim, id)
  public:
    BaseUI* popup = nullptr;
    // Scene data.
    engine::GameObject* panelWait = nullptr;
    engine::Text* txtPrice50 = nullptr;
    engine::Text* txtPrice120 = nullptr;
    engine::Text* txtPrice350 = nullptr;
    engine::Text* txtPrice800 = nullptr;
    // The packs that take turns bouncing.
    std::vector<engine::Transform*> tfAnim;
    // The next pack to bounce.
    int id = 0;

    void Awake() override;

    // Shows the shop and starts its bounce (what the shop button is wired to).
    void Open();
    void OnOpenPopup();
    void OnClosePopup();
    // Pack 0..3; any other id only plays the tap sound.
    void BtnBuyIap(int id);

  private:
    engine::Disposable bounce_;
};

// Gems of pack `id` and the count of its particle stream; {0, 0} for an unknown pack.
struct GemPack {
    int gems = 0;
    int stream = 0;
    int kind = 2;
};
GemPack GemPackOf(int id);

}  // namespace kestra
