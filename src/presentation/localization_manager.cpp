#include "presentation/localization_manager.h"

#include <memory>

#include "core/data_tables.h"
#include "engine/debug_log.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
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

}  // namespace

LocalizationManager& LocalizationManager::GetInstance() {
    std::unique_ptr<LocalizationManager>& one = Instance();
    if (!one) {
        one = std::make_unique<LocalizationManager>();
        one->language = chinese;
        if (Resource().empty()) engine::Debug::LogWarning("LocalizationManager: no keyed texts");
        one->Fill(Resource());
        auto& store = engine::Services::Store();
        if (!store.HasKey(kLangKey)) {
            // Without the host bridge the channel is unknown, and only "overseas" means English.
            const std::string channel =
                Constant::instance != nullptr ? Constant::instance->getChannel() : std::string();
            store.SetString(kLangKey, channel == "overseas" ? english : chinese);
        }
        one->setLang(store.GetString(kLangKey, chinese));
    }
    return *one;
}

void LocalizationManager::Fill(const std::vector<KeyedText>& lines) {
    dic1.clear();
    dic2.clear();
    for (const KeyedText& line : lines) {
        dic1[line.key] = line.zh;
        dic2[line.key] = line.en;
    }
    textsVersion_ = ++gTextsFilled;
}

void LocalizationManager::SetResource(const std::vector<KeyedText>& lines) {
    Resource() = lines;
    if (Instance()) Instance()->Fill(Resource());
}

void LocalizationManager::SetResourceText(std::string_view text, const std::string& fileName) {
    SetResource(ParseKeyedTexts(text, fileName));
}

void LocalizationManager::ResetForTests() {
    Instance().reset();
}

void LocalizationManager::setLang(const std::string& lan) {
    language = lan;
    engine::Services::Store().SetString(kLangKey, lan);
}

std::optional<std::string> LocalizationManager::GetValue(const std::string& key) const {
    const auto& dic = language == chinese ? dic1 : dic2;
    auto it = dic.find(key);
    if (it == dic.end()) return std::nullopt;
    return it->second;
}

}  // namespace kestra
