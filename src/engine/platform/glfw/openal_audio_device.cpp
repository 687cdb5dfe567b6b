/*
 * Plays stereo float audio by converting it to 16-bit samples and cycling a fixed set of OpenAL
 * buffers through one source. Submit gathers samples in pending_ and calls Flush whenever a full
 * buffer is ready. Flush takes back played buffers, then fills and queues one. A buffer is either
 * listed in free_ or queued on the source, which caps the delay.
 */
#include "engine/platform/glfw/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "engine/debug_log.h"

namespace kestra::engine::glfw {

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        Debug::Log("audio: no sound device could be opened, playing silent");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Debug::Log("audio: the sound device would not start, playing silent");
        return nullptr;
    }
    std::unique_ptr<OpenAlAudioDevice> d(new OpenAlAudioDevice());
    // Ownership passes to the object before the stream is set up, so the failure return below
    // releases both handles through the destructor.
    d->device_ = device;
    d->context_ = context;
    alGenSources(1, &d->source_);
    alGenBuffers(kBufferCount, d->buffers_);
    if (alGetError() != AL_NO_ERROR) {
        Debug::Log("audio: the sound device has no room for a stream, playing silent");
        return nullptr;
    }
    d->free_.assign(d->buffers_, d->buffers_ + kBufferCount);
    d->pending_.reserve(kBufferFrames * 2);
    return d;
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    if (context_ != nullptr) {
        // A buffer still attached to a source cannot be deleted, so the source is stopped and
        // emptied first.
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        alDeleteBuffers(kBufferCount, buffers_);
        // A context must not be current when it is destroyed, and the device can close only after
        // its context is gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_ != nullptr) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void OpenAlAudioDevice::Submit(const float* stereo, int frames) {
    if (stereo == nullptr || frames <= 0) return;
    for (int i = 0; i < frames * 2; ++i) {
        // Clamping keeps loud samples from overflowing 16 bits: 1.5 becomes 1.0 and then 32767.
        const float s = std::clamp(stereo[i], -1.0f, 1.0f);
        pending_.push_back(static_cast<int16_t>(std::lround(s * 32767.0f)));
        // A remainder waits for the next call: 1500 frames flush one buffer of 1024 and leave 476
        // pending.
        if (pending_.size() >= static_cast<size_t>(kBufferFrames) * 2) Flush();
    }
}

void OpenAlAudioDevice::Flush() {
    // Played buffers are reclaimed first, so the check for a free one sees the current state.
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        free_.push_back(b);
    }
    if (free_.empty()) {
        // Playback is behind by the whole queue: drop this slice rather than grow the delay.
        pending_.clear();
        return;
    }
    const ALuint b = free_.back();
    free_.pop_back();
    // OpenAL copies the samples, so pending_ can be cleared and reused straight after.
    alBufferData(b, AL_FORMAT_STEREO16, pending_.data(),
                 static_cast<ALsizei>(pending_.size() * sizeof(int16_t)), kSampleRate);
    alSourceQueueBuffers(source_, 1, &b);
    pending_.clear();
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // Starts the stream, and restarts it after an underrun (a long frame).
    if (state != AL_PLAYING) alSourcePlay(source_);
}

}  // namespace kestra::engine::glfw
