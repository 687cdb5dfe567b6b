// The settings panel: music, sound and vibration switches, and leaving the game.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class Button;
class GameObject;
}  // namespace kestra::engine

namespace kestra {

class UISetting : public engine::Component {
    KESTRA_COMPONENT(UISetting)
    KESTRA_FIELDS(btnMusic, btnSound, btnVibration, btnQuit, objMusic, objSound, objVibration)
  public:
    // The values a switch holds when on (music also uses it as its volume).
    static constexpr float kMusicOn = 0.3f;
    static constexpr float kSoundOn = 1.0f;
    static constexpr float kVibrationOn = 1.0f;
    static constexpr double kQuitDelay = 2.0;

    engine::Button* btnMusic = nullptr;
    engine::Button* btnSound = nullptr;
    engine::Button* btnVibration = nullptr;
    engine::Button* btnQuit = nullptr;
    // Entry 0 is the off look, entry 1 the on look.
    std::vector<engine::GameObject*> objMusic;
    std::vector<engine::GameObject*> objSound;
    std::vector<engine::GameObject*> objVibration;

    void ChangeMusic();
    void ChangeSound();
    void ChangeVibration();
    // Leaves the game after a short pause (the button's sound plays out).
    void QuitGame();

    void Start() override;

  private:
    engine::Disposable quitTimer_;
};

}  // namespace kestra
