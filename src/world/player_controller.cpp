#include "world/player_controller.h"

#include "core/event_dispatcher.h"
#include "engine/anim/animator.h"
#include "engine/game_object.h"
#include "presentation/audio_manager.h"

namespace kestra {

const char* StatusPlayerName(StatusPlayer s) {
    switch (s) {
        case StatusPlayer::none:
            return "none";
        case StatusPlayer::free:
            return "free";
        case StatusPlayer::gieohat:
            return "gieohat";
        case StatusPlayer::thuhoach:
            return "thuhoach";
        case StatusPlayer::tuoinuoc:
            return "tuoinuoc";
    }
    return "none";
}

// First version: the work status and speeds; movement comes with the joystick.
void PlayerController::Start() {
    _speed = speed + speedIncrease;
    if (colliderAction != nullptr) colliderAction->SetActive(false);
    for (engine::GameObject* tool : FarmTools) {
        if (tool != nullptr) tool->SetActive(false);
    }
    if (fxSleep != nullptr) fxSleep->SetActive(false);
}

void PlayerController::OnEnable() {}
void PlayerController::OnDisable() {}
void PlayerController::Update(float) {}

void PlayerController::ChangeStatus(const std::any& obj) {
    if (const auto* s = std::any_cast<StatusPlayer>(&obj)) ChangeStatus(*s);
}

void PlayerController::ChangeStatus(StatusPlayer status) {
    for (engine::GameObject* tool : FarmTools) {
        if (tool != nullptr) tool->SetActive(false);
    }
    if (status != currentStatusPlayer) {
        if (anim != nullptr) anim->SetTrigger(StatusPlayerName(status));
        const StatusPlayer old = currentStatusPlayer;
        lastStatusPlayer = old;
        currentStatusPlayer = status;
        if (old == StatusPlayer::tuoinuoc && AudioManager::instance != nullptr)
            AudioManager::instance->StopSound();
    }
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
            if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(14);
            if (FarmTools[2] != nullptr) FarmTools[2]->SetActive(true);
            _speed = full * 0.5f;
            break;
    }
}

void PlayerController::DoubleSpeed(bool _x2) {
    if (_x2) {
        speedIncrease = speed * 0.5f;
        _speed = speed + speedIncrease;
    } else {
        speedIncrease = 0.0f;
        _speed = speed;
    }
}

void PlayerController::SidePos() {}

}  // namespace kestra
