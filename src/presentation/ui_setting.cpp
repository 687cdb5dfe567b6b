/*
 * Connects the settings buttons to the saved preferences and shows the saved state when the panel
 * starts. A switch press reads the save, writes the opposite value, then updates the look; music
 * and sound also notify the audio manager. The panel holds no copy of a switch's state, so the
 * save decides what the next press does. Language goes through the localization manager instead,
 * and quitting runs on a timer.
 */
#include "presentation/ui_setting.h"

#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/timers.h"
#include "engine/ui/button.h"
#include "presentation/audio_manager.h"
#include "presentation/localization_manager.h"

namespace kestra {
namespace {

// Shows the on look (entry 1) or the off look (entry 0) of a switch.
void ShowLook(const std::vector<engine::GameObject*>& looks, bool on) {
    // A list may be short or hold null entries; a missing look is skipped and the other one still
    // switches.
    if (looks.size() > 0 && looks[0] != nullptr) looks[0]->SetActive(!on);
    if (looks.size() > 1 && looks[1] != nullptr) looks[1]->SetActive(on);
}

void Bind(engine::Button* button, std::function<void()> fn) {
    if (button != nullptr) button->onClick.AddListener(std::move(fn));
}

}  // namespace

void UISetting::Start() {
    Bind(btnMusic, [this] { ChangeMusic(); });
    Bind(btnSound, [this] { ChangeSound(); });
    Bind(btnVibration, [this] { ChangeVibration(); });
    Bind(btnQuit, [this] { QuitGame(); });
    for (size_t i = 0; i < btnLanguage.size() && i < std::size(kLanguages); ++i) {
        // Copied into the lambda, which runs long after this loop has ended.
        const std::string language = kLanguages[i];
        Bind(btnLanguage[i], [this, language] { ChangeLanguage(language); });
    }
    ShowLanguage();
    // Any value but the on value (a stray 0.5, say) reads as off.
    ShowLook(objMusic, PlayerPrefSave::Music() == kMusicOn);
    ShowLook(objSound, PlayerPrefSave::Sound() == kSoundOn);
    ShowLook(objVibration, PlayerPrefSave::Vibration() == kVibrationOn);
}

void UISetting::ChangeMusic() {
    // A saved 0.3 turns off and stores 0; 0 or a stray 0.5 differs from 0.3, so the press turns
    // music on.
    const bool on = PlayerPrefSave::Music() != kMusicOn;
    PlayerPrefSave::SetMusic(on ? kMusicOn : 0.0f);
    ShowLook(objMusic, on);
    if (AudioManager::instance != nullptr) AudioManager::instance->OnChangeVolumeMusic();
}

void UISetting::ChangeSound() {
    const bool on = PlayerPrefSave::Sound() != kSoundOn;
    PlayerPrefSave::SetSound(on ? kSoundOn : 0.0f);
    ShowLook(objSound, on);
    if (AudioManager::instance != nullptr) AudioManager::instance->OnChangeVolumeSound();
}

void UISetting::ChangeVibration() {
    const bool on = PlayerPrefSave::Vibration() != kVibrationOn;
    PlayerPrefSave::SetVibration(on ? kVibrationOn : 0.0f);
    ShowLook(objVibration, on);
}

void UISetting::ChangeLanguage(const std::string& language) {
    if (!LocalizationManager::IsLanguage(language)) return;
    // Set first, because ShowLanguage reads the language back from the manager.
    LocalizationManager::GetInstance().setLang(language);
    ShowLanguage();
}

void UISetting::ShowLanguage() {
    const std::string& now = LocalizationManager::GetInstance().language;
    for (size_t i = 0; i < objLanguage.size() && i < std::size(kLanguages); ++i) {
        if (objLanguage[i] != nullptr) objLanguage[i]->SetActive(now == kLanguages[i]);
    }
}

void UISetting::QuitGame() {
    // A second press drops the pending timer, so the two seconds start again and one quit is
    // waiting at most.
    quitTimer_.Dispose();
    quitTimer_ =
        engine::Timers::After(gameObject(), kQuitDelay, [] { engine::Runtime::Current().Quit(); });
}

}  // namespace kestra
