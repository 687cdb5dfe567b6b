// The device's system language, as the platform reports it (desktop: the locale environment).
#pragma once

#include <optional>
#include <string>

namespace kestra::engine {

struct SystemLanguage {
    // A locale tag such as "vi_VN.UTF-8", "en-US" or "zh": the override when one is set, else
    // LC_ALL, LC_MESSAGES or LANG from the environment (the browser build fills LANG from the
    // page's language), else "" (unknown: a "C" locale says nothing).
    static std::string Get();
    // For tests and the scripted runner; nullopt goes back to the environment.
    static void SetOverride(std::optional<std::string> tag);
    // Whether the tag names the language `code` ("vi" matches "vi", "vi_VN", "VI-vn").
    static bool Is(const std::string& tag, const char* code);
};

}  // namespace kestra::engine
