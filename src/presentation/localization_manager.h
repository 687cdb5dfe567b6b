// Keyed texts in Chinese or English from the text resource, switched by the language button.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kestra {

class LocalizationManager {
  public:
    static constexpr const char* chinese = "zh";
    static constexpr const char* english = "en";

    static LocalizationManager& GetInstance();

    std::string language = "zh";
    std::map<std::string, std::string> dic1;  // key -> Chinese
    std::map<std::string, std::string> dic2;  // key -> English

    void setLang(const std::string& lan);
    std::optional<std::string> GetValue(const std::string& key) const;

    // Forgets the instance (a test or a restart builds it again from the store).
    static void ResetForTests();
};

}  // namespace kestra
