#include "presentation/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

namespace kestra {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(SoundSynth::kSampleRate);

using Buffer = std::vector<float>;

// Lengths are cut down to whole samples: 0.05 s is 1102.5 of them and becomes 1102. The floor of
// one sample keeps a zero or negative length from yielding an empty buffer.
Buffer Silence(float seconds) {
    return Buffer(static_cast<size_t>(std::max(1.0f, seconds * kRate)), 0.0f);
}

// A private noise source, so making sounds never moves the game's random numbers.
class Noise {
  public:
    // Xorshift maps zero to zero, so a zero seed would freeze the output at -1; a fixed nonzero
    // constant replaces it.
    explicit Noise(uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    // -1..1
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }
    // 0..1
    float Unit() { return (Next() + 1.0f) * 0.5f; }

  private:
    uint32_t state_;
};

// One-pole low-pass: coefficient from a cut-off in hertz.
class LowPass {
  public:
    explicit LowPass(float cutoff) { Set(cutoff); }
    // A 900 Hz cut-off gives a_ of about 0.23, so each step covers 23% of the gap to the input; a
    // higher cut-off moves a_ towards 1 and lets more through.
    void Set(float cutoff) { a_ = 1.0f - std::exp(-2.0f * kPi * cutoff / kRate); }
    float Step(float x) {
        y_ += a_ * (x - y_);
        return y_;
    }

  private:
    float a_ = 1;
    float y_ = 0;
};

// Band of noise: the difference of two low-passes.
class BandPass {
  public:
    BandPass(float low, float high) : lo_(low), hi_(high) {}
    // Both filters keep history, so each must be stepped once per sample with the same input. What
    // both let through cancels out, so `low` has to be the smaller cut-off.
    float Step(float x) { return hi_.Step(x) - lo_.Step(x); }

  private:
    LowPass lo_;
    LowPass hi_;
};

// Percussive envelope: linear attack, exponential decay over the rest.
float Perc(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    // The decay is a time constant: `decay` seconds after the peak the level is 1/e, about 0.37,
    // and after five of them it is under 0.01.
    return std::exp(-(t - attack) / decay);
}

// Fades of `edge` seconds at both ends, so a clip never starts or stops with a click.
float Edges(float t, float length, float edge) {
    // With a 0.004 s edge, t = 0.002 gives 0.5 and the middle gives 1. Clamping matters past the
    // end, where length - t is negative and would flip the sign of the sample.
    return std::clamp(std::min(t, length - t) / edge, 0.0f, 1.0f);
}

// Adds a tone whose frequency glides from f0 to f1, with a percussive envelope and optional
// harmonics (weights of the 2nd, 3rd... partials).
void AddTone(Buffer& b, float start, float length, float f0, float f1, float gain, float attack,
             float decay, const std::vector<float>& harmonics = {}, float vibratoHz = 0,
             float vibratoDepth = 0) {
    const int first = static_cast<int>(start * kRate);
    const int count = static_cast<int>(length * kRate);
    float phase = 0;
    for (int i = 0; i < count; ++i) {
        const int at = first + i;
        // Samples outside the buffer are dropped, so a tone may outlast its clip; some bells do so
        // with their long tails.
        if (at < 0 || at >= static_cast<int>(b.size())) continue;
        const float t = static_cast<float>(i) / kRate;
        const float u = t / length;
        // The glide is geometric, equal musical steps in equal times: 340 to 780 Hz passes about
        // 515 Hz halfway. Both frequencies must be above zero.
        float f = f0 * std::pow(f1 / f0, u);
        if (vibratoHz > 0) f *= 1.0f + vibratoDepth * std::sin(2 * kPi * vibratoHz * t);
        // Phase is summed sample by sample because the frequency changes: taking sin(2 * pi * f *
        // t) with the current f would make the wave jump during a glide or vibrato.
        phase += 2 * kPi * f / kRate;
        float v = std::sin(phase);
        for (size_t h = 0; h < harmonics.size(); ++h) {
            // Index 0 is the 2nd partial, hence h + 2. Multiplying the shared phase keeps the
            // partials locked to the fundamental through glides.
            v += harmonics[h] * std::sin(phase * static_cast<float>(h + 2));
        }
        b[static_cast<size_t>(at)] += gain * v * Perc(t, attack, decay) * Edges(t, length, 0.004f);
    }
}

// A bell: partials at inharmonic ratios, the higher ones dying faster.
void AddBell(Buffer& b, float start, float freq, float gain, float decay) {
    const float ratios[] = {1.0f, 2.76f, 5.4f, 8.93f};
    const float weights[] = {1.0f, 0.45f, 0.22f, 0.1f};
    for (int k = 0; k < 4; ++k) {
        // Each partial lasts five of its own decay times, by which point about 0.7% is left. With
        // decay 0.25 the first runs 1.25 s and the fourth 0.31 s.
        const float len = decay * 5 / static_cast<float>(k + 1);
        AddTone(b, start, len, freq * ratios[k], freq * ratios[k], gain * weights[k], 0.002f,
                decay / static_cast<float>(k + 1));
    }
}

// A burst of filtered noise.
void AddNoise(Buffer& b, float start, float length, float low, float high, float gain, float attack,
              float decay, uint32_t seed) {
    // Generator and filter start afresh for each burst, so the same arguments repeat it exactly.
    // Layered bursts need different seeds, or they would add the same noise twice.
    Noise noise(seed);
    BandPass band(low, high);
    const int first = static_cast<int>(start * kRate);
    const int count = static_cast<int>(length * kRate);
    for (int i = 0; i < count; ++i) {
        const int at = first + i;
        if (at < 0 || at >= static_cast<int>(b.size())) continue;
        const float t = static_cast<float>(i) / kRate;
        b[static_cast<size_t>(at)] +=
            gain * band.Step(noise.Next()) * Perc(t, attack, decay) * Edges(t, length, 0.004f);
    }
}

// A bird's chirp: a fast upward sweep with a trill.
void AddChirp(Buffer& b, float start, float f0, float f1, float length, float gain) {
    // The sweep falls when f1 is below f0, as in the two-note calls. The 38 Hz vibrato is the
    // trill, swinging the pitch by 4% each way.
    AddTone(b, start, length, f0, f1, gain, 0.01f, length * 0.6f, {0.15f}, 38.0f, 0.04f);
}

// Wind in the grass: low-passed noise that swells slowly; the ends are left quiet so the loop
// joins smoothly.
void AddBreeze(Buffer& b, float gain, float swellHz, uint32_t seed) {
    Noise noise(seed);
    LowPass lp1(380), lp2(900);
    const float length = static_cast<float>(b.size()) / kRate;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The -pi/2 starts the swell at its lowest, 0.55 - 0.45 = 0.1. At 0.25 Hz it peaks at 1.0
        // after 2 s and is back at 0.1 after 4 s.
        const float swell = 0.55f + 0.45f * std::sin(2 * kPi * swellHz * t - kPi / 2);
        const float n = lp2.Step(lp1.Step(noise.Next()));
        // A 6 s clip at 0.25 Hz ends on a swell peak, so the 0.4 s fade is what brings the join
        // down to silence.
        b[i] += gain * n * swell * Edges(t, length, 0.4f);
    }
}

// Peak at `peak`, so every clip sits comfortably inside -1..1.
Buffer Normalized(Buffer b, float peak = 0.8f) {
    float most = 0;
    for (float v : b)
        most = std::max(most, std::fabs(v));
    // Near-silent input is returned as it is, since dividing by a peak of almost zero would blow
    // it up. Otherwise quiet and loud mixes both move to `peak`: a highest sample of 1.6 with peak
    // 0.8 halves everything.
    if (most > 1e-6f) {
        for (float& v : b)
            v *= peak / most;
    }
    return b;
}

// Equal temperament: 12 steps double the frequency. C5 = 3 gives about 523 Hz, A5 = 12 gives 880,
// and negative steps go below 440.
float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

// Semitones from A4 of the notes used below.
constexpr int C5 = 3, D5 = 5, E5 = 7, G5 = 10, A5 = 12, B5 = 14, C6 = 15, D6 = 17, E6 = 19;

Buffer Ambience(int variant) {
    const float length = variant == 0 ? 6.0f : 5.0f;
    Buffer b = Silence(length);
    AddBreeze(b, 6.0f, variant == 0 ? 0.25f : 0.4f, variant == 0 ? 11u : 23u);
    if (variant == 0) {
        // A songbird: little runs of rising chirps.
        const float calls[] = {0.6f, 0.75f, 0.9f, 2.4f, 2.52f, 4.1f, 4.25f, 4.4f, 4.55f};
        for (size_t i = 0; i < std::size(calls); ++i) {
            // The pitch cycles through 2600, 2900 and 3200 Hz, so the first three calls climb as
            // one run.
            const float f = 2600.0f + 300.0f * static_cast<float>(i % 3);
            AddChirp(b, calls[i], f, f * 1.45f, 0.09f, 0.12f);
        }
    } else {
        // A second kind of bird: two-note falling calls, and a far one answering.
        const float calls[] = {0.8f, 2.3f, 3.7f};
        for (float at : calls) {
            AddChirp(b, at, 3400, 2500, 0.16f, 0.12f);
            AddChirp(b, at + 0.22f, 3000, 2100, 0.18f, 0.1f);
        }
        AddChirp(b, 1.6f, 2200, 3100, 0.12f, 0.05f);
        AddChirp(b, 3.1f, 2300, 3300, 0.12f, 0.05f);
    }
    return Normalized(b, 0.6f);
}

Buffer Rustle(float length, float low, float high, uint32_t seed) {
    Buffer b = Silence(length);
    // A few overlapping brushes of leaves.
    AddNoise(b, 0.0f, length, low, high, 1.0f, 0.03f, length * 0.35f, seed);
    // The second brush starts 30% in and ends with the clip. Its shifted band and its own seed
    // keep it from being an echo of the first.
    AddNoise(b, length * 0.3f, length * 0.7f, low * 1.3f, high * 1.2f, 0.7f, 0.02f, length * 0.25f,
             seed + 7);
    return Normalized(b, 0.55f);
}

Buffer Moo(float base, float length, float rise) {
    Buffer b = Silence(length);
    Noise breath(base > 120 ? 5u : 9u);
    LowPass lp(900);
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // For base 115 and rise 0.18 the pitch peaks near 131 Hz at u = 0.36. From u = 0.71 the
        // sine is spent and only the -0.12 * u fall remains, ending at 0.88 * 115, about 101 Hz.
        const float u = t / length;
        // Up at the start of the call, down at its end.
        const float contour = 1.0f + rise * std::sin(kPi * std::min(1.0f, u * 1.4f)) - 0.12f * u;
        phase += 2 * kPi * base * contour / kRate;
        float v = 0;
        const float weights[] = {1.0f, 0.7f, 0.5f, 0.35f, 0.22f, 0.12f};
        for (int h = 0; h < 6; ++h)
            v += weights[h] * std::sin(phase * static_cast<float>(h + 1));
        v += 0.15f * breath.Next();
        // Fades in over 0.12 s and out over the last 0.25 s. It is applied after the filter, so
        // the filter's lag cannot smear the fades.
        const float env = std::min(1.0f, t / 0.12f) * std::min(1.0f, (length - t) / 0.25f);
        b[i] = lp.Step(v) * std::max(0.0f, env);
    }
    return Normalized(b, 0.7f);
}

Buffer Synthesize(SoundId id) {
    switch (id) {
        case SoundId::AmbienceBirds:
            return Ambience(0);
        case SoundId::AmbienceBreeze:
            return Ambience(1);
        case SoundId::Tap: {  // tap
            Buffer b = Silence(0.08f);
            AddTone(b, 0, 0.08f, 1250, 1100, 1.0f, 0.002f, 0.018f);
            AddNoise(b, 0, 0.01f, 2000, 6000, 0.3f, 0.001f, 0.003f, 3);
            return Normalized(b, 0.6f);
        }
        case SoundId::PanelClose: {  // panel closes: a soft downward whoosh
            Buffer b = Silence(0.16f);
            AddTone(b, 0, 0.16f, 720, 340, 1.0f, 0.005f, 0.07f, {0.2f});
            AddNoise(b, 0, 0.14f, 300, 1800, 0.25f, 0.01f, 0.05f, 4);
            return Normalized(b, 0.6f);
        }
        case SoundId::PanelOpen: {  // panel opens: the same upwards
            Buffer b = Silence(0.16f);
            AddTone(b, 0, 0.16f, 340, 780, 1.0f, 0.02f, 0.08f, {0.2f});
            AddNoise(b, 0, 0.14f, 400, 2400, 0.25f, 0.03f, 0.05f, 5);
            return Normalized(b, 0.6f);
        }
        case SoundId::Purchase: {  // purchase fanfare
            Buffer b = Silence(0.8f);
            const int notes[] = {C5, E5, G5};
            for (int i = 0; i < 3; ++i) {
                AddTone(b, 0.09f * static_cast<float>(i), 0.2f, Note(notes[i]), Note(notes[i]),
                        0.8f, 0.005f, 0.08f, {0.33f, 0.2f});
            }
            AddTone(b, 0.27f, 0.5f, Note(C6), Note(C6), 1.0f, 0.005f, 0.22f, {0.33f, 0.2f}, 6.0f,
                    0.006f);
            AddTone(b, 0.27f, 0.5f, Note(E5), Note(E5), 0.5f, 0.005f, 0.22f, {0.2f});
            return Normalized(b);
        }
        case SoundId::UnlockChime: {  // unlock chime, one bell
            Buffer b = Silence(1.0f);
            AddBell(b, 0, Note(E6), 1.0f, 0.25f);
            return Normalized(b, 0.7f);
        }
        case SoundId::UnlockChimeRise: {  // unlock chime, two bells rising
            Buffer b = Silence(1.1f);
            AddBell(b, 0, Note(G5), 0.9f, 0.2f);
            AddBell(b, 0.14f, Note(D6), 1.0f, 0.25f);
            return Normalized(b, 0.7f);
        }
        case SoundId::Sparkle: {  // gem sparkle: a cascade of tiny high pings
            Buffer b = Silence(0.5f);
            Noise pick(8);
            for (int i = 0; i < 7; ++i) {
                const float f = 2400.0f + 2400.0f * pick.Unit();
                AddTone(b, 0.05f * static_cast<float>(i), 0.15f, f, f * 1.02f,
                        1.0f - 0.1f * static_cast<float>(i), 0.002f, 0.03f);
            }
            return Normalized(b, 0.6f);
        }
        case SoundId::RustleA:
            return Rustle(0.28f, 600, 3000, 91);
        case SoundId::RustleB:
            return Rustle(0.34f, 400, 2200, 101);
        case SoundId::RustleC:
            return Rustle(0.24f, 900, 4200, 111);
        case SoundId::Watering: {  // watering: a splash and a few droplets
            Buffer b = Silence(0.7f);
            AddNoise(b, 0, 0.5f, 500, 5000, 1.0f, 0.01f, 0.12f, 14);
            AddNoise(b, 0.05f, 0.6f, 200, 1200, 0.6f, 0.02f, 0.2f, 15);
            const float drops[] = {0.18f, 0.27f, 0.4f, 0.52f};
            for (size_t i = 0; i < std::size(drops); ++i) {
                const float f = 900.0f + 250.0f * static_cast<float>(i);
                AddTone(b, drops[i], 0.06f, f, f * 1.8f, 0.35f, 0.002f, 0.015f);
            }
            return Normalized(b, 0.6f);
        }
        case SoundId::MooA:
            return Moo(115, 1.1f, 0.18f);
        case SoundId::MooB:
            return Moo(98, 1.3f, 0.12f);
        case SoundId::MooC:
            return Moo(132, 0.9f, 0.22f);
        case SoundId::Cluck: {  // cluck: three quick clucks
            Buffer b = Silence(0.45f);
            for (int i = 0; i < 3; ++i) {
                const float at = 0.13f * static_cast<float>(i);
                AddTone(b, at, 0.07f, 720, 420, 1.0f, 0.003f, 0.02f, {0.5f, 0.3f, 0.2f});
                AddNoise(b, at, 0.05f, 800, 3000, 0.35f, 0.002f, 0.015f,
                         19 + static_cast<uint32_t>(i));
            }
            return Normalized(b, 0.6f);
        }
        case SoundId::Pop: {  // pop
            Buffer b = Silence(0.09f);
            AddTone(b, 0, 0.09f, 950, 220, 1.0f, 0.002f, 0.03f);
            return Normalized(b, 0.7f);
        }
        case SoundId::Coin: {  // coin: two quick bright notes
            Buffer b = Silence(0.32f);
            AddTone(b, 0, 0.08f, Note(B5), Note(B5), 0.8f, 0.002f, 0.05f, {0.3f, 0.15f});
            AddTone(b, 0.07f, 0.25f, Note(E6), Note(E6), 1.0f, 0.002f, 0.1f, {0.3f, 0.15f});
            return Normalized(b, 0.6f);
        }
        case SoundId::LevelUp: {  // level up: a bright rising arpeggio and a held chord
            Buffer b = Silence(1.2f);
            const int notes[] = {C5, E5, G5, C6, E6};
            for (int i = 0; i < 5; ++i) {
                AddTone(b, 0.08f * static_cast<float>(i), 0.25f, Note(notes[i]), Note(notes[i]),
                        0.7f, 0.004f, 0.1f, {0.3f, 0.12f});
            }
            for (int n : {C6, E6, G5}) {
                AddTone(b, 0.42f, 0.75f, Note(n), Note(n), 0.5f, 0.01f, 0.35f, {0.25f}, 5.5f,
                        0.005f);
            }
            return Normalized(b);
        }
        case SoundId::CashRegister: {  // cash register: the drawer's clack and the bell
            Buffer b = Silence(0.9f);
            AddNoise(b, 0, 0.08f, 1500, 7000, 1.0f, 0.001f, 0.02f, 27);
            AddNoise(b, 0.09f, 0.06f, 800, 4000, 0.7f, 0.001f, 0.015f, 28);
            AddBell(b, 0.12f, 2200, 0.9f, 0.16f);
            AddBell(b, 0.12f, 3300, 0.5f, 0.12f);
            return Normalized(b, 0.7f);
        }
        case SoundId::HappySale: {  // happy sale: a bouncy rising pair
            Buffer b = Silence(0.5f);
            AddTone(b, 0, 0.16f, Note(G5), Note(G5), 0.9f, 0.004f, 0.07f, {0.3f}, 7.0f, 0.01f);
            AddTone(b, 0.13f, 0.35f, Note(C6), Note(C6) * 1.01f, 1.0f, 0.004f, 0.14f, {0.3f}, 7.0f,
                    0.012f);
            AddTone(b, 0.13f, 0.35f, Note(E5) * 2, Note(E5) * 2, 0.35f, 0.004f, 0.14f);
            return Normalized(b, 0.65f);
        }
        default:
            return Silence(0.05f);
    }
}

// The background tune: C major pentatonic over a slow bass, one gentle phrase that loops.
Buffer Music() {
    constexpr float beat = 0.42f;
    // Melody in semitones from A4, -100 for a rest; two beats per entry where doubled below.
    const int melody[] = {E5, G5, A5, G5, E5, D5, C5, -100, D5, E5, G5,   E5, D5, -100, C5,
                          D5, E5, G5, A5, C6, A5, G5, E5,   G5, D5, -100, E5, D5, C5,   -100};
    // Subtracting multiples of 12 drops whole octaves: C5 - 24 is -21, about 131 Hz, and A5 - 36
    // is -24, 110 Hz.
    const int bass[] = {C5 - 24, A5 - 36, G5 - 36, C5 - 24};
    const size_t beats = std::size(melody);
    // 30 entries of 0.42 s make a 12.6 s loop. The closing rest matters: notes last 1.6 beats, so
    // one in the last entry would be cut by the buffer's end.
    const float length = beat * static_cast<float>(beats);
    Buffer b = Silence(length);
    for (size_t i = 0; i < beats; ++i) {
        // The rest must be caught before Note, which would turn -100 into a tone of about 1.4 Hz.
        if (melody[i] == -100) continue;
        const float f = Note(melody[i]);
        // Soft, flute-like: a sine with a little octave and a slow vibrato.
        AddTone(b, beat * static_cast<float>(i), beat * 1.6f, f, f, 0.5f, 0.04f, beat * 0.9f,
                {0.18f, 0.05f}, 5.0f, 0.004f);
    }
    // The bass splits the loop into four equal parts of 3.15 s, so a longer melody stretches the
    // bass with it.
    const float bar = length / static_cast<float>(std::size(bass));
    for (size_t i = 0; i < std::size(bass); ++i) {
        const float f = Note(bass[i]);
        AddTone(b, bar * static_cast<float>(i), bar, f, f, 0.45f, 0.05f, bar * 0.5f, {0.3f});
        AddTone(b, bar * static_cast<float>(i) + bar * 0.5f, bar * 0.5f, f * 1.5f, f * 1.5f, 0.2f,
                0.05f, bar * 0.3f);
    }
    // Short fades at the joins of the loop.
    for (size_t i = 0; i < b.size(); ++i) {
        b[i] *= Edges(static_cast<float>(i) / kRate, length, 0.02f);
    }
    return Normalized(b, 0.6f);
}

std::string_view NameOf(int id) {
    const std::string_view name = EnumToName(kSoundIdNames, static_cast<SoundId>(id));
    return name.empty() ? "silence" : name;
}

}  // namespace

bool SoundSynth::IsUsed(int id) {
    return !EnumToName(kSoundIdNames, static_cast<SoundId>(id)).empty();
}

engine::AudioClipRef SoundSynth::Make(int id) {
    std::string name = std::to_string(id) + "_" + std::string(NameOf(id));
    return engine::AudioClip::Create(std::move(name), Synthesize(static_cast<SoundId>(id)),
                                     kSampleRate);
}

engine::AudioClipRef SoundSynth::MakeMusic() {
    return engine::AudioClip::Create("music_pentatonic", Music(), kSampleRate);
}

// The loop pushes ids in order, so clips[id] is the sound with that id. The local static runs the
// synthesis once, even with several threads, and the first caller waits for all 30 clips.
const std::vector<engine::AudioClipRef>& SoundSynth::GameClips() {
    static const std::vector<engine::AudioClipRef> clips = [] {
        std::vector<engine::AudioClipRef> all;
        all.reserve(kClipCount);
        for (int id = 0; id < kClipCount; ++id)
            all.push_back(Make(id));
        return all;
    }();
    return clips;
}

const engine::AudioClipRef& SoundSynth::MusicClip() {
    static const engine::AudioClipRef music = MakeMusic();
    return music;
}

}  // namespace kestra
