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

// Runs every check here against process-wide state, namely the LocalizationManager instance, the
// key-value store and the device language override, which is why setup and teardown reset what
// they can. Cases put a language in place through the store, the override or setLang, then read
// the result back from the managers, the static lookups or a label or image in the test world.
// Lookups and language switches are checked straight away, while what labels and images show is
// checked after the world has run a frame. Tests that need fixed wording load their own small
// tables over the shipped ones.
class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LocalizationManager::Reset();
        LocalizationManager::SetResource(ShippedData().keyedTexts);
    }
    // Runs while `world` is still alive, since a fixture's members are destroyed after TearDown.
    // Clearing the override keeps one test's device language from reaching the next.
    void TearDown() override {
        LocalizationManager::Reset();
        engine::SystemLanguage::SetOverride(std::nullopt);
    }
    // The host bridge off device, reporting `channel`.
    void HostOnChannel(const std::string& channel) {
        // Declared first, so it lasts to the end of the function and both fields are set before
        // the hold is lifted.
        engine::LifecycleHold hold;
        auto& host = engine::CreateGameObject("Constant").AddComponent<Constant>();
        host.isTest = false;
        host.sChannel = channel;
    }
    // Returns a reference into the shipped table, not a copy. A missing key throws, which
    // googletest reports as a failure of the calling test and names the key.
    static const KeyedText& Line(const std::string& key) {
        for (const KeyedText& line : ShippedData().keyedTexts) {
            if (line.key == key) return line;
        }
        throw std::runtime_error("no line " + key);
    }

    testing::TestWorld world;
};

TEST_F(LocalizationTest, NumberedTextsFollowThePlayersLanguageAtEveryStart) {
    const ItemLanguage& row = ShippedData().language.data.at(kTextNotEnoughGems);
    // If the columns held the same words, the cases below would pass even with the wrong language
    // chosen.
    ASSERT_NE(row.eng, row.vni);
    ASSERT_NE(row.eng, row.zh);
    struct Case {
        const char* language;
        // Differs from `number` in each row, so a start that left the old value alone would fail.
        int storedNumberBefore;  // from an older start, overwritten
        int number;
        const std::string* text;
    };
    // First row traced: "vi" is stored with number 0 left over, the start must turn that into 1,
    // and the lookup must then give the vni column.
    const Case cases[] = {
        {"vi", 0, 1, &row.vni},
        {"en", 1, 0, &row.eng},
        {"zh", 0, 2, &row.zh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        engine::Services::Store().SetString("lang", c.language);
        PlayerPrefSave::SetIdLanguage(c.storedNumberBefore);
        // Drops the instance the previous case left behind, so the language is read again from the
        // "lang" value just stored.
        LocalizationManager::Reset();
        world.Restart();  // a fresh start on the same save
        // No frame runs between this call and the checks, so the instance pointer, the rewritten
        // number and the texts must all be ready when it returns.
        LanguageManager& manager = scenes::BuildLanguageManager(nullptr, ShippedData());
        EXPECT_EQ(LanguageManager::instance, &manager);
        EXPECT_EQ(PlayerPrefSave::IdLanguage(), c.number);
        EXPECT_EQ(manager.GetValueLanguage(kTextNotEnoughGems), *c.text);
        EXPECT_EQ(manager.GetValueLanguage(-1), "");
        // size() is the first index past the last row. With -1 above, both sides of the range are
        // covered, and neither lookup may throw.
        EXPECT_EQ(manager.GetValueLanguage(static_cast<int>(ShippedData().language.data.size())),
                  "");
    }
}

TEST_F(LocalizationTest, ChangingTheLanguageSwitchesTheNumberedTextsAtOnce) {
    const ItemLanguage& row = ShippedData().language.data.at(kTextNotEnoughGems);
    LanguageManager& manager = scenes::BuildLanguageManager(nullptr, ShippedData());
    LocalizationManager& keyed = LocalizationManager::GetInstance();
    // The same LanguageManager serves all three switches, with no rebuild and no frame in between,
    // so it may not hold on to the language it started with.
    keyed.setLang("en");
    EXPECT_EQ(manager.GetValueLanguage(kTextNotEnoughGems), row.eng);
    keyed.setLang("vi");
    EXPECT_EQ(manager.GetValueLanguage(kTextNotEnoughGems), row.vni);
    keyed.setLang("zh");
    EXPECT_EQ(manager.GetValueLanguage(kTextNotEnoughGems), row.zh);
    // Pins the actual words; the line above would accept whatever the table happens to hold.
    EXPECT_EQ(manager.GetValueLanguage(kTextNotEnoughGems), "钻石不足！");
}

TEST_F(LocalizationTest, DesktopReadsTheDeviceLanguageFromTheLocale) {
    // With no override, Get has to go to the environment. setenv acts on the whole process, and
    // the three variables are left unset at the end.
    engine::SystemLanguage::SetOverride(std::nullopt);
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "C", 1);
    ::setenv("LANG", "vi_VN.UTF-8", 1);
    // The plain "C" in LC_MESSAGES is passed over for LANG, whose value comes back whole,
    // territory and encoding included.
    EXPECT_EQ(engine::SystemLanguage::Get(), "vi_VN.UTF-8");
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);  // the stronger setting wins
    EXPECT_EQ(engine::SystemLanguage::Get(), "en_GB.UTF-8");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "C.UTF-8", 1);  // says nothing about the player
    EXPECT_EQ(engine::SystemLanguage::Get(), "");
    ::unsetenv("LANG");
    EXPECT_EQ(engine::SystemLanguage::Get(), "");
}

TEST_F(LocalizationTest, ASecondLanguageManagerGoesAway) {
    LanguageManager& first = scenes::BuildLanguageManager(nullptr, ShippedData());
    LanguageManager& second = scenes::BuildLanguageManager(nullptr, ShippedData());
    // The duplicate is given one frame to go. After that `second` may refer to a destroyed object,
    // so the checks use `first` alone.
    world.Frames(1);
    EXPECT_EQ(LanguageManager::instance, &first);
    (void)second;
    EXPECT_EQ(engine::FindObject("LanguageManager"), &first.gameObject());
}

TEST_F(LocalizationTest, FirstUseLanguageIsTheDevicesAndAStoredChoiceSurvives) {
    struct Case {
        const char* device;   // "": the device says nothing
        const char* channel;  // nullptr: no host bridge
        const char* stored;   // nullptr: no "lang" yet
        const char* expected;
    };
    // A stored choice wins if it is a known language, then the device's language, then the
    // channel. "fr_FR" on "overseas" gives "en". A silent device gives "en" on "overseas" and "zh"
    // on the other channels or without a host. "klingon" is not accepted, and since "none" alone
    // would lead to "zh", the "en" in that row must come from the device.
    const Case cases[] = {
        {"vi_VN.UTF-8", "xiaomi", nullptr, "vi"},
        {"zh_CN", "overseas", nullptr, "zh"},
        {"en-US", "oppo", nullptr, "en"},
        {"fr_FR", "overseas", nullptr, "en"},
        {"", "overseas", nullptr, "en"},
        {"", "xiaomi", nullptr, "zh"},
        {"", "none", nullptr, "zh"},
        {"", nullptr, nullptr, "zh"},
        {"vi_VN", "xiaomi", "en", "en"},
        {"en_US", "overseas", "zh", "zh"},
        {"zh_CN", "none", "vi", "vi"},
        {"en_US", "none", "klingon", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + "/" + (c.channel ? c.channel : "-") + "/" +
                     (c.stored ? c.stored : "-"));
        engine::SystemLanguage::SetOverride(std::string(c.device));
        // The previous case wrote its result under "lang"; left there, it would count as a stored
        // choice.
        engine::Services::Store().DeleteKey("lang");
        if (c.stored != nullptr) engine::Services::Store().SetString("lang", c.stored);
        LocalizationManager::Reset();
        world.Restart();
        // The host must exist before GetInstance below, because that first use is what picks the
        // language.
        if (c.channel != nullptr) HostOnChannel(c.channel);
        EXPECT_EQ(LocalizationManager::GetInstance().language, c.expected);
        // The pick is also written back, so "klingon" is replaced by "en" in the store.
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
    // setLang saves the choice as well as switching the lookups.
    EXPECT_EQ(engine::Services::Store().GetString("lang"), "en");
    m.setLang("vi");
    EXPECT_EQ(m.GetValue("btn_close"), close.vi);
    EXPECT_EQ(LocalizationManager::Phrase("btn_close"), close.vi);
    EXPECT_EQ(LocalizationManager::Phrase("sign_unlock_level", "7"), "Mở khóa ở cấp 7");
    // A key the resource lacks shows itself, so the gap is seen, not an empty label.
    EXPECT_EQ(LocalizationManager::Phrase("no_such_key"), "no_such_key");
    m.setLang("zh");
    // The leading space belongs to the table's text " {0}级解锁" and survives the substitution.
    EXPECT_EQ(LocalizationManager::Phrase("sign_unlock_level", "7"), " 7级解锁");
    m.setLang("fr");  // anything else reads the English column
    EXPECT_EQ(m.GetValue("btn_close"), close.en);
    // GetValue reports a missing key as no value, where Phrase falls back to the key itself.
    EXPECT_FALSE(m.GetValue("no_such_key").has_value());
}

// The texts the game's own rules quote keep their words for the players of the quote's language,
// and have a translation of their own in the other languages.
TEST_F(LocalizationTest, QuotedTextsStayForTheirLanguageAndAreTranslatedForTheOthers) {
    struct Case {
        const char* key;
        const char* language;  // the quote's language
        const char* quoted;
    };
    const Case cases[] = {
        {"machine_title", "zh", "焙烘机"},    {"sign_unlock_level", "zh", " {0}级解锁"},
        {"btn_sell", "zh", "出售"},           {"btn_wait", "zh", "等下"},
        {"label_reward", "zh", "奖励"},       {"btn_get_free", "zh", "免费获得"},
        {"label_price", "zh", "价格: "},      {"mission_none", "zh", "无"},
        {"idle_reward", "en", "Reward: {0}"}, {"idle_income", "en", "({0}/min)"},
        {"idle_full", "en", "MAX"},           {"deco_unlock_level", "en", "Unlock at level {0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const KeyedText& line = Line(c.key);
        // Both branches are lvalues of the same type, so `own` refers to the column itself. The
        // address comparison below relies on that to skip the quote's own column; a copy would
        // match none of the three.
        const std::string& own = std::string(c.language) == "zh" ? line.zh : line.en;
        EXPECT_EQ(own, c.quoted);
        for (const std::string* other : {&line.zh, &line.en, &line.vi}) {
            if (other != &own) {
                EXPECT_NE(*other, c.quoted);
            }
        }
    }
}

TEST_F(LocalizationTest, LabelsShowDoubleAtAsALineBreak) {
    // A line reads key=zh=en=vi, so "first@@second" is the English text of "two".
    LocalizationManager::SetResourceText(
        "two=第一@@第二=first@@second=một@@hai\nplain=甲=one=một\n", "lang.txt");
    LocalizationManager::GetInstance().setLang("en");
    engine::Text* label = nullptr;
    world.Build([&] {
        engine::LifecycleHold hold;
        engine::GameObject& obj = engine::CreateUIObject("Label");
        label = &obj.AddComponent<engine::Text>();
        // Set under the hold, so the component has its key before its lifecycle begins.
        obj.AddComponent<LocalizationText>().key = "two";
    });
    world.Frames(1);
    EXPECT_EQ(label->text, "first\nsecond");
    LocalizationManager::GetInstance().setLang("zh");
    world.Frames(1);
    EXPECT_EQ(label->text, "第一\n第二");
}

TEST_F(LocalizationTest, DoubleAtsNextToEachOtherEachBreakOnce) {
    LocalizationManager::SetResourceText(
        "odd=@@@=x=x\nfour=@@@@=x=x\nends=@@a@@=x=x\nnone=a@b=x=x\n", "lang.txt");
    LocalizationManager::GetInstance().setLang("zh");
    // Pairs are taken from the left without overlap: of three signs the first two become the break
    // and the third stays, while four make two breaks.
    EXPECT_EQ(LocalizationText::TextFor("odd"), "\n@");
    EXPECT_EQ(LocalizationText::TextFor("four"), "\n\n");
    EXPECT_EQ(LocalizationText::TextFor("ends"), "\na\n");
    EXPECT_EQ(LocalizationText::TextFor("none"), "a@b");
    EXPECT_FALSE(LocalizationText::TextFor("missing").has_value());
}

// A label keeps the text it looked up; each thing that text comes from, changed on its own,
// shows on the next frame, and a label someone wrote over gets its text back.
TEST_F(LocalizationTest, ALabelFollowsItsKeyTheTablesAndTheLanguageFrameByFrame) {
    LocalizationManager::SetResourceText("a=甲=one=một\nb=乙=two=hai\n", "lang.txt");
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
    // The rows build on one another, so their order matters. Key "b" gives "乙", "en" turns it into
    // "two", the new table into "deux", and setting the field back to "zh" gives "乙" again. That
    // text then stays when the key becomes "gone", until the last row supplies a line for it.
    const Case cases[] = {
        {"the key", [&] { loc->key = "b"; }, "乙"},
        {"the label written over", [&] { label->text = "typed"; }, "乙"},
        {"the language through setLang", [] { LocalizationManager::GetInstance().setLang("en"); },
         "two"},
        {"the tables", [] { LocalizationManager::SetResourceText("b=乙=deux=hai\n", "lang.txt"); },
         "deux"},
        {"the language field alone", [] { LocalizationManager::GetInstance().language = "zh"; },
         "乙"},
        {"a key the tables lack", [&] { loc->key = "gone"; }, "乙"},
        {"a fresh manager",
         [] {
             // The new manager has to take "en" from the store to reach "back"; with "zh" the
             // label would read "回".
             LocalizationManager::Reset();
             LocalizationManager::SetResourceText("gone=回=back=về\n", "lang.txt");
             engine::Services::Store().SetString("lang", "en");
         },
         "back"},
    };
    for (const Case& c : cases) {
        c.change();
        world.Frames(1);
        EXPECT_EQ(label->text, c.shown) << c.what;
        // Two more frames show that the text settles and does not slip back to an earlier one.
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
        // With a key the tables lack, the label must keep this text through the language switches,
        // not show the key as Phrase would.
        unknown->text = "as built";
        b.AddComponent<LocalizationText>().key = "no_such_key";
        engine::GameObject& c = engine::CreateUIObject("Logo");
        image = &c.AddComponent<engine::Image>();
        auto& loc = c.AddComponent<LocalizationImage>();
        loc.zh = "logo_zh";
        loc.en = "logo_en";
        loc.vi = "logo_vi";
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

    LocalizationManager::GetInstance().setLang("vi");
    world.Frames(1);
    EXPECT_EQ(label->text, Line("btn_close").vi);
    EXPECT_EQ(image->sprite, "logo_vi");

    // A language of neither kind leaves the picture as it was.
    LocalizationManager::GetInstance().setLang("fr");
    // Images differ from texts here: a keyed lookup under "fr" reads the English column, but the
    // picture stays "logo_vi" and does not turn to "logo_en".
    world.Frames(1);
    EXPECT_EQ(image->sprite, "logo_vi");
}

}  // namespace
}  // namespace kestra
