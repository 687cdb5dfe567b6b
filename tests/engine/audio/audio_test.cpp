// Audio sources in the mix: volume, one-shot scale, listener volume, mute, clip ends and loops.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/runtime.h"

namespace kestra::engine {
namespace {

// At 1000 samples per second one frame of a mix is one millisecond, so the frame counts below read
// directly as time.
constexpr int kRate = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// A clip of constant level, so a mixed sample reads back the gain applied to it.
AudioClipRef Flat(const char* name, float seconds, float level = 0.5f) {
    return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * kRate), level),
                             kRate);
}

class AudioTest : public ::testing::Test {
  protected:
    // Each call makes a new object, so a test keeps the returned reference to go on using the same
    // source.
    AudioSource& Source(const char* name) {
        return CreateGameObject(name).AddComponent<AudioSource>();
    }
    // First left-channel sample of a short mix.
    float MixedLevel(int frames = 10) {
        // The buffer is interleaved stereo, two floats per frame. It starts at 9, outside the
        // mix's range, so output that Mix failed to write cannot pass for silence.
        std::vector<float> out(static_cast<size_t>(frames) * 2, 9.0f);
        // Mixing also moves playback on: the default 10 frames use up 10 ms of whatever is
        // playing. Tests that call this repeatedly need clips long enough to cover it.
        AudioMixer::Get().Mix(out.data(), frames, kRate);
        EXPECT_FLOAT_EQ(out[0], out[1]);
        return out[0];
    }
    // Advances the game without calling Mix, so clips progress by game time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Step(kFrame);
    }
    Runtime rt;
};

TEST_F(AudioTest, OneShotScaleSourceVolumeAndListenerVolumeMultiply) {
    AudioSource& sfx = Source("Sound");
    sfx.volume = 0.5f;
    sfx.PlayOneShot(Flat("pop", 1), 0.8f);
    // Clip level 0.5, source volume 0.5 and shot scale 0.8 give 0.2. Halving the listener volume
    // then gives 0.1 from the shot that is already playing.
    EXPECT_NEAR(MixedLevel(), 0.5f * 0.5f * 0.8f, 1e-6f);
    AudioListener::SetVolume(0.5f);
    EXPECT_NEAR(MixedLevel(), 0.5f * 0.5f * 0.8f * 0.5f, 1e-6f);
    // A listener volume above 1 is clamped, so 3 reads back as 1.
    AudioListener::SetVolume(3);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioTest, OneShotsOverlapAndTheMixIsClamped) {
    AudioSource& sfx = Source("Sound");
    sfx.PlayOneShot(Flat("a", 1, 0.3f));
    sfx.PlayOneShot(Flat("b", 1, 0.3f));
    EXPECT_EQ(sfx.oneShotCount(), 2);
    EXPECT_NEAR(MixedLevel(), 0.6f, 1e-6f);
    sfx.PlayOneShot(Flat("c", 1, 0.9f));
    // The three levels add up to 0.3 + 0.3 + 0.9 = 1.5, which the mix limits to 1.
    EXPECT_FLOAT_EQ(MixedLevel(), 1.0f);
}

TEST_F(AudioTest, MutedSourceIsSilentButKeepsAdvancing) {
    AudioSource& music = Source("Music");
    music.clip = Flat("track", 1);
    music.mute = true;
    music.Play();
    // 500 frames at 1000 Hz are half of the 1 s clip, so time() must reach 0.5 although nothing
    // was heard.
    EXPECT_FLOAT_EQ(MixedLevel(500), 0.0f);
    EXPECT_NEAR(music.time(), 0.5f, 1e-3f);
    music.mute = false;
    EXPECT_NEAR(MixedLevel(), 0.5f, 1e-6f);
}

TEST_F(AudioTest, AClipEndsByGameTimeOnTheSilentDevice) {
    AudioSource& sfx = Source("Sound");
    sfx.PlayOneShot(Flat("short", 0.5f));
    // 29 frames are 0.483 s and 31 are 0.517 s, on either side of the 0.5 s end. Checking at
    // exactly 30 would depend on float rounding.
    Frames(29);
    EXPECT_TRUE(sfx.isPlaying());
    Frames(2);
    EXPECT_FALSE(sfx.isPlaying());

    sfx.clip = Flat("main", 0.25f);
    sfx.Play();
    // The main clip lasts 0.25 s: 10 frames reach 0.167 s and 16 reach 0.267 s.
    Frames(10);
    EXPECT_TRUE(sfx.isPlaying());
    Frames(6);
    EXPECT_FALSE(sfx.isPlaying());
}

TEST_F(AudioTest, LoopingClipKeepsPlayingAndWraps) {
    AudioSource& amb = Source("Nature");
    amb.clip = Flat("wind", 0.25f);
    amb.loop = true;
    amb.Play();
    Frames(70);  // 1.167 s: four times round and two thirds
    EXPECT_TRUE(amb.isPlaying());
    EXPECT_NEAR(amb.time(), 0.1667f, 0.002f);
    EXPECT_NEAR(MixedLevel(), 0.5f, 1e-6f);
}

TEST_F(AudioTest, StopEndsTheMainClipAndOneShots) {
    AudioSource& sfx = Source("Sound");
    sfx.clip = Flat("main", 1);
    sfx.Play();
    sfx.PlayOneShot(Flat("pop", 1));
    sfx.Stop();
    EXPECT_FALSE(sfx.isPlaying());
    EXPECT_FLOAT_EQ(MixedLevel(), 0.0f);
}

TEST_F(AudioTest, HiddenSourcesFallSilentAndRefuseToPlay) {
    AudioSource& sfx = Source("Sound");
    sfx.PlayOneShot(Flat("pop", 1));
    sfx.gameObject().SetActive(false);
    EXPECT_FALSE(sfx.isPlaying());
    sfx.PlayOneShot(Flat("pop", 1));
    EXPECT_FALSE(sfx.isPlaying());
    // The play refused while the object was hidden is not logged either, so the count stays at the
    // first one.
    EXPECT_EQ(AudioMixer::Get().PlayCount("pop"), 1);
}

TEST_F(AudioTest, PlayLogTellsWhatStartedAndHowLoud) {
    AudioSource& sfx = Source("Sound");
    sfx.volume = 0.5f;
    AudioClipRef clip20 = Flat("20", 0.1f);
    Frames(3);
    sfx.PlayOneShot(clip20, 1);
    sfx.mute = true;
    // A muted play is still logged, but with a heard volume of 0. LastPlayed returns this second
    // record, while playLog()[0] keeps the volume of 0.5 from before the mute.
    sfx.PlayOneShot(clip20, 1);
    const AudioMixer& mixer = AudioMixer::Get();
    ASSERT_EQ(mixer.PlayCount("20"), 2);
    const AudioPlayRecord& first = mixer.playLog()[0];
    EXPECT_EQ(first.source, &sfx);
    EXPECT_EQ(first.sourceObject, "Sound");
    EXPECT_TRUE(first.oneShot);
    EXPECT_FLOAT_EQ(first.volumeScale, 1);
    EXPECT_FLOAT_EQ(first.heardVolume(), 0.5f);
    EXPECT_EQ(first.frame, 3);
    EXPECT_FLOAT_EQ(mixer.LastPlayed("20")->heardVolume(), 0.0f);
    EXPECT_EQ(mixer.LastPlayed("21"), nullptr);
}

TEST_F(AudioTest, ResamplesClipsToTheOutputRate) {
    // 1 s at 1000 Hz mixed at 2000 Hz lasts 2000 frames.
    AudioSource& sfx = Source("Sound");
    sfx.PlayOneShot(Flat("pop", 1));
    // 1999 frames stop one short of the clip's 2000 at this rate, and the two after them step over
    // the end.
    std::vector<float> out(2 * 1999);
    AudioMixer::Get().Mix(out.data(), 1999, 2000);
    EXPECT_TRUE(sfx.isPlaying());
    std::vector<float> more(2 * 2);
    AudioMixer::Get().Mix(more.data(), 2, 2000);
    EXPECT_FALSE(sfx.isPlaying());
}

// Takes samples through wantsSamples, counts the frames it is given and remembers the first left
// sample of the latest non-empty block.
class CountingDevice : public AudioDevice {
  public:
    const char* name() const override { return "counting"; }
    int sampleRate() const override { return 8000; }
    bool wantsSamples() const override { return true; }
    void Submit(const float* stereo, int frames) override {
        total += frames;
        if (frames > 0) last = stereo[0];
    }
    long total = 0;
    float last = 0;
};

TEST_F(AudioTest, FramesPushTheirGameTimeToTheDevice) {
    CountingDevice device;
    SetAudioDevice(&device);
    AudioSource& sfx = Source("Sound");
    sfx.PlayOneShot(Flat("pop", 5, 0.25f));
    Frames(60);
    // The device is a local while rt belongs to the fixture and outlives it, so it must be
    // detached before the test body returns.
    SetAudioDevice(nullptr);
    // One frame is 8000 / 60 = 133.33 samples. Dropping the fraction each time would give 60 * 133
    // = 7980, so the total of 8000 requires the remainder to be carried over.
    EXPECT_NEAR(device.total, 8000, 1);
    EXPECT_FLOAT_EQ(device.last, 0.25f);
}

}  // namespace
}  // namespace kestra::engine
