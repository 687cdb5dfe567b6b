// The context action panel: the big buttons a farm object offers while the farmer stands by it.
#pragma once

#include <any>
#include <vector>

#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "engine/component.h"

namespace kestra::engine {
class Button;
}

namespace kestra {

class BaseUI;

class UIAction : public engine::Component {
    KESTRA_COMPONENT(UIAction)
    KESTRA_FIELDS(popup, listBtnAction)
  public:
    static constexpr int kButtonCount = 11;

    // Looked up on the same object on the first frame.
    BaseUI* popup = nullptr;
    // Scene data, one per action in ButtonIndex order. Children of each: 0 the picture,
    // 1 the feed count, 2 the water and gem count.
    std::vector<engine::Button*> listBtnAction;

    // Which button shows an action, -1 for none.
    static int ButtonIndex(AllActionPlayer action);
    // Whether the panel closes before the action runs (so what the action offers stays up).
    static bool ClosesFirst(AllActionPlayer action);

    void OnShowUIAction(const MessageUIAction& msg);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void HideAllButtons();
    void Show(const MessageUIAction& msg);
    BaseUI* Popup();

    Observer::Listening listening_;
};

}  // namespace kestra
