// The settings panel: music, sound and vibration switches, the player's language, and leaving
// the game.
#pragma once

#include <string>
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
    KESTRA_FIELDS(btnMusic, btnSound, btnVibration, btnQuit, btnLanguage, objMusic, objSound,
                  objVibration, objLanguage)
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
    // One button per language, in kLanguages order (Chinese, English, Vietnamese), each named in
    // its own language, and the look each shows while its language is the player's.
    std::vector<engine::Button*> btnLanguage;
    std::vector<engine::GameObject*> objLanguage;

    void ChangeMusic();
    void ChangeSound();
    void ChangeVibration();
    // Makes `language` the player's: kept in the save, every text follows on the next frame.
    void ChangeLanguage(const std::string& language);
    // Leaves the game after a short pause (the button's sound plays out).
    void QuitGame();

    void Start() override;

  private:
    void ShowLanguage();

    engine::Disposable quitTimer_;
};

}  // namespace kestra
