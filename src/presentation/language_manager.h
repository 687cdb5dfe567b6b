// Numbered texts in English or Vietnamese, chosen by the device language at every start.
#pragma once

#include <string>

#include "engine/component.h"

namespace kestra {

struct ExcelLanguage;

class LanguageManager : public engine::Component {
    KESTRA_COMPONENT(LanguageManager)
  public:
    static LanguageManager* instance;

    const ExcelLanguage* Language = nullptr;

    // The Vietnamese text of row `id` when the stored language number is not 0, else English.
    std::string GetValueLanguage(int id) const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kestra
