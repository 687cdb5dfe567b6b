#include "presentation/language_manager.h"

#include "core/data_tables.h"
#include "core/player_pref_save.h"

namespace kestra {

LanguageManager* LanguageManager::instance = nullptr;

void LanguageManager::Awake() {
    if (instance == nullptr) instance = this;
}

void LanguageManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::string LanguageManager::GetValueLanguage(int id) const {
    if (Language == nullptr || id < 0 || id >= static_cast<int>(Language->data.size())) return "";
    const ItemLanguage& row = Language->data[static_cast<size_t>(id)];
    return PlayerPrefSave::IdLanguage() != 0 ? row.vni : row.eng;
}

}  // namespace kestra
