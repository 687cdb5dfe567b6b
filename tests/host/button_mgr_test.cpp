// Publisher buttons per store channel, and the language switch.
#include <gtest/gtest.h>

#include <map>

#include "engine/host/simulated_host.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "host/button_mgr.h"
#include "host/constant.h"
#include "presentation/localization_manager.h"
#include "support/test_world.h"
#include "ui/base_ui.h"

namespace kestra {
namespace {

// Places ButtonMgr buttons in small scenes and checks which of them stay active, then what the
// privacy, age and language buttons do. Where the answer depends on the host bridge, a Constant
// with chosen fields is built beside the buttons. Its fields and the button kind are set after
// AddComponent while a LifecycleHold is in scope, and the outcome is read only after time has been
// stepped. The language test needs no bridge: it calls changeLang directly and compares the store
// with the LocalizationManager singleton, which outlives each world.
struct ChannelCase {
    const char* channel;
    int age;
    // Serves both as the list of buttons to build and as the expected answers. A kind left out is
    // neither built nor checked: "hw" has no EXIT entry, so that case says nothing about the exit
    // button.
    std::map<BTN, bool> shown;
};

class ButtonsByChannel : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ButtonsByChannel, ShowOnlyWhatTheChannelAllows) {
    const ChannelCase& c = GetParam();
    testing::TestWorld world;
    std::map<BTN, engine::GameObject*> buttons;
    world.Build([&] {
        engine::LifecycleHold hold;
        auto& host = engine::CreateGameObject("Constant").AddComponent<Constant>();
        host.isTest = false;  // off device: the cached answers
        host.sChannel = c.channel;
        host.nAge = c.age;
        for (const auto& [kind, _] : c.shown) {
            engine::GameObject& obj =
                engine::CreateGameObject(std::string(EnumToName(kBTNNames, kind)));
            obj.AddComponent<engine::Image>();
            obj.AddComponent<ButtonMgr>().name = kind;
            // The age button switches between a picture and a text, so it alone gets these two
            // children.
            if (kind == BTN::AGE) {
                engine::CreateGameObject("img", &obj.transform()).AddComponent<engine::Image>();
                engine::CreateGameObject("Text", &obj.transform());
            }
            // Keeps the pointer so that a button which has hidden itself can still be checked
            // after the frame.
            buttons[kind] = &obj;
        }
    });
    world.Frames(1);
    // Walks the same map that drove the build, so each lookup finds an object. A kind that was not
    // built would make operator[] insert a null pointer, which the check would then dereference.
    for (const auto& [kind, expected] : c.shown)
        EXPECT_EQ(buttons[kind]->activeSelf(), expected) << EnumToName(kBTNNames, kind);
}

// The same kind can get different answers: LANG is expected on "hw" but not on "xiaomi" or
// "overseas", and YINSI on the first two but not on "overseas".
INSTANTIATE_TEST_SUITE_P(Channels, ButtonsByChannel,
                         ::testing::Values(ChannelCase{"xiaomi",
                                                       8,
                                                       {{BTN::YINSI, true},
                                                        {BTN::EXIT, true},
                                                        {BTN::MOREGAME, false},
                                                        {BTN::KEFU, false},
                                                        {BTN::LANG, false},
                                                        {BTN::AgeBt, false},
                                                        {BTN::AGE, true}}},
                                           ChannelCase{"hw",
                                                       18,
                                                       {{BTN::AgeBt, false},
                                                        {BTN::AGE, true},
                                                        {BTN::LANG, true},
                                                        {BTN::YINSI, true},
                                                        {BTN::KEFU, false}}},
                                           ChannelCase{"overseas",
                                                       18,
                                                       {{BTN::YINSI, false},
                                                        {BTN::AGE, false},
                                                        {BTN::EXIT, true},
                                                        {BTN::LANG, false},
                                                        // Off device: no video to watch.
                                                        {BTN::REWARD, false},
                                                        {BTN::ORDER, false}}}),
                         [](const ::testing::TestParamInfo<ChannelCase>& info) {
                             // The channel becomes part of the test name. GoogleTest takes only
                             // letters, digits and underscores there and wants each name once, so
                             // a second "hw" case with another age would need the age in its name.
                             return std::string(info.param.channel);
                         });

// The reward button pays through a video: it shows only where a host SDK can play one.
TEST(RewardButton, ShowsOnlyWhereAVideoCanBeWatched) {
    struct Case {
        bool host;
        bool reward;
        bool shown;
    };
    // Both conditions have to hold. In the first case the field allows rewards but there is no
    // host, in the last the host is there but refuses, and the button hides in both.
    for (const Case c :
         {Case{false, true, false}, Case{true, true, true}, Case{true, false, false}}) {
        testing::TestWorld world;
        engine::SimulatedHostSettings settings;
        settings.reward = c.reward;
        engine::SimulatedHost host(settings);
        // Registered before the scene is built, so the bridge can reach the host from its first
        // call.
        if (c.host) engine::Services::SetHost(&host);
        engine::GameObject* button = nullptr;
        world.Build([&] {
            engine::LifecycleHold hold;
            auto& bridge = engine::CreateGameObject("Constant").AddComponent<Constant>();
            bridge.isTest = false;
            // Set to the same value as the host's own setting, so the field and the host never
            // disagree in this test.
            bridge.bReward = c.reward;
            button = &engine::CreateGameObject("Reward");
            button->AddComponent<ButtonMgr>().name = BTN::REWARD;
        });
        world.Frames(1);
        EXPECT_EQ(button->activeSelf(), c.shown) << "host " << c.host << ", reward " << c.reward;
        // The host is local to this round and is destroyed before the world, which was declared
        // earlier. Clearing the service first keeps the world's teardown from reaching a dead
        // host.
        engine::Services::SetHost(nullptr);
    }
}

// Off device the privacy button opens the game's own text; on a device the host shows its.
TEST(PrivacyButton, OpensTheGamesOwnTextUnlessAHostShowsAPolicy) {
    for (const bool onDevice : {false, true}) {
        testing::TestWorld world;
        // Created in both rounds but registered only in the second, so off device its call count
        // has to stay 0.
        engine::SimulatedHost host;
        if (onDevice) engine::Services::SetHost(&host);
        ButtonMgr* privacy = nullptr;
        BaseUI* text = nullptr;
        world.Build([&] {
            engine::LifecycleHold hold;
            engine::CreateGameObject("Constant").AddComponent<Constant>().isTest = false;
            text = &engine::CreateGameObject("PrivacyText").AddComponent<BaseUI>();
            privacy = &engine::CreateGameObject("Privacy").AddComponent<ButtonMgr>();
            privacy->name = BTN::YINSI;
            privacy->privacyText = text;
        });
        world.Advance(0.6);
        // Interactable stands for "open" here. The text must be closed before the click, or the
        // off-device check below would pass without the button doing anything.
        ASSERT_FALSE(text->canvasGroup->interactable);
        privacy->clickYS();
        EXPECT_EQ(text->canvasGroup->interactable, !onDevice) << "on device " << onDevice;
        EXPECT_EQ(host.CallCount("clickYS"), onDevice ? 1 : 0);
        engine::Services::SetHost(nullptr);
    }
}

TEST(AgeBadge, AdultsSeeTheTextYoungerPlayersTheirRatingPicture) {
    // One age on each side of the limit: 12 is within 17 and gets the picture, 18 is above it and
    // gets the text.
    for (int age : {18, 12}) {
        testing::TestWorld world;
        engine::GameObject* badge = nullptr;
        world.Build([&] {
            engine::LifecycleHold hold;
            auto& host = engine::CreateGameObject("Constant").AddComponent<Constant>();
            host.isTest = false;
            // A channel that shows the age button at all; on "overseas" the whole button is
            // hidden.
            host.sChannel = "hw";
            host.nAge = age;
            badge = &engine::CreateGameObject("Age");
            badge->AddComponent<ButtonMgr>().name = BTN::AGE;
            engine::CreateGameObject("img", &badge->transform()).AddComponent<engine::Image>();
            engine::CreateGameObject("Text", &badge->transform());
        });
        world.Frames(1);
        // One of the two children is inactive by now, so this lookup has to find inactive children
        // too.
        engine::GameObject& img = badge->transform().Find("img")->gameObject();
        engine::GameObject& text = badge->transform().Find("Text")->gameObject();
        EXPECT_EQ(img.activeSelf(), age <= 17) << age;
        EXPECT_EQ(text.activeSelf(), age > 17) << age;
        if (age <= 17) {
            // The picture is named after the age. The literal fits 12, the only age in the list
            // that gets here; another age up to 17 would need its own path.
            EXPECT_EQ(img.GetComponent<engine::Image>()->sprite, "My/Textrues/12");
        }
    }
}

TEST(ChangeLang, GoesRoundTheThreeLanguagesAndAnythingElseToZh) {
    // Pairs of the stored language and the one expected after a single click. A null first entry
    // means that the key is absent, which is not the same as storing an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "zh"}, {"zh", "en"}, {"en", "vi"}, {"vi", "zh"}, {"fr", "zh"}};
    for (const auto& [stored, expected] : cases) {
        testing::TestWorld world;
        // The singleton would otherwise carry the language of the previous round into this one,
        // and the stored value would not decide the result.
        LocalizationManager::Reset();
        engine::KeyValueStore& store = engine::Services::Store();
        if (stored != nullptr) store.SetString("lang", stored);
        ButtonMgr* mgr = nullptr;
        world.Build([&] { mgr = &engine::CreateGameObject("Lang").AddComponent<ButtonMgr>(); });
        mgr->changeLang();
        EXPECT_EQ(store.GetString("lang"), expected) << (stored ? stored : "absent");
        EXPECT_EQ(LocalizationManager::GetInstance().language, expected);
    }
    // Leaves no language behind for the tests that run later in the same process.
    LocalizationManager::Reset();
}

}  // namespace
}  // namespace kestra
