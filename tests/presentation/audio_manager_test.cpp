// The sound manager, the settings panel and the synthesized clips.
#include "presentation/audio_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/player_pref_save.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "presentation/sound_click.h"
#include "presentation/sound_synth.h"
#include "presentation/ui_setting.h"
#include "scenes/presentation_builders.h"
#include "support/test_world.h"

namespace kestra {
namespace {

// Plays sounds through the manager and reads the mixer's log to learn which clips ran, when, and
// how loud they came out; clips are found there by name, as with this one. The settings tests add
// a panel to the same fixture and follow each tap into the saved preference, the look shown and
// the volume of the sources. Preferences that a test needs at the start are saved before the
// build. The clips' samples are tested on their own, with no world.
const std::string kTap = "2_tap";

class AudioTest : public ::testing::Test {
  protected:
    // Called by each test and not from a SetUp, so that a test can first save preferences or seed
    // the random numbers. One ambience clip has already been played when it returns.
    void Build() {
        world.Build([this] { audio = &scenes::BuildAudioManager(); });
        world.Frames(1);
    }
    engine::AudioMixer& mixer() { return engine::AudioMixer::Get(); }
    // Loudness of the last play of a clip as it reaches the speaker.
    float Heard(const std::string& clip) {
        const engine::AudioPlayRecord* r = mixer().LastPlayed(clip);
        // -1 means the clip was never played, so a missing play cannot pass for a silent one,
        // which gives 0.
        return r == nullptr ? -1.0f : r->heardVolume();
    }
    // Either of two clips can serve as the ambience, so both are counted and the result does not
    // depend on which came up.
    int AmbiencePlays() {
        return mixer().PlayCount("0_ambience_birds") + mixer().PlayCount("1_ambience_breeze");
    }

    testing::TestWorld world;
    AudioManager* audio = nullptr;
};

TEST_F(AudioTest, TheFirstThreeSecondsAreSilent) {
    Build();
    EXPECT_EQ(AudioManager::instance, audio);
    EXPECT_EQ(AmbiencePlays(), 1);
    audio->PlaySound(SoundId::Tap);
    // A muted play is still logged: 0 here, and not -1, shows that it ran without being heard.
    EXPECT_FLOAT_EQ(Heard(kTap), 0.0f);
    world.Advance(2.9);
    audio->PlaySound(SoundId::Tap);
    EXPECT_FLOAT_EQ(Heard(kTap), 0.0f);
    EXPECT_TRUE(audio->sourceMusic->isPlaying());
    EXPECT_TRUE(audio->sourceMusic->mute);
    // 2.9 s and then 0.2 s more step across the 3 s limit.
    world.Advance(0.2);
    audio->PlaySound(SoundId::Tap);
    EXPECT_FLOAT_EQ(Heard(kTap), 1.0f);
    EXPECT_FLOAT_EQ(audio->sourceMusic->effectiveVolume(), 0.3f);
}

TEST_F(AudioTest, SoundOffSilencesEffectsAndAmbienceWhileMusicPlays) {
    // Saved before the build, so the manager starts with it. The 3.5 s below then pass the silent
    // opening, so that a loudness of 0 comes from the setting and not from the opening mute.
    PlayerPrefSave::SetSound(0);
    Build();
    world.Advance(3.5);
    audio->PlaySound(SoundId::Tap);
    EXPECT_FLOAT_EQ(Heard(kTap), 0.0f);
    // Without an ambience entry in the log, the loop below would pass having checked nothing.
    ASSERT_GE(AmbiencePlays(), 1);
    for (const auto& r : mixer().playLog()) {
        if (r.clipName.find("ambience") != std::string::npos) {
            EXPECT_FLOAT_EQ(r.heardVolume(), 0.0f);
        }
    }
    EXPECT_TRUE(audio->sourceMusic->isPlaying());
    EXPECT_FLOAT_EQ(audio->sourceMusic->effectiveVolume(), 0.3f);
    // Sound back on: heard at once through the volume operation.
    PlayerPrefSave::SetSound(1);
    audio->OnChangeVolumeSound();
    audio->PlaySound(SoundId::Tap);
    EXPECT_FLOAT_EQ(Heard(kTap), 1.0f);
}

TEST_F(AudioTest, AmbienceLoopsOneClipAfterAnother) {
    // Seeded before Build because the first ambience clip is played in there.
    engine::Random::Seed(7);
    Build();
    const float longest =
        std::max(SoundSynth::GameClips()[0]->length(), SoundSynth::GameClips()[1]->length());
    // Three lengths of the longer clip hold three full plays whichever clips come up, so a fourth
    // must have begun; 0.1 s allows for delays between them.
    world.Advance(longest * 3 + 0.1);
    EXPECT_GE(AmbiencePlays(), 4);
    // Never two at once: each waits for the one before to end.
    const engine::AudioPlayRecord* previous = nullptr;
    for (const auto& r : mixer().playLog()) {
        if (r.clipName.find("ambience") == std::string::npos) continue;
        if (previous != nullptr) {
            // These two clip names begin with their own id, so the first character, '0' or '1',
            // picks the length of the clip before.
            const float len =
                SoundSynth::GameClips()[previous->clipName[0] == '0' ? 0 : 1]->length();
            // From one start to the next at least the earlier clip's length must pass. The 0.02 s,
            // a little over one frame at 60 a second, allows for frame steps.
            EXPECT_GE(r.time - previous->time, len - 0.02);
        }
        previous = &r;
    }
}

TEST_F(AudioTest, PauseMutesAllAndUnknownIdsAreIgnored) {
    Build();
    // Past the opening mute, so that the mute flags below show only what pausing and continuing
    // do.
    world.Advance(3.1);
    audio->PauseAllSound();
    for (auto* s : {audio->sourceMusic, audio->sourceSound, audio->sourceNature})
        EXPECT_TRUE(s->mute);
    audio->ContinueAllSound();
    for (auto* s : {audio->sourceMusic, audio->sourceSound, audio->sourceNature})
        EXPECT_FALSE(s->mute);
    const size_t before = mixer().playLog().size();
    // The two ids just outside the range, -1 and kClipCount (the last valid one is kClipCount -
    // 1), and then an empty list must add nothing to the log.
    audio->PlaySound(static_cast<SoundId>(-1));
    audio->PlaySound(static_cast<SoundId>(SoundSynth::kClipCount));
    audio->PlayRandomSound({});
    EXPECT_EQ(mixer().playLog().size(), before);
    audio->PlayRandomSound({SoundId::MooA, SoundId::MooB, SoundId::MooC});
    ASSERT_EQ(mixer().playLog().size(), before + 1);
    EXPECT_NE(mixer().playLog().back().clipName.find("moo"), std::string::npos);
}

TEST_F(AudioTest, ClickSoundPlaysOnRelease) {
    Build();
    SoundClick* click = nullptr;
    {
        engine::LifecycleHold hold;
        click = &engine::CreateUIObject("Button").AddComponent<SoundClick>();
        click->idSound = SoundId::Coin;
    }
    click->OnPointerUp(engine::PointerEventData{});
    // The opening mute still holds here, but the log counts muted plays too, so one release gives
    // one play.
    EXPECT_EQ(mixer().PlayCount("21_coin"), 1);
}

// Adds a settings panel on a canvas of its own. The manager is built first, in the same step,
// since the panel's buttons change its sources.
class SettingsTest : public AudioTest {
  protected:
    void BuildPanel() {
        world.Build([this] {
            audio = &scenes::BuildAudioManager();
            engine::GameObject& root = engine::CreateUIObject("Canvas");
            root.AddComponent<engine::Canvas>();
            panel = &scenes::BuildSettingsPanel(*root.GetComponent<engine::Canvas>());
        });
        world.Frames(1);
    }
    // 1 for the on look, 0 for the off look, -1 when both or none show.
    static int Look(const std::vector<engine::GameObject*>& looks) {
        // Index 0 is the off look and index 1 the on look. Equal states give -1, which matches
        // neither answer a test expects.
        const bool off = looks[0]->activeSelf(), on = looks[1]->activeSelf();
        return off == on ? -1 : on ? 1 : 0;
    }
    UISetting* panel = nullptr;
};

TEST_F(SettingsTest, AStrayMusicValueShowsOffAndOneTapTurnsItOn) {
    // 0.5 is neither of the values the music button saves, 0 and 0.3. Since it shows as off, the
    // first tap must go to 0.3 and not to 0.
    PlayerPrefSave::SetMusic(0.5f);
    PlayerPrefSave::SetVibration(0);
    BuildPanel();
    EXPECT_EQ(Look(panel->objMusic), 0);
    EXPECT_EQ(Look(panel->objSound), 1);
    EXPECT_EQ(Look(panel->objVibration), 0);

    panel->btnMusic->onClick.Invoke();
    EXPECT_FLOAT_EQ(PlayerPrefSave::Music(), 0.3f);
    EXPECT_EQ(Look(panel->objMusic), 1);
    EXPECT_FLOAT_EQ(audio->sourceMusic->volume, 0.3f);
    panel->btnMusic->onClick.Invoke();
    EXPECT_FLOAT_EQ(PlayerPrefSave::Music(), 0.0f);
    EXPECT_EQ(Look(panel->objMusic), 0);
    EXPECT_FLOAT_EQ(audio->sourceMusic->volume, 0.0f);

    panel->btnSound->onClick.Invoke();
    EXPECT_FLOAT_EQ(PlayerPrefSave::Sound(), 0.0f);
    EXPECT_EQ(Look(panel->objSound), 0);
    // The one sound setting governs two sources, the effects and the ambience.
    EXPECT_FLOAT_EQ(audio->sourceSound->volume, 0.0f);
    EXPECT_FLOAT_EQ(audio->sourceNature->volume, 0.0f);

    panel->btnVibration->onClick.Invoke();
    EXPECT_FLOAT_EQ(PlayerPrefSave::Vibration(), 1.0f);
    EXPECT_EQ(Look(panel->objVibration), 1);
}

TEST_F(SettingsTest, QuitWaitsTwoSeconds) {
    BuildPanel();
    panel->btnQuit->onClick.Invoke();
    world.Advance(1.9);
    // Quitting only raises a flag on the runtime, so the test can read it at 1.9 s and again at
    // 2.1 s.
    EXPECT_FALSE(world.runtime().quitRequested());
    world.Advance(0.2);
    EXPECT_TRUE(world.runtime().quitRequested());
}

TEST(SoundSynthTest, EveryClipIsFilledDistinctAndInRange) {
    const auto& clips = SoundSynth::GameClips();
    // An ASSERT, because the loop below indexes the clips by every id up to this count.
    ASSERT_EQ(static_cast<int>(clips.size()), SoundSynth::kClipCount);
    std::vector<int> used;
    for (int id = 0; id < SoundSynth::kClipCount; ++id) {
        SCOPED_TRACE(id);
        const engine::AudioClip& clip = *clips[static_cast<size_t>(id)];
        ASSERT_GT(clip.sampleCount(), 0);
        float peak = 0;
        for (float v : clip.samples()) {
            // Checked for each sample because the peak would hide a NaN: comparisons with it are
            // false, so std::max keeps the old peak.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f);
        if (SoundSynth::IsUsed(id)) {
            EXPECT_GT(peak, 0.2f);
            used.push_back(id);
        } else {
            // An unused id still has a clip with samples, all of them zero, so that ids and list
            // positions stay in step.
            EXPECT_EQ(peak, 0.0f);
        }
    }
    // Ids that must have a sound. Without this list, an IsUsed that answered false for every id
    // would pass with silent clips.
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 19, 20, 21, 22, 27, 29}) {
        EXPECT_TRUE(SoundSynth::IsUsed(id)) << id;
    }
    for (size_t a = 0; a < used.size(); ++a) {
        // Starting at a + 1 compares each pair once and never a clip with itself.
        for (size_t b = a + 1; b < used.size(); ++b) {
            EXPECT_NE(clips[static_cast<size_t>(used[a])]->samples(),
                      clips[static_cast<size_t>(used[b])]->samples())
                << used[a] << " and " << used[b];
        }
    }
    // The ambience clips last a few seconds; effects are short.
    EXPECT_GE(clips[0]->length(), 3.0f);
    EXPECT_GE(clips[1]->length(), 3.0f);
    EXPECT_LE(clips[2]->length(), 0.5f);
    // Made the same way every time.
    EXPECT_EQ(SoundSynth::Make(22)->samples(), clips[22]->samples());

    // The music comes from a call of its own, outside the list checked above, so its length and
    // peak are tested separately.
    const engine::AudioClip& music = *SoundSynth::MusicClip();
    EXPECT_GE(music.length(), 8.0f);
    float peak = 0;
    for (float v : music.samples())
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 1.0f);
}

}  // namespace
}  // namespace kestra
