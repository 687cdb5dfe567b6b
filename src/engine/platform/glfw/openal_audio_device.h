// The desktop sound device: streams the mixer's stereo output to OpenAL in small buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"

namespace kestra::engine::glfw {

class OpenAlAudioDevice : public AudioDevice {
  public:
    static constexpr int kSampleRate = 44100;
    // About 23 ms a buffer; at most this many queued bounds the delay to about 0.1 s.
    static constexpr int kBufferFrames = 1024;
    static constexpr int kBufferCount = 5;

    // Opens the default output. Null (after one log line) when there is none: the game then
    // runs silent.
    static std::unique_ptr<OpenAlAudioDevice> Open();
    ~OpenAlAudioDevice() override;

    const char* name() const override { return "openal"; }
    int sampleRate() const override { return kSampleRate; }
    bool wantsSamples() const override { return true; }
    void Submit(const float* stereo, int frames) override;

  private:
    OpenAlAudioDevice() = default;
    void Flush();

    void* device_ = nullptr;
    void* context_ = nullptr;
    unsigned source_ = 0;
    unsigned buffers_[kBufferCount] = {};
    std::vector<unsigned> free_;
    std::vector<int16_t> pending_;
};

}  // namespace kestra::engine::glfw
