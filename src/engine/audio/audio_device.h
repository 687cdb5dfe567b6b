// Where mixed sound goes: the platform picks a device (silent in tests and headless runs).
#pragma once

namespace kestra::engine {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    virtual int sampleRate() const = 0;
    // False for a device that throws sound away: the mixer then only advances playback.
    virtual bool wantsSamples() const = 0;
    // Interleaved stereo floats in -1..1, `frames` frames.
    virtual void Submit(const float* stereo, int frames) = 0;
};

// Plays nothing; counts what it was asked to play so runs can check that time went by.
class SilentAudioDevice : public AudioDevice {
  public:
    const char* name() const override { return "silent"; }
    int sampleRate() const override { return 44100; }
    bool wantsSamples() const override { return false; }
    void Submit(const float* /*stereo*/, int frames) override { submittedFrames_ += frames; }
    long submittedFrames() const { return submittedFrames_; }

  private:
    long submittedFrames_ = 0;
};

// The device the platform set before running (the silent one when it set none). The platform
// keeps ownership and clears it before the device goes away.
AudioDevice& CurrentAudioDevice();
void SetAudioDevice(AudioDevice* device);

}  // namespace kestra::engine
