/*
 * Builds one instance on first use, holding a key-to-text table per language and the language that
 * picks between them. The source lines, the switch counter and the fill counter live outside the
 * instance, so they survive a Reset. Building fills the tables, settles which language is stored,
 * then applies it through setLang, which also updates the number the numbered texts use.
 */
#include "presentation/localization_manager.h"

#include <memory>

#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "engine/debug_log.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/system_language.h"
#include "host/constant.h"

namespace kestra {
namespace {

constexpr const char* kLangKey = "lang";

std::unique_ptr<LocalizationManager>& Instance() {
    static std::unique_ptr<LocalizationManager> one;
    return one;
}

// Counts every filling of the tables by any instance, so a number is never given twice.
std::uint64_t gTextsFilled = 0;

std::vector<KeyedText>& Resource() {
    static std::vector<KeyedText> lines;
    return lines;
}

int& RevisionCount() {
    static int revision = 0;
    return revision;
}

}  // namespace

LocalizationManager& LocalizationManager::GetInstance() {
    std::unique_ptr<LocalizationManager>& one = Instance();
    if (!one) {
        one = std::make_unique<LocalizationManager>();
        one->language = chinese;
        if (Resource().empty()) engine::Debug::LogWarning("LocalizationManager: no keyed texts");
        one->Fill(Resource());
        auto& store = engine::Services::Store();
        const std::string stored = store.GetString(kLangKey, "");
        // A stored code that is not one of the three languages is replaced just like a missing
        // one.
        if (!store.HasKey(kLangKey) || !IsLanguage(stored)) {
            // Without the host bridge the channel is unknown, which counts as a Chinese store.
            const std::string channel =
                Constant::instance != nullptr ? Constant::instance->getChannel() : std::string();
            store.SetString(kLangKey, FirstLanguage(engine::SystemLanguage::Get(), channel));
        }
        // The instance starts as Chinese, so applying a stored "vi" counts as a switch and raises
        // the revision, while "zh" does not.
        one->setLang(store.GetString(kLangKey, chinese));
    }
    return *one;
}

bool LocalizationManager::IsLanguage(std::string_view code) {
    return code == chinese || code == english || code == vietnamese;
}

std::string LocalizationManager::FirstLanguage(const std::string& deviceTag,
                                               const std::string& channel) {
    for (const char* code : {chinese, english, vietnamese}) {
        if (engine::SystemLanguage::Is(deviceTag, code)) return code;
    }
    return channel == "overseas" ? english : chinese;
}

int LocalizationManager::LanguageNumber(std::string_view code) {
    if (code == vietnamese) return 1;
    if (code == chinese) return 2;
    return 0;
}

void LocalizationManager::Fill(const std::vector<KeyedText>& lines) {
    dic1.clear();
    dic2.clear();
    dic3.clear();
    // When a key appears twice, the later line wins in all three tables.
    for (const KeyedText& line : lines) {
        dic1[line.key] = line.zh;
        dic2[line.key] = line.en;
        dic3[line.key] = line.vi;
    }
    // Changes even when the same lines are filled in again, so texts kept from before a Reset are
    // looked up afresh.
    textsVersion_ = ++gTextsFilled;
}

void LocalizationManager::SetResource(const std::vector<KeyedText>& lines) {
    Resource() = lines;
    if (Instance()) Instance()->Fill(Resource());
}

void LocalizationManager::SetResourceText(std::string_view text, const std::string& fileName) {
    SetResource(ParseKeyedTexts(text, fileName));
}

void LocalizationManager::Reset() {
    Instance().reset();
}

void LocalizationManager::setLang(const std::string& lan) {
    // Compared before the assignment, or no switch would be counted. Setting the current language
    // again still writes the store but leaves the revision alone.
    if (lan != language) ++RevisionCount();
    language = lan;
    engine::Services::Store().SetString(kLangKey, lan);
    PlayerPrefSave::SetIdLanguage(LanguageNumber(lan));
}

std::optional<std::string> LocalizationManager::GetValue(const std::string& key) const {
    const auto& dic = language == chinese ? dic1 : language == vietnamese ? dic3 : dic2;
    auto it = dic.find(key);
    if (it == dic.end()) return std::nullopt;
    return it->second;
}

std::string LocalizationManager::Phrase(const std::string& key, const std::string& arg) {
    std::string text = GetInstance().GetValue(key).value_or(key);
    // An unknown key stands in as the text and gets the replacement too. Only the first "{0}" is
    // replaced: "{0} of {0}" with "5" gives "5 of {0}".
    const std::size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, arg);
    return text;
}

const std::string& LocalizationManager::Name(const LocalText& text) {
    return text.In(GetInstance().language);
}

int LocalizationManager::Revision() {
    return RevisionCount();
}

}  // namespace kestra
