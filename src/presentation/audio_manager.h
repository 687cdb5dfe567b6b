// The sound manager: every game sound by number, the nature ambience and the volume settings.
#pragma once

#include <vector>

#include "engine/component.h"

namespace kestra::engine {
class AudioSource;
class AudioClip;
}  // namespace kestra::engine

namespace kestra {

class AudioManager : public engine::Component {
    KESTRA_COMPONENT(AudioManager)
  public:
    static AudioManager* instance;

    engine::AudioSource* sourceMusic = nullptr;
    engine::AudioSource* sourceSound = nullptr;
    engine::AudioSource* sourceNature = nullptr;
    // A sound id is an index into this table.
    std::vector<const engine::AudioClip*> audioClips;

    void PlaySound(int id);
    void PlayRandomSound(const std::vector<int>& listRdSound);
    void StopSound();
    void OnChangeVolumeMusic();
    void OnChangeVolumeSound();
    void PauseAllSound();
    void ContinueAllSound();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace kestra
