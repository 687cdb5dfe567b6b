// Numbered texts in English or Vietnamese, chosen by the device language at every start.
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
    // Font names by language number (0 English, 1 Vietnamese).
    std::vector<std::string> listFontTmp;
    std::vector<std::string> listFontTmpOutline;

    // The Vietnamese text of row `id` when the stored language number is not 0, else English.
    std::string GetValueLanguage(int id) const;
    // The font for the stored language number ("" when the list has none for it).
    std::string GetFont() const;
    std::string GetFontOutLine() const;

    // 1 when the device's system language is Vietnamese, else 0.
    static int DeviceLanguageNumber();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kestra
