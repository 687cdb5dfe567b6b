// The simulated rewarded video as a player meets it: the advert, its countdown, watching to the
// end, closing it early, and the game under it left alone while it plays.
#include "host/video_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/host/simulated_host.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "host/constant.h"
#include "host/reward_node.h"
#include "presentation/audio_manager.h"
#include "presentation/localization_manager.h"
#include "scenes/presentation_builders.h"
#include "scenes/video_overlay_builder.h"
#include "support/test_world.h"
#include "support/world_fixture.h"
#include "ui/game_manager.h"

namespace kestra {
namespace {

using testing::TestWorld;

class VideoOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The countdown as an English-language player reads it.
        LocalizationManager::GetInstance().setLang("en");
        host.settings().videoSeconds = 5.0;
        engine::Services::SetHost(&host);
        world.Build([this] {
            engine::LifecycleHold hold;
            engine::CreateGameObject("Constant").AddComponent<Constant>().isTest = false;
            engine::CreateGameObject("RewardNode").AddComponent<RewardNode>();
            gm = &testing::MakeGameManager(nullptr);
            // A popup of the game right under the advert, its button where the finger lands.
            engine::Canvas& canvas = testing::MakeTestCanvas("GameCanvas");
            canvas.sortingOrder = 100;
            engine::GameObject& under = engine::CreateUIObject("BtnUnder", &canvas.transform());
            auto* rect = under.GetComponent<engine::RectTransform>();
            rect->sizeDelta = engine::Vector2(600, 600);
            under.AddComponent<engine::Image>();
            under.AddComponent<engine::Button>().onClick.AddPersistentListener(
                [this] { ++clicksUnder; });
            overlay = &scenes::BuildVideoOverlay(nullptr, host);
        });
        world.Frames(1);
    }
    void TearDown() override { engine::Services::SetHost(nullptr); }

    // A rewarded offer taken, as a panel's video button does.
    void OpenVideo(int& paid) {
        Constant::instance->openVideo([&paid] { ++paid; });
    }
    std::string Countdown() const { return overlay->txtCountdown->text; }
    bool CloseButtonShown() { return world.runtime().Find("BtnCloseVideo") != nullptr; }

    engine::SimulatedHost host;
    TestWorld world;
    GameManager* gm = nullptr;
    VideoOverlay* overlay = nullptr;
    int clicksUnder = 0;
};

TEST_F(VideoOverlayTest, HiddenUntilAVideoStarts) {
    EXPECT_FALSE(overlay->isShown());
    EXPECT_FALSE(CloseButtonShown());
    // Hidden, it lets the finger through to the game.
    EXPECT_TRUE(testing::PressButton(world, "BtnUnder"));
    EXPECT_EQ(clicksUnder, 1);
}

TEST_F(VideoOverlayTest, WatchedToTheEndPaysOnceAndHides) {
    int paid = 0;
    OpenVideo(paid);
    ASSERT_TRUE(overlay->isShown());
    EXPECT_TRUE(CloseButtonShown());
    EXPECT_TRUE(gm->pauseControl);

    // Half-way through each second of game time, the countdown shows the seconds still to go.
    const struct {
        double at;
        const char* text;
    } ticks[] = {{0.5, "Reward in 5"},
                 {1.5, "Reward in 4"},
                 {2.5, "Reward in 3"},
                 {3.5, "Reward in 2"},
                 {4.5, "Reward in 1"}};
    double now = 0;
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.at);
        world.Advance(tick.at - now);
        now = tick.at;
        EXPECT_EQ(Countdown(), tick.text);
        EXPECT_EQ(paid, 0);
        EXPECT_TRUE(overlay->isShown());
    }
    EXPECT_NEAR(overlay->imgProgress->fillAmount(), 0.9f, 0.02f);

    world.Advance(0.6);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(overlay->isShown());
    EXPECT_FALSE(CloseButtonShown());
    EXPECT_FALSE(host.videoPlaying());
    EXPECT_FALSE(gm->pauseControl);
    // Nothing more comes later.
    world.Advance(6);
    EXPECT_EQ(paid, 1);
}

TEST_F(VideoOverlayTest, ClosingEarlyPaysNothingAndHides) {
    int paid = 0;
    OpenVideo(paid);
    world.Advance(2.5);
    ASSERT_TRUE(testing::PressButton(world, "BtnCloseVideo"));
    EXPECT_FALSE(overlay->isShown());
    EXPECT_FALSE(host.videoPlaying());
    EXPECT_FALSE(gm->pauseControl);
    // Past the time the video would have ended: still nothing.
    world.Advance(6);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(host.CallCount("openVideo"), 1);
}

TEST_F(VideoOverlayTest, AVideoAfterAClosedOneStartsOverAndPays) {
    int first = 0, second = 0;
    OpenVideo(first);
    world.Advance(3.5);
    ASSERT_TRUE(testing::PressButton(world, "BtnCloseVideo"));

    OpenVideo(second);
    ASSERT_TRUE(overlay->isShown());
    world.Advance(0.5);
    EXPECT_EQ(Countdown(), "Reward in 5");
    EXPECT_TRUE(gm->pauseControl);
    world.Advance(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(overlay->isShown());
    EXPECT_FALSE(gm->pauseControl);
}

TEST_F(VideoOverlayTest, BlocksTheGameUnderItWhileItPlays) {
    int paid = 0;
    OpenVideo(paid);
    world.Advance(1);
    // The finger lands on the game's button through the advert: nothing under it is reached,
    // and the advert plays on.
    testing::PressButton(world, "BtnUnder");
    EXPECT_EQ(clicksUnder, 0);
    EXPECT_TRUE(overlay->isShown());

    ASSERT_TRUE(testing::PressButton(world, "BtnCloseVideo"));
    EXPECT_TRUE(testing::PressButton(world, "BtnUnder"));
    EXPECT_EQ(clicksUnder, 1);
}

TEST_F(VideoOverlayTest, GivesBackTheControlsHeldByThePanelThatOfferedIt) {
    // A panel with a video offer holds the controls while it is open; the advert ending must not
    // free the farmer under that panel.
    gm->pauseControl = true;
    int paid = 0;
    OpenVideo(paid);
    world.Advance(5.5);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(gm->pauseControl);

    gm->pauseControl = true;
    OpenVideo(paid);
    world.Advance(1);
    ASSERT_TRUE(testing::PressButton(world, "BtnCloseVideo"));
    EXPECT_TRUE(gm->pauseControl);
}

TEST_F(VideoOverlayTest, TheGameIsSilentWhileTheAdvertPlays) {
    AudioManager* audio = nullptr;
    {
        engine::LifecycleHold hold;
        audio = &scenes::BuildAudioManager();
    }
    world.Advance(AudioManager::kSilentStart + 0.5);
    ASSERT_FALSE(audio->sourceMusic->mute);

    int paid = 0;
    OpenVideo(paid);
    world.Advance(1);
    EXPECT_TRUE(audio->sourceMusic->mute);
    EXPECT_TRUE(audio->sourceSound->mute);
    world.Advance(4.5);
    EXPECT_FALSE(audio->sourceMusic->mute);
    EXPECT_FALSE(audio->sourceSound->mute);
}

TEST_F(VideoOverlayTest, ADestroyedOverlayIsNeverCalledBackAndFreesTheControls) {
    int paid = 0;
    OpenVideo(paid);
    engine::Destroy(overlay->gameObject());
    world.Frames(1);
    EXPECT_FALSE(gm->pauseControl);
    // The host ends the video on its own; the game still gets its reward through the node.
    world.Advance(5);
    EXPECT_FALSE(host.videoPlaying());
    EXPECT_EQ(paid, 1);
    // A later video has no overlay to show it and plays on the host's timer alone.
    OpenVideo(paid);
    world.Advance(5.5);
    EXPECT_EQ(paid, 2);
}

}  // namespace
}  // namespace kestra
