/*
 * Keeps one manager alive across scene loads and serves texts and font names by the language
 * number held in PlayerPrefSave. Awake writes that number from the device language, and the
 * getters read it again on each call, so a later change needs no refresh here.
 */
#include "presentation/language_manager.h"

#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "engine/runtime.h"
#include "engine/system_language.h"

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

int LanguageManager::DeviceLanguageNumber() {
    return engine::SystemLanguage::Is(engine::SystemLanguage::Get(), "vi") ? 1 : 0;
}

void LanguageManager::Awake() {
    if (instance == nullptr) {
        instance = this;
        engine::DontDestroyOnLoad(gameObject());
    } else if (instance != this) {
        // A second copy came with a reloaded scene; the first one stays.
        engine::Destroy(gameObject());
    }
    // The device decides at every start, whatever was stored before.
    PlayerPrefSave::SetIdLanguage(DeviceLanguageNumber());
}

void LanguageManager::OnDestroy() {
    // A duplicate destroyed by Awake is not the instance, so its end leaves the pointer alone.
    if (instance == this) instance = nullptr;
}

std::string LanguageManager::GetValueLanguage(int id) const {
    if (Language == nullptr || id < 0 || id >= static_cast<int>(Language->data.size())) return "";
    const ItemLanguage& row = Language->data[static_cast<size_t>(id)];
    // Any nonzero number selects Vietnamese here, whereas FontAt uses the number as an index.
    return PlayerPrefSave::IdLanguage() != 0 ? row.vni : row.eng;
}

std::string LanguageManager::GetFont() const {
    return FontAt(listFontTmp);
}

std::string LanguageManager::GetFontOutLine() const {
    return FontAt(listFontTmpOutline);
}

}  // namespace kestra
