/*
 * Keeps a label showing the text of its key by comparing the two every frame. The lookup is
 * remembered with the key, language and table version it came from, so an unchanged frame costs
 * only comparisons.
 */
#include "presentation/localization_text.h"

#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"

namespace kestra {

std::optional<std::string> LocalizationText::TextFor(const std::string& key) {
    std::optional<std::string> value = LocalizationManager::GetInstance().GetValue(key);
    if (!value) return std::nullopt;
    const std::string& s = *value;
    size_t at = s.find("@@");
    if (at == std::string::npos) return value;
    std::string lines;
    lines.reserve(s.size());
    size_t from = 0;
    for (; at != std::string::npos; at = s.find("@@", from)) {
        lines.append(s, from, at - from);
        lines.push_back('\n');
        // Skips both signs of the mark. "a@@b" is found at 1, the search resumes at 3 and the tail
        // "b" is added after the loop; "a@@@b" keeps its third sign.
        from = at + 2;
    }
    lines.append(s, from, std::string::npos);
    return lines;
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
    const LocalizationManager& texts = LocalizationManager::GetInstance();
    Looked& l = looked_;
    if (!l.valid || l.textsVersion != texts.textsVersion() || l.language != texts.language ||
        l.key != key) {
        l.text = TextFor(key);
        l.key = key;
        l.language = texts.language;
        l.textsVersion = texts.textsVersion();
        // Set for an unknown key too, so a missing text is not searched for again every frame.
        l.valid = true;
    }
    // An unknown key leaves whatever the label says; a label someone else wrote is put back.
    if (l.text && *l.text != label->text) label->text = *l.text;
}

}  // namespace kestra
