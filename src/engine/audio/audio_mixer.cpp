/*
 * Turns game time into playback. Sources add themselves to the current runtime's mixer, and once a
 * frame the elapsed time becomes a whole number of output frames that moves every voice forward.
 * Voices are resampled and summed into a stereo buffer for the device, or merely moved on when the
 * device wants no samples. Starts are logged separately, with the loudness settings of that
 * moment. The mixer holds plain pointers to sources, so each must unregister before it goes away.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"

namespace kestra::engine {
namespace {

AudioDevice* g_device = nullptr;

}  // namespace

AudioDevice& CurrentAudioDevice() {
    if (g_device == nullptr) {
        static SilentAudioDevice silent;
        return silent;
    }
    return *g_device;
}

void SetAudioDevice(AudioDevice* device) {
    g_device = device;
}

float AudioListener::volume() {
    return AudioMixer::Get().listenerVolume();
}

void AudioListener::SetVolume(float volume) {
    AudioMixer::Get().SetListenerVolume(volume);
}

AudioMixer& AudioMixer::Get() {
    Runtime& rt = Runtime::Current();
    if (AudioMixer* mixer = rt.GetSystem<AudioMixer>()) return *mixer;
    return rt.AddSystem<AudioMixer>();
}

AudioMixer* AudioMixer::Find() {
    if (!Runtime::HasCurrent()) return nullptr;
    return Runtime::Current().GetSystem<AudioMixer>();
}

AudioMixer::~AudioMixer() {
    // Sources may outlive the mixer; clearing their flags stops their destructors from looking for
    // a mixer to leave.
    for (AudioSource* s : sources_)
        s->registered_ = false;
}

void AudioMixer::SetListenerVolume(float v) {
    listenerVolume_ = std::clamp(v, 0.0f, 1.0f);
}

// The flag on the source keeps it in the list once, so it is never mixed twice.
void AudioMixer::Register(AudioSource& source) {
    if (source.registered_) return;
    source.registered_ = true;
    sources_.push_back(&source);
}

void AudioMixer::Unregister(AudioSource& source) {
    if (!source.registered_) return;
    source.registered_ = false;
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

void AudioMixer::RecordPlay(AudioSource& source, const std::string& clipName, bool oneShot,
                            float scale) {
    // Dropping the oldest record caps the log, so lookups and counts by clip name cover only the
    // latest 1024 starts.
    if (log_.size() >= kLogLimit) log_.pop_front();
    AudioPlayRecord r;
    const Runtime& rt = Runtime::Current();
    r.frame = rt.frameCount();
    r.time = rt.time();
    r.source = &source;
    r.sourceObject = source.gameObject().name();
    r.clipName = clipName;
    r.oneShot = oneShot;
    r.volumeScale = scale;
    r.sourceVolume = source.volume;
    r.muted = source.mute;
    r.listenerVolume = listenerVolume_;
    log_.push_back(std::move(r));
}

// Searches from the newest record back. The pointer aims into the log and dies when that record is
// dropped or the log is cleared.
const AudioPlayRecord* AudioMixer::LastPlayed(const std::string& clipName) const {
    for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
        if (it->clipName == clipName) return &*it;
    }
    return nullptr;
}

int AudioMixer::PlayCount(const std::string& clipName) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                          [&](const auto& r) { return r.clipName == clipName; }));
}

void AudioMixer::AfterLateUpdate(float dt) {
    AudioDevice& device = CurrentAudioDevice();
    const int rate = device.sampleRate();
    // Whole frames per game frame; the remainder carries so playback never drifts from time.
    frameCarry_ += static_cast<double>(dt) * rate;
    // At 44100, a dt of 0.0001 makes about 4.41: 4 frames are played and 0.41 waits for the next
    // call.
    const int frames = static_cast<int>(frameCarry_);
    frameCarry_ -= frames;
    if (frames <= 0) return;
    if (!device.wantsSamples()) {
        Process(nullptr, frames, rate);
        device.Submit(nullptr, frames);
        return;
    }
    // Two floats per frame, zeroed because Process adds to what the buffer already holds.
    buffer_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    Process(buffer_.data(), frames, rate);
    device.Submit(buffer_.data(), frames);
}

void AudioMixer::Mix(float* out, int frames, int sampleRate) {
    if (frames <= 0 || sampleRate <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    Process(out, frames, sampleRate);
}

// Rounds to the nearest frame and leaves the carried remainder alone; the device is not told.
void AudioMixer::Advance(double seconds) {
    const int rate = CurrentAudioDevice().sampleRate();
    const int frames = static_cast<int>(std::lround(seconds * rate));
    if (frames > 0) Process(nullptr, frames, rate);
}

void AudioMixer::Process(float* out, int frames, int sampleRate) {
    for (AudioSource* source : sources_) {
        auto& voices = source->voices_;
        const float sourceGain = source->effectiveVolume() * listenerVolume_;
        for (auto& v : voices) {
            const double count = v.clip->sampleCount();
            // Clip samples per output frame: a 22050 clip on a 44100 device moves 0.5 each frame.
            const double step = static_cast<double>(v.clip->sampleRate()) / sampleRate;
            // Only the main voice can loop. The setting is read on each pass, so clearing it lets
            // the current round finish.
            const bool loops = v.main && source->loop && count > 0;
            if (out == nullptr || sourceGain * v.scale == 0.0f) {
                // Silent (device, mute or volume): only time moves.
                v.position += step * frames;
                if (loops) v.position = std::fmod(v.position, count);
                continue;
            }
            const float gain = sourceGain * v.scale;
            const std::vector<float>& s = v.clip->samples();
            for (int f = 0; f < frames; ++f) {
                // Checked before reading a sample, which also keeps an empty clip from being
                // indexed.
                if (v.position >= count) {
                    if (!loops) break;
                    v.position = std::fmod(v.position, count);
                }
                const size_t i = static_cast<size_t>(v.position);
                const double frac = v.position - static_cast<double>(i);
                const float a = s[i];
                // Blends towards the next sample; the last one leads into the first when looping,
                // otherwise into silence. With a = 0.2, b = 0.6 and frac = 0.25 the result is 0.3
                // before gain.
                const float b = i + 1 < s.size() ? s[i + 1] : (loops ? s[0] : 0.0f);
                const float sample = static_cast<float>(a + (b - a) * frac) * gain;
                out[2 * f] += sample;
                out[2 * f + 1] += sample;
                v.position += step;
            }
            // A looping voice that ends exactly on the clip's end must wrap here, or the removal
            // below would drop it.
            if (loops && v.position >= count) v.position = std::fmod(v.position, count);
        }
        voices.erase(
            std::remove_if(voices.begin(), voices.end(),
                           [](const auto& v) { return v.position >= v.clip->sampleCount(); }),
            voices.end());
    }
    if (out != nullptr) {
        // Limits the sum only after all sources are in: 0.8 + 0.7 becomes 1.
        for (int i = 0; i < frames * 2; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

}  // namespace kestra::engine
