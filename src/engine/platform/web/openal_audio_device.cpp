/*
 * Turns the mixer's float stereo frames into 16-bit buffers and streams them through one OpenAL
 * source. Submit first takes back the buffers the source has played, then drops or converts the
 * new frames, queues them and starts the source if it is not playing. It does nothing until Start
 * has succeeded; Stop undoes Start and runs from the destructor. Between calls a buffer sits
 * either in queued_ or in freeBuffers_, and queuedFrames_ is the sum of the frame counts in
 * queued_.
 */
#include "engine/platform/web/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "engine/debug_log.h"

namespace kestra::engine::web {
namespace {

// Enough to ride over a late frame, short enough that a tap still sounds at once.
constexpr int kMaxQueuedFrames = OpenAlAudioDevice::kSampleRate / 4;
// Silence put ahead of the first samples (and after a gap), so the stream starts with slack.
constexpr int kLeadFrames = OpenAlAudioDevice::kSampleRate / 20;

}  // namespace

OpenAlAudioDevice::~OpenAlAudioDevice() {
    Stop();
}

bool OpenAlAudioDevice::Start() {
    if (started_) return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        Debug::LogWarning("OpenAlAudioDevice: the browser gives no sound device; playing silent");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Either failure gives back what was opened and leaves started_ false, so a later Start tries
    // again from the beginning.
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        Debug::LogWarning("OpenAlAudioDevice: no sound context; playing silent");
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    context_ = context;
    ALuint source = 0;
    alGenSources(1, &source);
    source_ = source;
    started_ = true;
    Debug::Log("OpenAlAudioDevice: sound started");
    return true;
}

void OpenAlAudioDevice::Stop() {
    if (!started_) return;
    started_ = false;
    ALuint source = source_;
    alSourceStop(source);
    // Detaches the whole queue from the source; OpenAL refuses to delete a buffer that is still
    // attached.
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    for (const auto& [buffer, frames] : queued_)
        freeBuffers_.push_back(buffer);
    queued_.clear();
    queuedFrames_ = 0;
    if (!freeBuffers_.empty())
        alDeleteBuffers(static_cast<ALsizei>(freeBuffers_.size()), freeBuffers_.data());
    freeBuffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = nullptr;
    device_ = nullptr;
}

void OpenAlAudioDevice::Reclaim() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !queued_.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        // Buffers finish in the order they were queued.
        queuedFrames_ -= queued_.front().second;
        queued_.pop_front();
        freeBuffers_.push_back(buffer);
    }
}

void OpenAlAudioDevice::Queue(const short* samples, int frames) {
    ALuint buffer = 0;
    if (freeBuffers_.empty()) {
        alGenBuffers(1, &buffer);
    } else {
        buffer = freeBuffers_.back();
        freeBuffers_.pop_back();
    }
    // The size is in bytes: 735 frames of two 2-byte samples make 2940. OpenAL copies the samples,
    // so Submit can refill pcm_ right after queuing the silence.
    alBufferData(buffer, AL_FORMAT_STEREO16, samples,
                 static_cast<ALsizei>(frames * 2 * static_cast<int>(sizeof(short))), kSampleRate);
    alSourceQueueBuffers(source_, 1, &buffer);
    queued_.emplace_back(buffer, frames);
    queuedFrames_ += frames;
}

void OpenAlAudioDevice::Submit(const float* stereo, int frames) {
    if (!started_ || stereo == nullptr || frames <= 0) return;
    Reclaim();
    // The limit is 11025 frames: with 10500 waiting, a batch of 735 is dropped whole.
    if (queuedFrames_ + frames > kMaxQueuedFrames) return;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    const bool restart = state != AL_PLAYING;
    if (restart && queuedFrames_ == 0) {
        pcm_.assign(static_cast<size_t>(kLeadFrames) * 2, 0);
        Queue(pcm_.data(), kLeadFrames);
    }
    pcm_.resize(static_cast<size_t>(frames) * 2);
    for (size_t i = 0; i < pcm_.size(); ++i) {
        // Clamped first, as a sum beyond full scale would not fit a short: 1.5 becomes 32767, -1.0
        // becomes -32767.
        const float s = std::clamp(stereo[i], -1.0f, 1.0f);
        pcm_[i] = static_cast<short>(std::lround(s * 32767.0f));
    }
    Queue(pcm_.data(), frames);
    // A source that ran dry has stopped and does not resume by itself when buffers are added.
    if (restart) alSourcePlay(source_);
}

}  // namespace kestra::engine::web
