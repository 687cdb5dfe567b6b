/*
 * Moves and animates the farmer. Each Update takes a direction from the joystick or the keys,
 * moves the character controller, turns the body and feeds the animator's velocity, while idle
 * time decides when the sleep effect shows. Work status arrives through OnChangeAnimPlayer and
 * ChangeStatus, which picks the tool, the animation trigger and _speed, the value Update moves by.
 */
#include "world/player_controller.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string_view>

#include "core/event_dispatcher.h"
#include "engine/anim/animator.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/runtime.h"
#include "presentation/audio_manager.h"
#include "presentation/sound_id.h"
#include "ui/game_manager.h"
#include "world/joystick.h"

namespace kestra {

const char* StatusPlayerName(StatusPlayer s) {
    const std::string_view name = EnumToName(kStatusPlayerNames, s);
    return name.empty() ? "none" : name.data();
}

void PlayerController::Start() {
    _speed = speed + speedIncrease;
    if (colliderAction != nullptr) colliderAction->SetActive(false);
    for (engine::GameObject* tool : FarmTools) {
        if (tool != nullptr) tool->SetActive(false);
    }
    if (fxSleep != nullptr) fxSleep->SetActive(false);
}

void PlayerController::OnEnable() {
    listening_.On<EventID::OnChangeAnimPlayer>(this, &PlayerController::ChangeStatus);
}

void PlayerController::OnDisable() {
    listening_.RemoveAll();
}

engine::Vector2 PlayerController::SteeringDirection() const {
    engine::Vector2 d = joystick != nullptr ? joystick->direction : engine::Vector2(0, 0);
    // A joystick that is in use wins, and the keys are not read at all.
    if (d != engine::Vector2(0, 0)) return d;
    // Desktop play: the keys steer too, but a frozen control freezes them as well.
    if (GameManager::instance != nullptr && GameManager::instance->pauseControl) return d;
    const engine::Input* input = engine::Input::Find();
    if (input == nullptr) return d;
    using engine::Key;
    engine::Vector2 k(0, 0);
    if (input->GetKey(Key::D) || input->GetKey(Key::RightArrow)) k.x += 1.0f;
    if (input->GetKey(Key::A) || input->GetKey(Key::LeftArrow)) k.x -= 1.0f;
    if (input->GetKey(Key::W) || input->GetKey(Key::UpArrow)) k.y += 1.0f;
    if (input->GetKey(Key::S) || input->GetKey(Key::DownArrow)) k.y -= 1.0f;
    // Diagonals are brought to length one, so they are no faster: D and W give (1, 1), which
    // becomes about (0.71, 0.71). Opposite keys cancel to zero, which must not be divided.
    const float len = glm::length(k);
    return len > 0.0f ? k / len : k;
}

void PlayerController::Update(float dt) {
    const engine::Vector2 d = SteeringDirection();
    const engine::Vector3 flat(d.x, 0.0f, d.y);
    // In the air the farmer keeps the way he was going when he left the ground.
    if (controller == nullptr || controller->isGrounded()) {
        moveDirection = flat;
    }
    // On the ground y was just reset to zero, so only one frame of gravity remains; in the air it
    // adds up. The whole vector is scaled by _speed below, so the fall depends on it too.
    moveDirection.y += gravity * dt;
    if (controller != nullptr) controller->Move(moveDirection * _speed * dt);

    // A zero vector has no heading, so a farmer who stops keeps facing the way he last went.
    if (flat != engine::Vector3(0, 0, 0)) {
        transform().SetRotation(engine::math::LookRotation(flat));
    }

    const float now = static_cast<float>(engine::Time::time());
    if (d != engine::Vector2(0, 0)) {
        // Climbs from 0 to 1 in a fifth of a second of steering, and starts over after each stop.
        smoothMove = std::min(1.0f, smoothMove + 5.0f * dt);
        if (anim != nullptr) anim->SetFloat("velocity", smoothMove);
        smoothIdle = 1.0f;
        if (fxSleep != nullptr) fxSleep->SetActive(false);
    } else {
        smoothMove = 0.0f;
        // After a stop this value runs from 1 down to 0 in one second, and timeTemp moves along
        // with it. With timeSleep at 5, the sleep effect therefore appears about six seconds after
        // the last step.
        if (smoothIdle > 0.0f) {
            smoothIdle = std::max(0.0f, smoothIdle - dt);
            timeTemp = now;
        }
        if (anim != nullptr) anim->SetFloat("velocity", smoothIdle);
        // A farmer with work in hand, or held by a panel, is busy, not dozing: the idle time
        // starts over once he is free.
        const bool working =
            currentStatusPlayer == StatusPlayer::gieohat ||
            currentStatusPlayer == StatusPlayer::thuhoach ||
            currentStatusPlayer == StatusPlayer::tuoinuoc ||
            (GameManager::instance != nullptr && GameManager::instance->pauseControl);
        if (working) {
            timeTemp = now;
            if (fxSleep != nullptr) fxSleep->SetActive(false);
        } else if (fxSleep != nullptr && now - timeTemp > timeSleep) {
            fxSleep->SetActive(true);
        }
    }

    // Any value but none forces that status again on every frame, over whatever the events have
    // set.
    if (testAnim != StatusPlayer::none) ChangeStatus(testAnim);
}

void PlayerController::ChangeStatus(StatusPlayer status) {
    // All tools are put away first, so at most one is out after the switch below.
    for (engine::GameObject* tool : FarmTools) {
        if (tool != nullptr) tool->SetActive(false);
    }
    // The trigger fires only on a real change; a repeated status still sets the tool and the speed
    // again.
    if (status != currentStatusPlayer) {
        if (anim != nullptr) anim->SetTrigger(StatusPlayerName(status));
        const StatusPlayer old = currentStatusPlayer;
        lastStatusPlayer = old;
        currentStatusPlayer = status;
        if (old == StatusPlayer::tuoinuoc && AudioManager::instance != nullptr)
            AudioManager::instance->StopSound();
    }
    // Work halves the full speed, boost included: 6 becomes 3, and a boosted 9 becomes 4.5.
    const float full = speed + speedIncrease;
    switch (status) {
        case StatusPlayer::none:
        case StatusPlayer::free:
            _speed = full;
            break;
        case StatusPlayer::gieohat:
            if (FarmTools[0] != nullptr) FarmTools[0]->SetActive(true);
            _speed = full * 0.5f;
            break;
        case StatusPlayer::thuhoach:
            if (FarmTools[1] != nullptr) FarmTools[1]->SetActive(true);
            _speed = full * 0.5f;
            break;
        case StatusPlayer::tuoinuoc:
            if (AudioManager::instance != nullptr)
                AudioManager::instance->PlaySound(SoundId::Watering);
            if (FarmTools[2] != nullptr) FarmTools[2]->SetActive(true);
            _speed = full * 0.5f;
            break;
    }
}

void PlayerController::DoubleSpeed(bool _x2) {
    if (_x2) {
        // The boost is half of the base speed, so 6 becomes 9. It is kept in speedIncrease so that
        // later status changes count it in.
        speedIncrease = speed * 0.5f;
        _speed = speed + speedIncrease;
    } else {
        speedIncrease = 0.0f;
        _speed = speed;
    }
}

void PlayerController::SidePos() {
    if (controller != nullptr) controller->Move(engine::Vector3(2.5f, 0.0f, 0.0f));
}

}  // namespace kestra
