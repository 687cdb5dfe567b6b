// The simulated rewarded video: a full-screen advert with a countdown and a close button.
#pragma once

#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"

namespace kestra::engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class SimulatedHost;
class Text;
}  // namespace kestra::engine

namespace kestra {

// Off device nobody shows the player an advert, so with the simulated host this panel plays
// one: it opens when the host starts a video and counts down in game time. Watching to the end
// tells the host the video was finished (the reward then comes back through the host, as on a
// device); the close button tells it the video was closed (nothing is paid). While it shows,
// every input below is blocked, the farmer's controls are held and the game's sounds pause.
class VideoOverlay : public engine::Component {
    KESTRA_COMPONENT(VideoOverlay)
    KESTRA_FIELDS(canvasGroup, screen, txtCountdown, imgProgress, btnClose, adArt, bobHeight,
                  bobSpeed)
  public:
    // Scene data.
    engine::CanvasGroup* canvasGroup = nullptr;
    // Everything drawn; hidden with the overlay so nothing of it is drawn or hit.
    engine::GameObject* screen = nullptr;
    engine::Text* txtCountdown = nullptr;
    engine::Image* imgProgress = nullptr;
    engine::Button* btnClose = nullptr;
    // The picture in the middle of the advert, bobbing while it plays.
    engine::RectTransform* adArt = nullptr;
    float bobHeight = 36.0f;
    // Radians per second.
    float bobSpeed = 3.2f;

    VideoOverlay() = default;
    ~VideoOverlay() override;

    // Takes over the host's video hooks; the overlay lets go of them when it is destroyed.
    void Attach(engine::SimulatedHost& host);
    void Detach();

    bool isShown() const { return shown_; }
    // Whole seconds left as the countdown shows them.
    int secondsLeft() const;

    // The host's hooks.
    void OnVideoStarted(double seconds);
    void OnVideoEnded(bool watched);
    // The close button: the video ends unwatched.
    void Close();

    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

  private:
    void Show(double seconds);
    void Hide();
    void SetVisible(bool visible);
    void Refresh();
    void CountdownEnded();

    engine::SimulatedHost* host_ = nullptr;
    bool shown_ = false;
    double seconds_ = 0;
    double startedAt_ = 0;
    // The controls' hold as it was before the video, given back when it ends: a panel that
    // offered the video still holds them.
    bool heldBefore_ = false;
    engine::Vector2 artRest_{0, 0};
    engine::Disposable endTimer_;
};

}  // namespace kestra
