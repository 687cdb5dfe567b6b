// The two text systems: numbered texts by device language, keyed texts by the stored choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/system_language.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "host/constant.h"
#include "presentation/language_manager.h"
#include "presentation/localization_image.h"
#include "presentation/localization_manager.h"
#include "presentation/localization_text.h"
#include "scenes/presentation_builders.h"
#include "support/test_world.h"

namespace kestra {
namespace {

using testing::ShippedData;

class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LocalizationManager::ResetForTests();
        LocalizationManager::SetResource(ShippedData().keyedTexts);
    }
    void TearDown() override {
        LocalizationManager::ResetForTests();
        engine::SystemLanguage::SetOverride(std::nullopt);
    }
    // The host bridge off device, reporting `channel`.
    void HostOnChannel(const std::string& channel) {
        engine::LifecycleHold hold;
        auto& host = engine::CreateGameObject("Constant").AddComponent<Constant>();
        host.isTest = false;
        host.sChannel = channel;
    }
    static const KeyedText& Line(const std::string& key) {
        for (const KeyedText& line : ShippedData().keyedTexts) {
            if (line.key == key) return line;
        }
        throw std::runtime_error("no line " + key);
    }

    testing::TestWorld world;
};

TEST_F(LocalizationTest, DeviceLanguageDecidesTheNumberedTextsAtEveryStart) {
    struct Case {
        const char* device;
        int storedBefore;
        bool vietnamese;
    };
    const Case cases[] = {
        {"vi_VN.UTF-8", 0, true},  {"vi", 0, true},     {"VI-vn", 0, true},
        {"en_US.UTF-8", 1, false}, {"zh_CN", 1, false}, {"vie", 0, false},
    };
    const ItemLanguage& row = ShippedData().language.data.at(kTextNotEnoughGems);
    ASSERT_NE(row.eng, row.vni);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        engine::SystemLanguage::SetOverride(std::string(c.device));
        PlayerPrefSave::SetIdLanguage(c.storedBefore);
        world.Restart();  // a fresh start on the same save
        LanguageManager& manager = BuildLanguageManager(nullptr, ShippedData());
        EXPECT_EQ(LanguageManager::instance, &manager);
        EXPECT_EQ(PlayerPrefSave::IdLanguage(), c.vietnamese ? 1 : 0);
        EXPECT_EQ(manager.GetValueLanguage(kTextNotEnoughGems), c.vietnamese ? row.vni : row.eng);
        EXPECT_EQ(manager.GetValueLanguage(-1), "");
        EXPECT_EQ(manager.GetValueLanguage(static_cast<int>(ShippedData().language.data.size())),
                  "");
    }
}

TEST_F(LocalizationTest, DesktopReadsTheDeviceLanguageFromTheLocale) {
    engine::SystemLanguage::SetOverride(std::nullopt);
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "C", 1);
    ::setenv("LANG", "vi_VN.UTF-8", 1);
    EXPECT_EQ(LanguageManager::DeviceLanguageNumber(), 1);
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);  // the stronger setting wins
    EXPECT_EQ(LanguageManager::DeviceLanguageNumber(), 0);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
    EXPECT_EQ(LanguageManager::DeviceLanguageNumber(), 0);
}

TEST_F(LocalizationTest, ASecondLanguageManagerGoesAway) {
    LanguageManager& first = BuildLanguageManager(nullptr, ShippedData());
    LanguageManager& second = BuildLanguageManager(nullptr, ShippedData());
    world.Frames(1);
    EXPECT_EQ(LanguageManager::instance, &first);
    (void)second;
    EXPECT_EQ(engine::FindObject("LanguageManager"), &first.gameObject());
}

TEST_F(LocalizationTest, FirstUseLanguageFollowsTheChannelAndAStoredChoiceSurvives) {
    struct Case {
        const char* channel;  // nullptr: no host bridge
        const char* stored;   // nullptr: no "lang" yet
        const char* expected;
    };
    const Case cases[] = {
        {"overseas", nullptr, "en"}, {"xiaomi", nullptr, "zh"}, {"none", nullptr, "zh"},
        {nullptr, nullptr, "zh"},    {"xiaomi", "en", "en"},    {"overseas", "zh", "zh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel ? c.channel : "-") + "/" + (c.stored ? c.stored : "-"));
        engine::Services::Store().DeleteKey("lang");
        if (c.stored != nullptr) engine::Services::Store().SetString("lang", c.stored);
        LocalizationManager::ResetForTests();
        world.Restart();
        if (c.channel != nullptr) HostOnChannel(c.channel);
        EXPECT_EQ(LocalizationManager::GetInstance().language, c.expected);
        EXPECT_EQ(engine::Services::Store().GetString("lang"), c.expected);
    }
}

TEST_F(LocalizationTest, LookupFollowsTheLanguage) {
    LocalizationManager& m = LocalizationManager::GetInstance();
    const KeyedText& close = Line("btn_close");
    m.setLang("zh");
    EXPECT_EQ(m.GetValue("btn_close"), close.zh);
    m.setLang("en");
    EXPECT_EQ(m.GetValue("btn_close"), close.en);
    EXPECT_EQ(engine::Services::Store().GetString("lang"), "en");
    m.setLang("fr");  // anything but "zh" reads the English column
    EXPECT_EQ(m.GetValue("btn_close"), close.en);
    EXPECT_FALSE(m.GetValue("no_such_key").has_value());
}

TEST_F(LocalizationTest, LabelsShowDoubleAtAsALineBreak) {
    LocalizationManager::SetResourceText("two=第一@@第二=first@@second\nplain=甲=one\n",
                                         "lang.txt");
    LocalizationManager::GetInstance().setLang("en");
    engine::Text* label = nullptr;
    world.Build([&] {
        engine::LifecycleHold hold;
        engine::GameObject& obj = engine::CreateUIObject("Label");
        label = &obj.AddComponent<engine::Text>();
        obj.AddComponent<LocalizationText>().key = "two";
    });
    world.Frames(1);
    EXPECT_EQ(label->text, "first\nsecond");
    LocalizationManager::GetInstance().setLang("zh");
    world.Frames(1);
    EXPECT_EQ(label->text, "第一\n第二");
}

TEST_F(LocalizationTest, DoubleAtsNextToEachOtherEachBreakOnce) {
    LocalizationManager::SetResourceText("odd=@@@=x\nfour=@@@@=x\nends=@@a@@=x\nnone=a@b=x\n",
                                         "lang.txt");
    LocalizationManager::GetInstance().setLang("zh");
    EXPECT_EQ(LocalizationText::TextFor("odd"), "\n@");
    EXPECT_EQ(LocalizationText::TextFor("four"), "\n\n");
    EXPECT_EQ(LocalizationText::TextFor("ends"), "\na\n");
    EXPECT_EQ(LocalizationText::TextFor("none"), "a@b");
    EXPECT_FALSE(LocalizationText::TextFor("missing").has_value());
}

// A label keeps the text it looked up; each thing that text comes from, changed on its own,
// shows on the next frame, and a label someone wrote over gets its text back.
TEST_F(LocalizationTest, ALabelFollowsItsKeyTheTablesAndTheLanguageFrameByFrame) {
    LocalizationManager::SetResourceText("a=甲=one\nb=乙=two\n", "lang.txt");
    LocalizationManager::GetInstance().setLang("zh");
    engine::Text* label = nullptr;
    LocalizationText* loc = nullptr;
    world.Build([&] {
        engine::LifecycleHold hold;
        engine::GameObject& obj = engine::CreateUIObject("Label");
        label = &obj.AddComponent<engine::Text>();
        loc = &obj.AddComponent<LocalizationText>();
        loc->key = "a";
    });
    world.Frames(1);
    ASSERT_EQ(label->text, "甲");
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* shown;
    };
    const Case cases[] = {
        {"the key", [&] { loc->key = "b"; }, "乙"},
        {"the label written over", [&] { label->text = "typed"; }, "乙"},
        {"the language through setLang", [] { LocalizationManager::GetInstance().setLang("en"); },
         "two"},
        {"the tables", [] { LocalizationManager::SetResourceText("b=乙=deux\n", "lang.txt"); },
         "deux"},
        {"the language field alone", [] { LocalizationManager::GetInstance().language = "zh"; },
         "乙"},
        {"a key the tables lack", [&] { loc->key = "gone"; }, "乙"},
        {"a fresh manager",
         [] {
             LocalizationManager::ResetForTests();
             LocalizationManager::SetResourceText("gone=回=back\n", "lang.txt");
             engine::Services::Store().SetString("lang", "en");
         },
         "back"},
    };
    for (const Case& c : cases) {
        c.change();
        world.Frames(1);
        EXPECT_EQ(label->text, c.shown) << c.what;
        world.Frames(2);
        EXPECT_EQ(label->text, c.shown) << c.what << ", frames later";
    }
}

TEST_F(LocalizationTest, SwitchingLanguageUpdatesLabelsAndImagesWithinOneFrame) {
    LocalizationManager::GetInstance().setLang("zh");
    engine::Text* label = nullptr;
    engine::Text* unknown = nullptr;
    engine::Image* image = nullptr;
    world.Build([&] {
        engine::LifecycleHold hold;
        engine::GameObject& a = engine::CreateUIObject("Label");
        label = &a.AddComponent<engine::Text>();
        a.AddComponent<LocalizationText>().key = "btn_close";
        engine::GameObject& b = engine::CreateUIObject("Unknown");
        unknown = &b.AddComponent<engine::Text>();
        unknown->text = "as built";
        b.AddComponent<LocalizationText>().key = "no_such_key";
        engine::GameObject& c = engine::CreateUIObject("Logo");
        image = &c.AddComponent<engine::Image>();
        auto& loc = c.AddComponent<LocalizationImage>();
        loc.zh = "logo_zh";
        loc.en = "logo_en";
    });
    world.Frames(1);
    EXPECT_EQ(label->text, Line("btn_close").zh);
    EXPECT_EQ(image->sprite, "logo_zh");
    EXPECT_EQ(unknown->text, "as built");

    LocalizationManager::GetInstance().setLang("en");
    world.Frames(1);
    EXPECT_EQ(label->text, Line("btn_close").en);
    EXPECT_EQ(image->sprite, "logo_en");
    EXPECT_EQ(unknown->text, "as built");

    // A language of neither kind leaves the picture as it was.
    LocalizationManager::GetInstance().setLang("fr");
    world.Frames(1);
    EXPECT_EQ(image->sprite, "logo_en");
}

}  // namespace
}  // namespace kestra
