// Every text a player can see, in each of the game's languages: the screens a player meets are
// played as the screenshots tool plays them, and at each stop every label that shows must read in
// the player's language (a few names read the same in all), be drawn by the fonts, and fit its
// box. The language is then switched in the settings panel and the farm must follow at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/grown_farm.h"
#include "app/screen_tour.h"
#include "app/script/script_main.h"
#include "app/script/script_parser.h"
#include "app/script/script_runner.h"
#include "core/data_tables.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/render/font_set.h"
#include "engine/render/text_layout.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "scenes/played_session.h"
#include "scenes/scene_query.h"
#include "support/test_world.h"
#include "ui/base_ui.h"

namespace kestra {
namespace {

using engine::render::DecodeUtf8;

bool IsHan(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

bool IsLatinLetter(uint32_t cp) {
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') ||
           (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) ||
           (cp >= 0x1E00 && cp <= 0x1EFF) || (cp >= 0x300 && cp <= 0x36F);
}

std::string Encode(const std::vector<uint32_t>& cps) {
    std::string out;
    for (uint32_t c : cps) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A word of Latin letters in a text, and whether a digit stands right before it ("5s", "12K").
struct Word {
    std::string text;
    bool afterDigit = false;
};

std::vector<Word> LatinWords(const std::string& text) {
    std::vector<Word> words;
    const std::vector<uint32_t> cps = DecodeUtf8(text);
    for (size_t i = 0; i < cps.size();) {
        if (!IsLatinLetter(cps[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < cps.size() && IsLatinLetter(cps[i]))
            ++i;
        Word w;
        w.text = Encode(std::vector<uint32_t>(cps.begin() + static_cast<long>(start),
                                              cps.begin() + static_cast<long>(i)));
        w.afterDigit = start > 0 && cps[start - 1] >= '0' && cps[start - 1] <= '9';
        words.push_back(std::move(w));
    }
    return words;
}

// What the checks know of the game's texts: the words of each language's texts, and the names
// that read the same in every language.
class TextRules {
  public:
    TextRules() {
        const GameData& data = testing::ShippedData();
        auto add = [](std::set<std::string>& into, const std::string& text) {
            for (const Word& w : LatinWords(text))
                into.insert(Lower(w.text));
        };
        for (const KeyedText& line : data.keyedTexts) {
            add(english_, line.en);
            add(vietnamese_, line.vi);
        }
        for (const ItemLanguage& row : data.language.data) {
            add(english_, row.eng);
            add(vietnamese_, row.vni);
        }
        for (const ItemProduct& p : data.dataProduct.listProduct) {
            add(english_, p.name.en);
            add(vietnamese_, p.name.vi);
        }
        for (const auto& room : data.DataDeco.listItemDeco) {
            add(english_, room.name.en);
            add(vietnamese_, room.name.vi);
            for (const auto& deco : room.listDeco) {
                add(english_, deco.name.en);
                add(vietnamese_, deco.name.vi);
            }
        }
        // Names: the game's, the customers', each language's own name, and the close mark.
        sameInAll_ = {"Kestra Farm", "中文", "English", "Tiếng Việt", "X"};
        for (const std::string& name : data.listnameCustomer)
            sameInAll_.push_back(name);
        // Longest first, so a name inside another goes with it.
        std::sort(sameInAll_.begin(), sameInAll_.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        fontsLoaded_ = fonts_.LoadDefaults();
    }

    bool fontsLoaded() const { return fontsLoaded_; }

    // Why `text` does not read as `language`; "" when it does.
    std::string LanguageFault(std::string text, const std::string& language) const {
        // A name counts where it stands as a whole word ("Lan" the customer, not "Language").
        auto letterAt = [&text](size_t i) {
            const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
            return c >= 0x80 || std::isalpha(c);  // any non-ASCII byte may be part of a letter
        };
        for (const std::string& name : sameInAll_) {
            for (size_t at = text.find(name); at != std::string::npos;
                 at = text.find(name, at + 1)) {
                if ((at > 0 && letterAt(at - 1)) || letterAt(at + name.size())) continue;
                text.replace(at, name.size(), " ");
            }
        }
        const std::vector<uint32_t> cps = DecodeUtf8(text);
        const bool han = std::any_of(cps.begin(), cps.end(), IsHan);
        if (language != "zh" && han) return "Chinese characters";
        for (const Word& w : LatinWords(text)) {
            // Amount and time units after a number ("12K", "5m 3s") are the same everywhere.
            if (w.afterDigit && w.text.size() <= 2) continue;
            if (language == "zh") return "Latin word \"" + w.text + "\"";
            const std::set<std::string>& words = language == "en" ? english_ : vietnamese_;
            if (words.count(Lower(w.text)) == 0) return "word \"" + w.text + "\"";
        }
        return "";
    }

    // Characters of `label` that no font draws.
    std::string MissingGlyphs(const engine::Text& label) const {
        std::vector<uint32_t> missing;
        for (uint32_t cp : DecodeUtf8(label.text)) {
            if (cp <= ' ' || cp == 0x3000) continue;
            if (fonts_.FontFor(cp, label.bold) < 0) missing.push_back(cp);
        }
        return Encode(missing);
    }

    // Whether the label's text, shrunk where it may and wrapped, stays inside its box.
    std::string FitFault(const engine::Text& label) const {
        const engine::RectTransform* rect = label.rectTransform();
        if (rect == nullptr) return "";
        engine::Rect box = rect->rect();
        if (box.width <= 0 || box.height <= 0) return "";
        // A button's caption must stay on the button, whatever room its own box gives it.
        if (const engine::Transform* parent = label.transform().parent()) {
            const engine::GameObject& button = parent->gameObject();
            const auto* plate = button.GetComponent<engine::RectTransform>();
            if (button.GetComponent<engine::Button>() != nullptr && plate != nullptr) {
                box.width = std::min(box.width, plate->rect().width);
                box.height = std::min(box.height, plate->rect().height);
            }
        }
        engine::render::TextLayoutSettings s;
        s.pixelSize = static_cast<float>(label.fontSize);
        s.boxWidth = box.width;
        s.boxHeight = box.height;
        s.alignment = label.alignment;
        s.bold = label.bold;
        s.bestFit = label.bestFit;
        const engine::render::TextLayout layout = LayoutText(fonts_, label.text, s);

        // A pixel of slack for rounding; the lines must not pass the box.
        const float slack = 1.0f;
        if (layout.width > box.width + 1.0f || layout.height > box.height + slack) {
            char why[128];
            std::snprintf(why, sizeof why, "needs %.0f x %.0f in a box of %.0f x %.0f",
                          layout.width, layout.height, box.width, box.height);
            return why;
        }
        return "";
    }

  private:
    std::set<std::string> english_;
    std::set<std::string> vietnamese_;
    std::vector<std::string> sameInAll_;
    engine::render::FontSet fonts_;
    bool fontsLoaded_ = false;
};

const TextRules& Rules() {
    static const TextRules rules;
    return rules;
}

// Reads every label shown now; each fault is one line naming the stop and the label.
void CheckShownTexts(const std::string& stop, const std::string& language,
                     std::vector<std::string>& faults, int* seen = nullptr) {
    for (engine::Text* label : scenes::AllComponents<engine::Text>()) {
        if (label->text.empty() || !scenes::Shown(label->gameObject())) continue;
        if (label->EffectiveColor().a <= 0.02f) continue;
        if (seen != nullptr) ++*seen;

        const std::string where =
            stop + ": " + scenes::PathOf(label->gameObject()) + " \"" + label->text + "\": ";
        if (std::string why = Rules().LanguageFault(label->text, language); !why.empty())
            faults.push_back(where + "not " + language + " (" + why + ")");
        if (std::string missing = Rules().MissingGlyphs(*label); !missing.empty())
            faults.push_back(where + "no font draws \"" + missing + "\"");
        if (std::string why = Rules().FitFault(*label); !why.empty())
            faults.push_back(where + "does not fit (" + why + ")");
    }
}

// The runner's port: a `shot` reads the screen's texts instead of taking its picture.
class ReadingSession final : public app::ForwardingScriptSession {
  public:
    ReadingSession(app::GameSession& s, std::string scenario, std::string language,
                   std::vector<std::string>& faults)
        : ForwardingScriptSession(app::ScriptSessionOf(s)),
          scenario_(std::move(scenario)),
          language_(std::move(language)),
          faults_(faults) {}
    bool Screenshot(const std::string& path, std::string&) override {
        int seen = 0;
        CheckShownTexts(language_ + " " + scenario_ + " " + path, language_, faults_, &seen);
        labelsRead += seen;
        return true;
    }
    int labelsRead = 0;

  private:
    std::string scenario_;
    std::string language_;
    std::vector<std::string>& faults_;
};

std::string Report(const std::vector<std::string>& faults) {
    std::string out;
    for (size_t i = 0; i < faults.size() && i < 60; ++i)
        out += "  " + faults[i] + "\n";
    if (faults.size() > 60) out += "  ... and " + std::to_string(faults.size() - 60) + " more\n";
    return out;
}

class EveryTextInLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryTextInLanguage, EveryScreenReadsInThePlayersLanguage) {
    ASSERT_TRUE(Rules().fontsLoaded()) << "the game's fonts are not installed";
    const std::string language = GetParam();
    std::vector<std::string> faults;
    int labels = 0;
    for (const app::ScreenScenario& sc : app::ScreenTour()) {
        SCOPED_TRACE(sc.name);
        const app::ParseResult parsed = app::ParseScript(sc.script);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        app::SessionOptions so;
        so.seed = 7;
        so.hostSim = sc.hostSim;
        so.language = language;
        app::GameSession session(so);
        session.Boot();
        if (sc.prepare) {
            ASSERT_TRUE(testing::RunUntil(
                session, [&session] { return session.Phase() == "MainUI"; }, 10.0));
            session.Step(testing::kSessionFrame);
            sc.prepare();
        }
        ReadingSession port(session, sc.name, language, faults);
        app::ScriptRunner runner(port);
        std::string error;
        ASSERT_TRUE(runner.Run(parsed.steps, error)) << error;
        labels += port.labelsRead;
    }
    EXPECT_GT(labels, 200) << "the tour read too few labels to mean anything";
    EXPECT_TRUE(faults.empty()) << faults.size() << " labels fail:\n" << Report(faults);
}

// The tables themselves: each language's column reads in that language, so a text pasted into
// the wrong column is caught even where no tour stop shows it.
TEST_P(EveryTextInLanguage, EachTableColumnReadsInItsLanguage) {
    const std::string language = GetParam();
    const GameData& data = testing::ShippedData();
    std::vector<std::string> faults;
    auto check = [&](const std::string& where, const std::string& text) {
        if (std::string why = Rules().LanguageFault(text, language); !why.empty())
            faults.push_back(where + " \"" + text + "\": " + why);
    };
    for (const KeyedText& line : data.keyedTexts) {
        check("My/lang.txt " + line.key, language == "zh"   ? line.zh
                                         : language == "en" ? line.en
                                                            : line.vi);
    }
    for (const ItemLanguage& row : data.language.data) {
        check("language.json " + std::to_string(row.id), language == "zh"   ? row.zh
                                                         : language == "en" ? row.eng
                                                                            : row.vni);
    }
    for (const ItemProduct& p : data.dataProduct.listProduct)
        check("products.json " + p.name.en, p.name.In(language));
    for (const auto& room : data.DataDeco.listItemDeco) {
        check("decor.json " + room.name.en, room.name.In(language));
        for (const auto& deco : room.listDeco)
            check("decor.json " + deco.name.en, deco.name.In(language));
    }
    EXPECT_TRUE(faults.empty()) << Report(faults);
}

// Plays on a grown farm: every panel of the game opened in turn, then each other language chosen
// in the settings panel, the farm read again at once and after a restart.
TEST_P(EveryTextInLanguage, EveryPanelAndALiveSwitchAndARestart) {
    ASSERT_TRUE(Rules().fontsLoaded()) << "the game's fonts are not installed";
    const std::string language = GetParam();
    std::vector<std::string> faults;
    app::SessionOptions so;
    so.seed = 7;
    so.language = language;
    engine::Debug::Clear();
    app::GameSession session(so);
    session.Boot();
    ASSERT_TRUE(testing::RunUntil(
        session, [&session] { return session.Phase() == "MainUI"; }, 10.0));
    // The advice screen's labels already had their texts.
    EXPECT_FALSE(engine::Debug::Contains("no keyed texts"));
    session.Step(testing::kSessionFrame);
    app::GrownFarm();
    ASSERT_TRUE(session.PressStart());
    ASSERT_TRUE(session.RunUntilFarm(60.0));
    testing::RunFor(session, 1.0);

    // Each panel as it stands when shown on its own.
    int panels = 0;
    for (BaseUI* panel : scenes::AllComponents<BaseUI>()) {
        if (panel->isShow || !panel->gameObject().activeInHierarchy()) continue;
        // Shown only by the damaged-save rescue, which writes its texts as it asks; those
        // texts are numbered ones, read by the table check.
        if (panel->gameObject().name() == "UISaveRescue") continue;
        panel->ShowPopup(false);
        testing::RunFor(session, 0.3);
        CheckShownTexts(language + " panel " + panel->gameObject().name(), language, faults);
        panel->HidePopup(false);
        testing::RunFor(session, 0.3);
        ++panels;
    }
    EXPECT_GE(panels, 10);

    // The choice in the settings panel: the farm behind it follows on the next frames.
    const std::string others[] = {language == "zh" ? "en" : "zh", language == "vi" ? "en" : "vi"};
    std::string chosen = language;
    for (const std::string& next : others) {
        SCOPED_TRACE(next);
        auto press = [&session](const std::string& name) {
            for (engine::Button* button : scenes::FindButtons(name)) {
                if (!button->IsInteractable()) continue;
                button->onClick.Invoke();
                testing::RunFor(session, 0.5);
                return true;
            }
            return false;
        };
        ASSERT_TRUE(press("BtnSetting"));
        ASSERT_TRUE(press("UISetting/Panel/BtnLang_" + next));
        EXPECT_EQ(session.store().GetString("lang"), next);
        CheckShownTexts(language + " to " + next + " in the settings", next, faults);
        ASSERT_TRUE(press("UISetting/Panel/BtnClose"));
        CheckShownTexts(language + " to " + next + " on the farm", next, faults);
        chosen = next;
    }
    // Kept in the save: the next start opens in the last choice.
    session.Restart();
    ASSERT_TRUE(testing::RunUntil(
        session, [&session] { return session.Phase() == "MainUI"; }, 10.0));
    testing::RunFor(session, 0.5);
    CheckShownTexts(language + " then " + chosen + ", restarted, start screen", chosen, faults);
    ASSERT_TRUE(session.PressStart());
    ASSERT_TRUE(session.RunUntilFarm(60.0));
    testing::RunFor(session, 1.0);
    EXPECT_EQ(session.store().GetString("lang"), chosen);
    CheckShownTexts(language + " then " + chosen + ", restarted, farm", chosen, faults);
    EXPECT_TRUE(faults.empty()) << faults.size() << " labels fail:\n" << Report(faults);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryTextInLanguage, ::testing::Values("zh", "en", "vi"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kestra
