// The sound manager: every game sound by number, the nature ambience and the volume settings.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/disposable.h"
#include "presentation/sound_id.h"

namespace kestra::engine {
class AudioSource;
class AudioClip;
}  // namespace kestra::engine

namespace kestra {

class AudioManager : public engine::Component {
    KESTRA_COMPONENT(AudioManager)
    KESTRA_FIELDS(sourceMusic, sourceSound, sourceNature, audioClips)
  public:
    static AudioManager* instance;
    // The first seconds after start are silent while the game settles.
    static constexpr double kSilentStart = 3.0;

    engine::AudioSource* sourceMusic = nullptr;
    engine::AudioSource* sourceSound = nullptr;
    engine::AudioSource* sourceNature = nullptr;
    // A sound id is an index into this table; the clips live for the whole run.
    std::vector<const engine::AudioClip*> audioClips;

    // Plays clip `id` once on the effects source at the Sound setting.
    void PlaySound(SoundId id);
    // One id of the list, uniformly at random, played like PlaySound.
    void PlayRandomSound(const std::vector<SoundId>& listRdSound);
    void StopSound();
    void OnChangeVolumeMusic();
    void OnChangeVolumeSound();
    void PauseAllSound();
    void ContinueAllSound();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    const engine::AudioClip* Clip(int id) const;
    // Plays one of the two nature clips and returns how long to wait for the next.
    double PlayNature();

    engine::Disposable unmuteTimer_;
    engine::Disposable ambience_;
};

}  // namespace kestra
