/*
 * Plays the game's sounds through three sources, for music, effects and nature, and keeps their
 * volume and mute state. Awake mutes all three; Start applies the saved volumes, begins the
 * endless nature loop and sets the timer that lifts the mute. Volume and mute are separate, so a
 * setting changed during a mute is kept and applies once the mute ends.
 */
#include "presentation/audio_manager.h"

#include "core/player_pref_save.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/timers.h"

namespace kestra {

AudioManager* AudioManager::instance = nullptr;

namespace {
// A nature clip that is missing or empty still leaves this gap, so the loop never spins.
constexpr double kMinNatureWait = 1.0;
}  // namespace

void AudioManager::Awake() {
    if (instance == nullptr) instance = this;
    engine::DontDestroyOnLoad(gameObject());
    PauseAllSound();
}

void AudioManager::Start() {
    OnChangeVolumeMusic();
    OnChangeVolumeSound();
    // Each round waits for the time PlayNature returns, so the pause fits the clip just drawn.
    ambience_ = engine::StartRoutine(
        gameObject(), engine::Routine().Wait([this] { return PlayNature(); }).Loop());
    unmuteTimer_ =
        engine::Timers::After(gameObject(), kSilentStart, [this] { ContinueAllSound(); });
}

void AudioManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

const engine::AudioClip* AudioManager::Clip(int id) const {
    // An id outside the table gives null, which both callers take as nothing to play.
    if (id < 0 || id >= static_cast<int>(audioClips.size())) return nullptr;
    return audioClips[static_cast<size_t>(id)];
}

double AudioManager::PlayNature() {
    // The upper bound of an integer Range is left out, hence the + 1 to include the last clip.
    const engine::AudioClip* clip = Clip(engine::Random::Range(
        static_cast<int>(SoundId::AmbienceBirds), static_cast<int>(SoundId::AmbienceBreeze) + 1));
    if (clip == nullptr || sourceNature == nullptr) return kMinNatureWait;
    sourceNature->PlayOneShot(clip, PlayerPrefSave::Sound());
    return clip->length() > 0 ? static_cast<double>(clip->length()) : kMinNatureWait;
}

void AudioManager::PlaySound(SoundId id) {
    const engine::AudioClip* clip = Clip(static_cast<int>(id));
    if (clip == nullptr || sourceSound == nullptr) return;
    sourceSound->PlayOneShot(clip, PlayerPrefSave::Sound());
}

void AudioManager::PlayRandomSound(const std::vector<SoundId>& listRdSound) {
    if (listRdSound.empty()) return;
    PlaySound(listRdSound[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(listRdSound.size())))]);
}

void AudioManager::StopSound() {
    if (sourceSound != nullptr) sourceSound->Stop();
}

void AudioManager::OnChangeVolumeMusic() {
    if (sourceMusic != nullptr) sourceMusic->volume = PlayerPrefSave::Music();
}

void AudioManager::OnChangeVolumeSound() {
    const float volume = PlayerPrefSave::Sound();
    if (sourceSound != nullptr) sourceSound->volume = volume;
    if (sourceNature != nullptr) sourceNature->volume = volume;
}

void AudioManager::PauseAllSound() {
    // Mutes are not counted: one ContinueAllSound lifts them, however many times this was called.
    for (engine::AudioSource* s : {sourceMusic, sourceSound, sourceNature}) {
        if (s != nullptr) s->mute = true;
    }
}

void AudioManager::ContinueAllSound() {
    for (engine::AudioSource* s : {sourceMusic, sourceSound, sourceNature}) {
        if (s != nullptr) s->mute = false;
    }
}

}  // namespace kestra
