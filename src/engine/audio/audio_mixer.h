// The loop's audio stage: advances every playing source by game time and mixes them for the
// platform's device; keeps a log of what was started for tests and scripted runs.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace kestra::engine {

class AudioSource;
class AudioDevice;

// One Play or PlayOneShot as it was asked, with the loudness it started at.
struct AudioPlayRecord {
    long frame = 0;
    double time = 0;
    AudioSource* source = nullptr;  // may be gone by the time a test reads it
    std::string sourceObject;       // the source's object name
    std::string clipName;
    bool oneShot = false;
    float volumeScale = 1;  // the one-shot's scale (1 for Play)
    float sourceVolume = 1;
    bool muted = false;
    float listenerVolume = 1;
    // What reaches the speaker: scale × source volume × listener volume, 0 when muted.
    float heardVolume() const { return muted ? 0.0f : volumeScale * sourceVolume * listenerVolume; }
};

class AudioMixer : public System {
  public:
    static constexpr size_t kLogLimit = 1024;

    // The current runtime's audio stage, added to it the first time anything asks.
    static AudioMixer& Get();
    static AudioMixer* Find();

    ~AudioMixer() override;

    // After LateUpdate: the frame's game time is pushed to the device (or only counted
    // against the playback positions when the device is silent).
    void AfterLateUpdate(float dt) override;

    // Mixes every playing source into `out` (interleaved stereo, `frames` frames at
    // `sampleRate`) and advances their playback by frames / sampleRate seconds.
    void Mix(float* out, int frames, int sampleRate);
    // Advances playback by `seconds` without producing sound.
    void Advance(double seconds);

    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float v);

    const std::deque<AudioPlayRecord>& playLog() const { return log_; }
    void ClearLog() { log_.clear(); }
    // Last record of a clip by name, or null.
    const AudioPlayRecord* LastPlayed(const std::string& clipName) const;
    int PlayCount(const std::string& clipName) const;

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void RecordPlay(AudioSource& source, const std::string& clipName, bool oneShot, float scale);

  private:
    void Process(float* out, int frames, int sampleRate);

    std::vector<AudioSource*> sources_;
    std::deque<AudioPlayRecord> log_;
    std::vector<float> buffer_;
    float listenerVolume_ = 1;
    double frameCarry_ = 0;
};

}  // namespace kestra::engine
