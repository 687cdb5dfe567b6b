#include "presentation/localization_manager.h"

#include <memory>

#include "engine/services.h"
#include "engine/store/key_value_store.h"

namespace kestra {
namespace {
std::unique_ptr<LocalizationManager> g_instance;
}

LocalizationManager& LocalizationManager::GetInstance() {
    if (!g_instance) {
        // First version: the text resource and the first-use language come with the loader.
        g_instance = std::make_unique<LocalizationManager>();
        auto& store = engine::Services::Store();
        if (!store.HasKey("lang")) store.SetString("lang", "zh");
        g_instance->setLang(store.GetString("lang", "zh"));
    }
    return *g_instance;
}

void LocalizationManager::ResetForTests() {
    g_instance.reset();
}

void LocalizationManager::setLang(const std::string& lan) {
    language = lan;
    engine::Services::Store().SetString("lang", lan);
}

std::optional<std::string> LocalizationManager::GetValue(const std::string& key) const {
    const auto& dic = language == chinese ? dic1 : dic2;
    auto it = dic.find(key);
    if (it == dic.end()) return std::nullopt;
    return it->second;
}

}  // namespace kestra
