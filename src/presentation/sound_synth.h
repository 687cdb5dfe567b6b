// The game's sounds, synthesized at start from envelopes, oscillators and noise (no audio files).
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "presentation/sound_id.h"

namespace kestra {

class SoundSynth {
  public:
    static constexpr int kSampleRate = 22050;
    // Sound ids run 0..kClipCount-1; ids the game never plays are short silences.
    static constexpr int kClipCount = kSoundIdCount;

    SoundSynth() = delete;

    // The clip table by sound id, made on first use and kept for the whole run.
    static const std::vector<engine::AudioClipRef>& GameClips();
    // The background tune, looped by the music source.
    static const engine::AudioClipRef& MusicClip();

    // A fresh copy of one sound (the same samples every time).
    static engine::AudioClipRef Make(int id);
    static engine::AudioClipRef MakeMusic();
    // Whether the game plays this id (the others are silences).
    static bool IsUsed(int id);
};

}  // namespace kestra
