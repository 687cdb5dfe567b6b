// The level-up popup: the new level, its gold and gem rewards and the cards of what it unlocks.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/event_dispatcher.h"
#include "engine/component.h"

namespace kestra::engine {
class GameObject;
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;

class UILevelUp : public engine::Component {
    KESTRA_COMPONENT(UILevelUp)
    KESTRA_FIELDS(txtLevel, listItemNew, content, popup)
  public:
    // Scene data.
    engine::Text* txtLevel = nullptr;
    // 0 the gold entry, 1 the gem entry, 2 the card template (image at child 0, caption at
    // child 2).
    std::vector<engine::GameObject*> listItemNew;
    engine::Transform* content = nullptr;
    // Taken on the first frame when not set.
    BaseUI* popup = nullptr;
    // The cards of the current display, from the pool.
    std::vector<engine::GameObject*> listTemp;

    UILevelUp() = default;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // OnLevelUp: the payload is not read.
    void SetLevelUp();
    // The closing step: cards go back to the pool; the camera may show the level's place.
    void HidePopup();

  private:
    // A card from the pool under `content`, with a picture and a caption.
    void AddCard(const std::string& sprite, const std::string& caption);

    Observer::Listening listening_;
};

}  // namespace kestra
