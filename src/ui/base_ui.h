// The popup frame of every panel: shows and hides it by opacity and input, optionally freezing
// control.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/tween/tween.h"

namespace kestra::engine {
class CanvasGroup;
}

namespace kestra {

class BaseUI : public engine::Component {
    KESTRA_COMPONENT(BaseUI)
    KESTRA_FIELDS(canvasGroup, isChangeControl, isShow, soundClose, eventHide, eventShow)
  public:
    engine::CanvasGroup* canvasGroup = nullptr;
    bool isChangeControl = false;
    bool isShow = false;
    bool soundClose = false;
    // Run, in order, every time the panel is hidden (also when it already was).
    std::vector<std::function<void()>> eventHide;
    // Run, in order, every time the panel is shown, once it takes input: its opening handler
    // fills it for what it shows now.
    std::vector<std::function<void()>> eventShow;

    BaseUI() = default;
    ~BaseUI() override;

    void ShowPopup(bool smooth);
    void HidePopup(bool smooth);
    void addGem(int gemnum);

    // What the panel took when it opened (the camera's close-up, the HUD it covered) is given
    // back the next time it hides, however that happens: its close button, a deed that closes
    // it, a scene change. A panel opened again before it hid gives back the old first.
    void HoldUntilHidden(std::function<void()> release);
    bool holding() const { return static_cast<bool>(release_); }
    // A scene change: every panel that holds something hides at once and gives it back.
    static void HideHoldingPanels();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // The last call wins: a fade still running from an earlier call is stopped, or a panel
    // hidden at once during a fade-in would end up visible without taking input.
    void StopFade();
    void Release();

    engine::Tween fade_;
    std::function<void()> release_;
    // The panels with something to give back, for a scene change.
    static std::vector<BaseUI*> holding_;
};

}  // namespace kestra
