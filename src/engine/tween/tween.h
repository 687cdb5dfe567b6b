// Tweens: values eased over game time towards a target, with delays, loops and completion calls.
#pragma once

#include <functional>
#include <memory>

#include "engine/math.h"
#include "engine/tween/ease.h"

namespace kestra::engine {

class GameObject;
class Transform;

enum class LoopType { Restart = 0, Yoyo = 1 };

// How DOLocalRotate reads its angles: Fast turns the shortest way to the target rotation;
// LocalAxisAdd adds the angles to the current rotation, however large they are.
enum class RotateMode { Fast = 0, LocalAxisAdd = 1 };

struct TweenState;

// A handle to one running tween. Settings chain: DOScale(t, s, 0.5f).SetEase(Ease::OutBounce).
// Settings apply before the tween's first update (the frame after it is made); a tween whose
// target object is destroyed dies silently, without its completion call.
class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops: number of plays (1 = once), -1 for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> fn);
    // Stops the tween where it is; with complete=true it jumps to the end and calls OnComplete.
    void Kill(bool complete = false);
    bool IsActive() const;

  private:
    std::shared_ptr<TweenState> state_;
};

// The core every tween is built from. `onStart` runs when the delay is over (capture the start
// value there); `apply` gets the eased progress, 0..1 (beyond for Back/Elastic curves), each
// update. The default ease is OutQuad.
Tween MakeTween(GameObject* target, float duration, std::function<void()> onStart,
                std::function<void(float eased)> apply);

// Kills every tween whose target is `target` (optionally completing them).
int KillTweens(GameObject& target, bool complete = false);

// --- transform tweens ---------------------------------------------------------------------
Tween DOMove(Transform& t, const Vector3& to, float duration);
Tween DOLocalMove(Transform& t, const Vector3& to, float duration);
Tween DOLocalMoveY(Transform& t, float to, float duration);
Tween DOScale(Transform& t, const Vector3& to, float duration);
Tween DOScale(Transform& t, float to, float duration);
Tween DOLocalRotate(Transform& t, const Vector3& eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DOLocalRotateQuaternion(Transform& t, const Quaternion& to, float duration);
Tween DORotate(Transform& t, const Vector3& eulerDegrees, float duration);
// Arc to `to` in world space: `jumps` hops of height `power` over the whole duration.
Tween DOJump(Transform& t, const Vector3& to, float power, int jumps, float duration);
// Where a shake draws its swings: the game's random source, or the looks' own source (for
// decoration that must not move the game's numbers).
enum class ShakeSource { Game = 0, Looks = 1 };
// Random shake of the local rotation around its value at the start, fading out when asked.
Tween DOShakeRotation(Transform& t, float duration, float strength = 90, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true,
                      ShakeSource source = ShakeSource::Game);

// --- value tweens ---------------------------------------------------------------------------
Tween DOFloat(GameObject* target, std::function<float()> get, std::function<void(float)> set,
              float to, float duration);
Tween DOVector3(GameObject* target, std::function<Vector3()> get,
                std::function<void(const Vector3&)> set, const Vector3& to, float duration);
Tween DOVector2(GameObject* target, std::function<Vector2()> get,
                std::function<void(const Vector2&)> set, const Vector2& to, float duration);
Tween DOColor(GameObject* target, std::function<Color()> get, std::function<void(const Color&)> set,
              const Color& to, float duration);

}  // namespace kestra::engine
