/*
 * Keeps the list of voices one source is sounding, with at most one main voice beside the
 * one-shots. Playing appends a voice at position 0 and then records it with the mixer, which a
 * source joins in OnEnable and leaves in OnDisable. Both play calls refuse a source that is not
 * active and enabled, so such a source gains no voices.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_mixer.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"

namespace kestra::engine {

AudioSource::~AudioSource() {
    if (!registered_) return;
    // Find, unlike Get, does not create a mixer, so a source destroyed late cannot bring one back.
    if (AudioMixer* mixer = AudioMixer::Find()) mixer->Unregister(*this);
}

void AudioSource::OnEnable() {
    AudioMixer::Get().Register(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // A hidden source falls silent and forgets where it was, as on a device.
    voices_.clear();
    if (AudioMixer* mixer = AudioMixer::Find()) mixer->Unregister(*this);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on \"" + gameObject().name() +
                          "\": cannot play while hidden or disabled");
        return;
    }
    if (!clip) return;
    // Dropping the old main voice first keeps a restart from doubling the clip and leaves time() a
    // single main voice to find; one-shots play on.
    for (size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].main) {
            voices_.erase(voices_.begin() + static_cast<long>(i));
            break;
        }
    }
    // The voice holds its own reference, so assigning another clip later does not change what is
    // already sounding.
    voices_.push_back(Voice{clip, 0, 1, true});
    AudioMixer::Get().RecordPlay(*this, clip->name(), false, 1);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot) {
        Debug::LogWarning("AudioSource on \"" + gameObject().name() +
                          "\": PlayOneShot was given no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on \"" + gameObject().name() +
                          "\": cannot play while hidden or disabled");
        return;
    }
    voices_.push_back(Voice{oneShot, 0, volumeScale, false});
    AudioMixer::Get().RecordPlay(*this, oneShot->name(), true, volumeScale);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    // A null pointer becomes an empty reference, which the other overload warns about and ignores.
    PlayOneShot(BorrowClip(oneShot), volumeScale);
}

void AudioSource::Stop() {
    voices_.clear();
}

float AudioSource::time() const {
    for (const Voice& v : voices_) {
        // Samples divided by samples per second: position 22050 at 44100 Hz gives 0.5.
        if (v.main) return static_cast<float>(v.position / v.clip->sampleRate());
    }
    return 0;
}

int AudioSource::oneShotCount() const {
    int n = 0;
    for (const Voice& v : voices_) {
        if (!v.main) ++n;
    }
    return n;
}

}  // namespace kestra::engine
