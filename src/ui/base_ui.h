// The popup frame of every panel: shows and hides it by opacity and input, optionally freezing
// control.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"

namespace kestra::engine {
class CanvasGroup;
}

namespace kestra {

class BaseUI : public engine::Component {
    KESTRA_COMPONENT(BaseUI)
  public:
    engine::CanvasGroup* canvasGroup = nullptr;
    bool isChangeControl = false;
    bool isShow = false;
    bool soundClose = false;
    std::vector<std::function<void()>> eventHide;

    void ShowPopup(bool smooth);
    void HidePopup(bool smooth);
    void addGem(int gemnum);

    void Awake() override;
    void Start() override;
};

}  // namespace kestra
