// Numbered texts in the player's language (English, Vietnamese or Chinese), following the one
// language choice of the keyed texts.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"

namespace kestra {

struct ExcelLanguage;

class LanguageManager : public engine::Component {
    KESTRA_COMPONENT(LanguageManager)
    KESTRA_FIELDS(Language, listFontTmp, listFontTmpOutline)
  public:
    static LanguageManager* instance;

    const ExcelLanguage* Language = nullptr;
    // Font names by language number (0 English, 1 Vietnamese, 2 Chinese).
    std::vector<std::string> listFontTmp;
    std::vector<std::string> listFontTmpOutline;

    // Row `id` in the stored language number: 0 English, 2 Chinese, any other Vietnamese.
    std::string GetValueLanguage(int id) const;
    // The font for the stored language number ("" when the list has none for it).
    std::string GetFont() const;
    std::string GetFontOutLine() const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kestra
