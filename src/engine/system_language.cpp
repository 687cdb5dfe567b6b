/*
 * Picks the user's language from a stored override or the first usable locale variable, and tests
 * such tags against short codes. The override sits in one process-wide slot shared by the getter
 * and the setter.
 */
#include "engine/system_language.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace kestra::engine {
namespace {

std::optional<std::string>& Override() {
    static std::optional<std::string> tag;
    return tag;
}

// "C" and "POSIX" say nothing about the user's language.
bool Meaningful(const char* value) {
    // The null test comes first because getenv returns null for an unset variable. "C.UTF-8" is
    // refused by its "C." prefix.
    return value != nullptr && *value != '\0' && std::strcmp(value, "C") != 0 &&
           std::strncmp(value, "C.", 2) != 0 && std::strcmp(value, "POSIX") != 0;
}

}  // namespace

std::string SystemLanguage::Get() {
    if (Override()) return *Override();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (Meaningful(value)) return value;
    }
    return "";
}

void SystemLanguage::SetOverride(std::optional<std::string> tag) {
    Override() = std::move(tag);
}

bool SystemLanguage::Is(const std::string& tag, const char* code) {
    const size_t n = std::strlen(code);
    if (tag.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        // The casts matter: tolower is undefined for a negative char.
        if (std::tolower(static_cast<unsigned char>(tag[i])) !=
            std::tolower(static_cast<unsigned char>(code[i])))
            return false;
    }
    // "vi" must not match a longer code that merely starts with it.
    return tag.size() == n || !std::isalpha(static_cast<unsigned char>(tag[n]));
}

}  // namespace kestra::engine
