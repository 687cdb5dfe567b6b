// The farmer: runs where the joystick points, carries the tool of his work, dozes when idle.
#pragma once

#include <any>

#include "core/event_dispatcher.h"
#include "core/text_format.h"
#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {
class Animator;
class CharacterController;
class GameObject;
}  // namespace kestra::engine

namespace kestra {

class Joystick;

// The farmer's work status; it is the payload of OnChangeAnimPlayer.
enum class StatusPlayer { none = 0, free = 1, gieohat = 2, thuhoach = 3, tuoinuoc = 4 };
const char* StatusPlayerName(StatusPlayer s);

inline constexpr EnumName<StatusPlayer> kStatusPlayerNames[] = {
    {StatusPlayer::none, "none"},         {StatusPlayer::free, "free"},
    {StatusPlayer::gieohat, "gieohat"},   {StatusPlayer::thuhoach, "thuhoach"},
    {StatusPlayer::tuoinuoc, "tuoinuoc"},
};

class PlayerController : public engine::Component {
    KESTRA_COMPONENT(PlayerController)
    KESTRA_FIELDS(joystick, controller, anim, colliderAction, speed, gravity, _speed, speedIncrease,
                  moveDirection, smoothMove, smoothIdle, testAnim, currentStatusPlayer,
                  lastStatusPlayer, FarmTools, fxSleep, timeSleep, timeTemp)
  public:
    Joystick* joystick = nullptr;
    engine::CharacterController* controller = nullptr;
    engine::Animator* anim = nullptr;
    engine::GameObject* colliderAction = nullptr;
    float speed = 6.0f;
    float gravity = -20.0f;
    float _speed = 6.0f;
    float speedIncrease = 0.0f;
    engine::Vector3 moveDirection{0, 0, 0};
    float smoothMove = 0.0f;
    float smoothIdle = 1.0f;
    StatusPlayer testAnim = StatusPlayer::none;
    StatusPlayer currentStatusPlayer = StatusPlayer::none;
    StatusPlayer lastStatusPlayer = StatusPlayer::none;
    engine::GameObject* FarmTools[3] = {nullptr, nullptr, nullptr};
    engine::GameObject* fxSleep = nullptr;
    float timeSleep = 5.0f;
    float timeTemp = 0.0f;

    // OnChangeAnimPlayer handler; the payload is a StatusPlayer.
    void ChangeStatus(StatusPlayer status);
    void DoubleSpeed(bool _x2);
    void SidePos();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;

  private:
    // The joystick's direction, or on the desktop the arrow and WASD keys when it gives none.
    engine::Vector2 SteeringDirection() const;

    Observer::Listening listening_;
};

}  // namespace kestra
