/*
 * Runs the loading screen: it shows and pulses on an OnShowLoading post, counts up in real time
 * and closes when the load is done. StartGame posts "show" and runs the controller's load routine,
 * which posts it again and starts UpdateLoadingProgress on the controller's own object. The flag
 * loadComplete joins the two routines: the count clears it when it starts, the "hide" post sets
 * it, and the count waits for it before it announces OnAnimationEndLoading.
 */
#include "ui/ui_loading.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "engine/camera/camera.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "host/constant.h"
#include "ui/base_ui.h"
#include "ui/scene_controller.h"

namespace kestra {

UILoading* UILoading::instance = nullptr;

namespace {
constexpr const char* kGamePlayScene = "GamePlay_Kestra";
}  // namespace

UILoading::~UILoading() {
    if (instance == this) instance = nullptr;
}

void UILoading::Awake() {
    // The newest screen takes over the pointer. OnDestroy and the destructor compare before
    // clearing it, so an older screen that goes later does not erase its successor.
    instance = this;
    if (popup == nullptr) popup = GetComponent<BaseUI>();
}

void UILoading::Start() {
    // The resting scale is read once, before the first pulse. Read in the middle of a pulse, it
    // would make the logo a little larger from then on.
    if (logo != nullptr) originScaleLogo = logo->localScale();
    Hide();
}

void UILoading::OnEnable() {
    if (listening_) return;
    // The flag pairs one registration with one removal, even if either method is called twice in a
    // row.
    listening_ = true;
    Observer::EventDispatcher::Instance().RegisterListener(
        EventID::OnShowLoading,
        Observer::Callback::Of<EventID::OnShowLoading>(this, &UILoading::OnShowLoading));
}

void UILoading::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    // At shutdown the dispatcher may be gone before this screen, and then there is nothing to
    // unregister from. The callback is built from the same object and method as in OnEnable so
    // that it matches the one registered.
    if (Observer::EventDispatcher::HasInstance()) {
        Observer::EventDispatcher::Instance().RemoveListener(
            EventID::OnShowLoading,
            Observer::Callback::Of<EventID::OnShowLoading>(this, &UILoading::OnShowLoading));
    }
}

void UILoading::OnDestroy() {
    StopPulse();
    if (instance == this) instance = nullptr;
}

void UILoading::Show() {
    if (popup != nullptr) popup->ShowPopup(false);
}

void UILoading::Hide() {
    if (popup != nullptr) popup->HidePopup(false);
}

void UILoading::StartGame() {
    if (Constant::instance != nullptr) Constant::instance->changeState(2);
    if (UiLoading != nullptr) UiLoading->SetActive(true);
    MessageUILoading msg;
    msg.isShow = true;
    Observer::Post<EventID::OnShowLoading>(msg);
    if (SceneController::Instance != nullptr) {
        engine::StartRoutine(gameObject(),
                             SceneController::Instance->LoadYourAsyncScene(kGamePlayScene));
    } else {
        engine::Debug::LogError("UILoading: no SceneController to load " +
                                std::string(kGamePlayScene));
    }
    for (engine::GameObject* button : {startGameBtn, exit, kf, ys}) {
        if (button != nullptr) button->SetActive(false);
    }
}

void UILoading::OnShowLoading(const MessageUILoading& msg) {
    if (msg.isShow) {
        Show();
        StartPulse();
    } else {
        // Setting the flag releases the WaitUntil in the percentage routine, whose last step then
        // stops the pulse.
        loadComplete = true;
        Hide();
    }
}

void UILoading::StartPulse() {
    // A load posts "show" twice (the start button, then the load routine): one pulse only, or
    // the first timer would be orphaned and never stop.
    StopPulse();
    if (logo == nullptr) return;
    // The tween callbacks hold the logo and its scale by value, not this screen. Growing to 1.2
    // and shrinking back take 0.5 s each, so the logo is at rest for the last 0.5 s of the 1.5 s
    // period.
    engine::Transform* target = logo;
    const engine::Vector3 origin = originScaleLogo;
    disposable = engine::Timers::Every(gameObject(), kPulsePeriod, [target, origin] {
        engine::DOScale(*target, origin * kPulseScale, kPulseHalfSeconds)
            .SetEase(engine::Ease::OutBounce)
            .OnComplete([target, origin] { engine::DOScale(*target, origin, kPulseHalfSeconds); });
    });
}

void UILoading::StopPulse() {
    disposable.Dispose();
}

engine::Routine UILoading::UpdateLoadingProgress(float targetProgress) {
    struct Count {
        double elapsed = 0.0;
        bool reached = false;
    };
    auto count = std::make_shared<Count>();
    // The routine runs on another object: it must not touch a screen that is gone.
    std::weak_ptr<void> life = gameObject().lifeToken();
    auto alive = [life] { return !life.expired(); };
    engine::Routine routine;
    routine
        .Do([this, count, alive] {
            if (!alive()) return;
            // The flag starts out true and stays true after a load, so without this reset the wait
            // below would pass at once.
            loadComplete = false;
            valueLoad = 0.0f;
            count->elapsed = 0.0;
        })
        .StopIf([alive] { return !alive(); })
        // One percent per 0.02 s of real time: a frame longer than a step counts every step it
        // covered, so a slow phone fills the bar as fast as a quick one.
        .While([this, count, alive] { return alive() && valueLoad < 100.0f && !count->reached; },
               [this, count, targetProgress, alive](engine::Routine& body) {
                   body.WaitFrame().Do([this, count, targetProgress, alive] {
                       if (!alive()) return;
                       count->elapsed += engine::Time::unscaledDeltaTime();
                       // Elapsed 0.05 s gives 2 percent, and a single frame of 0.5 s jumps to 25.
                       // The 1e-6 keeps a quotient that rounds to just under 3 from counting as 2.
                       // The bar is full after 2 seconds; from then on the routine waits for the
                       // load.
                       const double steps = std::floor(count->elapsed / kStepSeconds + 1e-6);
                       const float value = static_cast<float>(std::min(steps, 100.0));
                       // Frames that do not complete another percent leave the text and the bar
                       // untouched.
                       if (value <= valueLoad) return;
                       valueLoad = value;
                       if (txtProgress != nullptr)
                           txtProgress->text = std::to_string(static_cast<int>(valueLoad)) + "%";
                       if (imgFill != nullptr) imgFill->SetFillAmount(valueLoad / 100.0f);
                       if (count->elapsed >= SceneController::kMinLoadingSeconds &&
                           valueLoad >= targetProgress)
                           count->reached = true;
                   });
               })
        .WaitUntil([this, alive] { return !alive() || loadComplete; })
        .StopIf([alive] { return !alive(); })
        .Do([this] {
            if (popup != nullptr) popup->HidePopup(false);
            // The HUD chooses the button set of the new place on this event, so it must come after
            // the load has finished.
            Observer::Post<EventID::OnAnimationEndLoading>();
            StopPulse();
        });
    return routine;
}

}  // namespace kestra
