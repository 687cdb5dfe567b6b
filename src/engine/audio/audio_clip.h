// A sound held in memory as mono PCM samples (the game synthesizes its clips at start).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kestra::engine {

class AudioClip {
  public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    // Clips are shared: a source and the clip table may both hold one.
    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples,
                                                   int sampleRate);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    int sampleCount() const { return static_cast<int>(samples_.size()); }
    // Seconds.
    float length() const { return length_; }

  private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    float length_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// A reference that does not own the clip, for clips kept alive elsewhere for the whole run.
inline AudioClipRef BorrowClip(const AudioClip* clip) {
    return clip == nullptr ? AudioClipRef() : AudioClipRef(AudioClipRef(), clip);
}

}  // namespace kestra::engine
