// Keyed texts in Chinese or English from the text resource, switched by the language button.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

struct KeyedText;

class LocalizationManager {
  public:
    static constexpr const char* chinese = "zh";
    static constexpr const char* english = "en";

    // Made on first use: reads the resource, picks the first-use language, applies the stored one.
    static LocalizationManager& GetInstance();

    std::string language = "zh";
    std::map<std::string, std::string> dic1;  // key -> Chinese
    std::map<std::string, std::string> dic2;  // key -> English

    // Sets the language and stores it under "lang".
    void setLang(const std::string& lan);
    // From dic1 when the language is exactly "zh", else from dic2; none for an unknown key.
    std::optional<std::string> GetValue(const std::string& key) const;
    // Renewed whenever the tables are filled (a new instance, a new resource), so a label that
    // keeps its looked-up text knows when to look again.
    std::uint64_t textsVersion() const { return textsVersion_; }

    // The resource "My/lang" as the data loader read it; the start-up builder hands it over
    // before anything asks for a text. An instance that exists already is refilled.
    static void SetResource(const std::vector<KeyedText>& lines);
    // The same from the resource's text (checked by the data loader's rules).
    static void SetResourceText(std::string_view text, const std::string& fileName);

    // Forgets the instance (a test or a restart builds it again from the store).
    static void ResetForTests();

  private:
    void Fill(const std::vector<KeyedText>& lines);

    std::uint64_t textsVersion_ = 0;
};

}  // namespace kestra
