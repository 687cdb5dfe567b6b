/*
 * Resolves a key to display text and checks it on every frame, so a changed key or language shows
 * without any notification.
 */
#include "presentation/localization_text.h"

#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"

namespace kestra {

std::optional<std::string> LocalizationText::TextFor(const std::string& key) {
    std::optional<std::string> value = LocalizationManager::GetInstance().GetValue(key);
    if (!value) return std::nullopt;
    std::string& s = *value;
    // The search resumes just past the one-character line break: in "a@@b" the match at 1 becomes
    // a break and the search goes on at 2.
    for (size_t at = s.find("@@"); at != std::string::npos; at = s.find("@@", at + 1)) {
        s.replace(at, 2, "\n");
    }
    return value;
}

void LocalizationText::Awake() {
    if (label == nullptr) label = GetComponent<engine::Text>();
}

void LocalizationText::Start() {
    Apply();
}

void LocalizationText::Update(float) {
    Apply();
}

void LocalizationText::Apply() {
    if (label == nullptr) return;
    // An unknown key leaves whatever the label says.
    std::optional<std::string> text = TextFor(key);
    if (text && *text != label->text) label->text = std::move(*text);
}

}  // namespace kestra
