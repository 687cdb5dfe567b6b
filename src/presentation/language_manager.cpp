#include "presentation/language_manager.h"

#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "engine/runtime.h"
#include "presentation/localization_manager.h"

namespace kestra {

LanguageManager* LanguageManager::instance = nullptr;

namespace {
std::string FontAt(const std::vector<std::string>& fonts) {
    const int n = PlayerPrefSave::IdLanguage();
    // A number outside the list gives an empty name, so the two font lists may differ in length.
    if (n < 0 || n >= static_cast<int>(fonts.size())) return "";
    return fonts[static_cast<size_t>(n)];
}
}  // namespace

void LanguageManager::Awake() {
    if (instance == nullptr) {
        instance = this;
        engine::DontDestroyOnLoad(gameObject());
    } else if (instance != this) {
        // A second copy came with a reloaded scene; the first one stays.
        engine::Destroy(gameObject());
    }
    // The player's one language choice (the device's language until they pick one) decides;
    // a number stored by an older version is overwritten.
    PlayerPrefSave::SetIdLanguage(
        LocalizationManager::LanguageNumber(LocalizationManager::GetInstance().language));
}

void LanguageManager::OnDestroy() {
    // A duplicate destroyed by Awake is not the instance, so its end leaves the pointer alone.
    if (instance == this) instance = nullptr;
}

std::string LanguageManager::GetValueLanguage(int id) const {
    if (Language == nullptr || id < 0 || id >= static_cast<int>(Language->data.size())) return "";
    const ItemLanguage& row = Language->data[static_cast<size_t>(id)];
    switch (PlayerPrefSave::IdLanguage()) {
        case 0:
            return row.eng;
        case 2:
            return row.zh;
        default:
            return row.vni;
    }
}

std::string LanguageManager::GetFont() const {
    return FontAt(listFontTmp);
}

std::string LanguageManager::GetFontOutLine() const {
    return FontAt(listFontTmpOutline);
}

}  // namespace kestra
