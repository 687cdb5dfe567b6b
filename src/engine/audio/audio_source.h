// A sound emitter on a scene object: a main clip (optionally looping) and overlapping one-shots.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/component.h"

namespace kestra::engine {

class AudioSource : public Component {
    KESTRA_COMPONENT(AudioSource)
    KESTRA_FIELDS(clip, volume, mute, loop, playOnAwake)
  public:
    // --- designer settings ---------------------------------------------------------------
    AudioClipRef clip;
    float volume = 1;
    // A muted source keeps playing silently, so unmuting resumes mid-clip.
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;

    AudioSource() = default;
    ~AudioSource() override;

    // Starts `clip` from its beginning (restarting it if it plays). Hidden or disabled sources
    // do not play, as on a device.
    void Play();
    // Plays `clip` once at `volumeScale` on top of whatever plays; it ends by itself.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
    // For clip tables that hold plain pointers: the clip must outlive its playback (the game's
    // clip table lives for the whole run).
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
    // Stops the main clip and every one-shot.
    void Stop();

    // The main clip or any one-shot is sounding (muted ones count: they still advance).
    bool isPlaying() const { return !voices_.empty(); }
    // Seconds into the main clip (0 when it does not play).
    float time() const;
    int oneShotCount() const;
    // Loudness before the listener's volume: volume, or 0 when muted.
    float effectiveVolume() const { return mute ? 0.0f : volume; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioMixer;

    struct Voice {
        AudioClipRef clip;
        double position = 0;  // in the clip's samples
        float scale = 1;
        bool main = false;
    };

    std::vector<Voice> voices_;
    bool registered_ = false;
};

}  // namespace kestra::engine
