// Sound in the browser: the mixer's samples streamed through emscripten's OpenAL (Web Audio).
#pragma once

#include <deque>
#include <vector>

#include "engine/audio/audio_device.h"

namespace kestra::engine::web {

// Silent until Start, which browsers only allow from inside a touch, click or key press; from
// then on every frame's mix is queued on one streaming source. The queue is kept short: a
// frame that comes while a quarter second is still waiting is dropped rather than heard late.
class OpenAlAudioDevice final : public AudioDevice {
  public:
    static constexpr int kSampleRate = 44100;

    OpenAlAudioDevice() = default;
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    // Opens the device and the stream; false (and logged) when the browser gives no sound.
    bool Start();
    bool started() const { return started_; }

    const char* name() const override { return "openal"; }
    int sampleRate() const override { return kSampleRate; }
    bool wantsSamples() const override { return started_; }
    void Submit(const float* stereo, int frames) override;

  private:
    void Reclaim();
    void Queue(const short* samples, int frames);
    void Stop();

    bool started_ = false;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    unsigned source_ = 0;
    std::vector<unsigned> freeBuffers_;
    std::deque<std::pair<unsigned, int>> queued_;  // buffer, frames
    int queuedFrames_ = 0;
    std::vector<short> pcm_;
};

}  // namespace kestra::engine::web
