/*
 * Builds a clip from its name, samples and rate, replacing a zero or negative rate before anything
 * divides by it.
 */
#include "engine/audio/audio_clip.h"

#include "engine/debug_log.h"

namespace kestra::engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {
    if (sampleRate_ <= 0) {
        Debug::LogWarning("AudioClip \"" + name_ + "\": sample rate must be positive; using 44100");
        sampleRate_ = 44100;
    }
    // Must follow the rate check above; 22050 samples at 44100 give 0.5 seconds, and an empty clip
    // gives 0.
    length_ = static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_);
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples,
                                                   int sampleRate) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate);
}

}  // namespace kestra::engine
