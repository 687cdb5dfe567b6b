// The start screen's music switch over the stored "music" flag.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "host/music_manager.h"
#include "support/test_world.h"

namespace kestra {
namespace {

// Drives the music switch through setMusic and checks that the stored flag, the listener's volume
// and the two icon objects agree. The fixture builds the switch with its icons as children and
// runs one frame, after which an empty store holds 1. Each change is followed by a frame before
// the volume and icons are read.
class MusicSwitch : public ::testing::Test {
  protected:
    void SetUp() override {
        world.Build([this] {
            engine::LifecycleHold hold;
            engine::GameObject& obj = engine::CreateGameObject("Music");
            music = &obj.AddComponent<MusicManager>();
            music->music_on = &engine::CreateGameObject("on", &obj.transform());
            music->music_off = &engine::CreateGameObject("off", &obj.transform());
        });
        world.Frames(1);
    }
    testing::TestWorld world;
    MusicManager* music = nullptr;
};

TEST_F(MusicSwitch, StartsOnAndFollowsTheStoredFlag) {
    EXPECT_EQ(engine::Services::Store().GetInt("music"), 1);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_TRUE(music->music_on->activeSelf());
    EXPECT_FALSE(music->music_off->activeSelf());

    music->setMusic(0);
    world.Frames(1);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_FALSE(music->music_on->activeSelf());
    EXPECT_TRUE(music->music_off->activeSelf());

    // Another value changes nothing.
    music->setMusic(7);
    world.Frames(1);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_TRUE(music->music_off->activeSelf());
}

// The first start wrote the default of 1, and setMusic then stored 0. After the restart the
// default must not replace that 0, and the off icon must show.
TEST_F(MusicSwitch, AStoredOffSurvivesARestart) {
    music->setMusic(0);
    world.Restart();
    world.Frames(1);
    EXPECT_EQ(engine::Services::Store().GetInt("music"), 0);
    EXPECT_TRUE(music->music_off->activeSelf());
}

}  // namespace
}  // namespace kestra
