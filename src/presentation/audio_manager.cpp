#include "presentation/audio_manager.h"

namespace kestra {

AudioManager* AudioManager::instance = nullptr;

// First version: publishes the instance; playback is filled in with the clip table.
void AudioManager::Awake() {
    if (instance == nullptr) instance = this;
}
void AudioManager::Start() {}
void AudioManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}
void AudioManager::PlaySound(int) {}
void AudioManager::PlayRandomSound(const std::vector<int>&) {}
void AudioManager::StopSound() {}
void AudioManager::OnChangeVolumeMusic() {}
void AudioManager::OnChangeVolumeSound() {}
void AudioManager::PauseAllSound() {}
void AudioManager::ContinueAllSound() {}

}  // namespace kestra
