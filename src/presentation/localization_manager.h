// Keyed texts in the player's language (Chinese, English or Vietnamese) from the text resource,
// and the one language choice that every text of the game follows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

struct KeyedText;
struct LocalText;

class LocalizationManager {
  public:
    static constexpr const char* chinese = "zh";
    static constexpr const char* english = "en";
    static constexpr const char* vietnamese = "vi";

    // Made on first use: reads the resource, picks the first-use language, applies the stored one.
    static LocalizationManager& GetInstance();

    std::string language = "zh";
    std::map<std::string, std::string> dic1;  // key -> Chinese
    std::map<std::string, std::string> dic2;  // key -> English
    std::map<std::string, std::string> dic3;  // key -> Vietnamese

    // Sets the language and stores it under "lang"; the numbered texts follow it too (their
    // language number is stored with it), so the whole game switches at once.
    void setLang(const std::string& lan);
    // From dic1 for "zh", dic3 for "vi", else dic2; none for an unknown key.
    std::optional<std::string> GetValue(const std::string& key) const;
    // Renewed whenever the tables are filled (a new instance, a new resource), so a label that
    // keeps its looked-up text knows when to look again.
    std::uint64_t textsVersion() const { return textsVersion_; }

    // Whether `code` is one of the game's languages.
    static bool IsLanguage(std::string_view code);
    // The language a first start chooses: the device's when it is one of the game's, otherwise
    // English for the "overseas" channel and Chinese for the others.
    static std::string FirstLanguage(const std::string& deviceTag, const std::string& channel);
    // The numbered texts' language number of a language: 0 English, 1 Vietnamese, 2 Chinese.
    static int LanguageNumber(std::string_view code);

    // The keyed text of `key` in the current language with "{0}" replaced by `arg`; the key
    // itself when the resource lacks it (so a missing line shows, rather than an empty label).
    static std::string Phrase(const std::string& key, const std::string& arg = std::string());
    // A data table's name in the current language.
    static const std::string& Name(const LocalText& text);
    // Counts language switches, so that labels the game's code writes can tell when to write
    // them again.
    static int Revision();

    // The resource "My/lang" as the data loader read it; the start-up builder hands it over
    // before anything asks for a text. An instance that exists already is refilled.
    static void SetResource(const std::vector<KeyedText>& lines);
    // The same from the resource's text (checked by the data loader's rules).
    static void SetResourceText(std::string_view text, const std::string& fileName);

    // Forgets the instance: the next use builds it again from the store (each start of the
    // game, and tests).
    static void Reset();

  private:
    void Fill(const std::vector<KeyedText>& lines);

    std::uint64_t textsVersion_ = 0;
};

}  // namespace kestra
