// UILoading: the loading screen with its percentage, and the start button's action.
#pragma once

#include <any>

#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace kestra::engine {
class Camera;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra {

struct MessageUILoading;

class BaseUI;

// Shows while a scene loads behind it and counts 1% to 100% in steps of at least 0.02 s; it
// closes only once the load has finished, then lets the HUD show the controls of the new place.
class UILoading : public engine::Component {
    KESTRA_COMPONENT(UILoading)
    KESTRA_FIELDS(txtProgress, imgFill, logo, popup, startGameBtn, exit, kf, ys, camera, BG,
                  UiLoading)
  public:
    static UILoading* instance;

    static constexpr double kPulsePeriod = 1.5;
    static constexpr float kPulseScale = 1.2f;
    static constexpr float kPulseHalfSeconds = 0.5f;
    static constexpr double kStepSeconds = 0.02;

    // Scene data.
    engine::Text* txtProgress = nullptr;
    engine::Image* imgFill = nullptr;
    engine::Transform* logo = nullptr;
    // The frame on this object; looked up when the screen is made if the scene data gave none.
    BaseUI* popup = nullptr;
    engine::GameObject* startGameBtn = nullptr;
    engine::GameObject* exit = nullptr;
    engine::GameObject* kf = nullptr;
    engine::GameObject* ys = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* BG = nullptr;
    engine::GameObject* UiLoading = nullptr;

    // State.
    engine::Vector3 originScaleLogo{1, 1, 1};
    bool loadComplete = true;
    float valueLoad = 0.0f;
    engine::Disposable disposable;

    UILoading() = default;
    ~UILoading() override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The start button: tells the host play begins and loads the gameplay scene on top.
    void StartGame();
    // The percentage routine, started by the load routine as a routine of its own object.
    engine::Routine UpdateLoadingProgress(float targetProgress);
    // OnShowLoading: MessageUILoading.isShow shows the screen and pulses the logo; false marks
    // the load complete and hides it.
    void OnShowLoading(const MessageUILoading& msg);

  private:
    void StartPulse();
    void StopPulse();
    void Show();
    void Hide();

    bool listening_ = false;
};

}  // namespace kestra
