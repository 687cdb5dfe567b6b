/*
 * Answers a level-up event by showing the new level, paying the gold and gems of its table row and
 * building a card for what the level opens. SetLevelUp and HidePopup both find the row through
 * CurrentRow, which looks up the level saved at that moment. Cards come from a shared pool and are
 * remembered in listTemp until HidePopup deactivates them, which frees them for reuse. Closing may
 * also send the camera to a place named in the row.
 */
#include "ui/ui_level_up.h"

#include <string>

#include "core/currency_manager.h"
#include "core/data_manager.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/audio_manager.h"
#include "presentation/language_manager.h"
#include "presentation/localization_manager.h"
#include "presentation/scr_pool.h"
#include "presentation/sound_id.h"
#include "ui/base_ui.h"

namespace kestra {

namespace {

// These are positions in listItemNew, which is filled by scene data; a change in the order of that
// list needs the same change here.
constexpr int kEntryGold = 0;
constexpr int kEntryGem = 1;
constexpr int kEntryCard = 2;

// A reward entry says how much it paid ("+50") when it carries a label.
void ShowRewardEntry(engine::GameObject* entry, int amount) {
    if (entry == nullptr) return;
    entry->SetActive(true);
    if (auto* label = entry->GetComponentInChildren<engine::Text>(true))
        label->text = "+" + CurrencyManager::Convert(amount);
}

const levelUp* CurrentRow() {
    // The result is null without a data manager, so callers check it before use.
    if (DataManager::instance == nullptr) return nullptr;
    return DataManager::instance->LevelRow(PlayerPrefSave::LevelCurrent());
}

}  // namespace

void UILevelUp::Awake() {
    if (popup == nullptr) popup = GetComponent<BaseUI>();
}

void UILevelUp::OnEnable() {
    listening_.On<EventID::OnLevelUp>(this, &UILevelUp::SetLevelUp);
}

void UILevelUp::OnDisable() {
    // Undoes OnEnable: a disabled popup must not pay rewards, and enabling it again must not leave
    // two listeners that pay twice.
    listening_.RemoveAll();
}

void UILevelUp::SetLevelUp() {
    if (popup != nullptr) popup->ShowPopup(true);
    const int level = PlayerPrefSave::LevelCurrent();
    if (txtLevel != nullptr) txtLevel->text = std::to_string(level);
    for (engine::GameObject* entry : listItemNew) {
        // Clears what the last display left on. The gold and gem entries come back just when their
        // reward is not zero; the card template stays hidden and serves AddCard as the model for
        // pooled cards.
        if (entry != nullptr) entry->SetActive(false);
    }
    const levelUp* row = CurrentRow();
    if (row == nullptr) {
        engine::Debug::LogError("UILevelUp: no level table, nothing to show");
        return;
    }
    // Rewards are paid as the screen opens: closing it without looking loses nothing.
    auto entry = [this](int i) -> engine::GameObject* {
        // A list that is too short gives null, which ShowRewardEntry accepts. The reward is still
        // paid then, since the payment does not depend on the entry.
        return i < static_cast<int>(listItemNew.size()) ? listItemNew[i] : nullptr;
    };
    if (row->rewardGold != 0) {
        ShowRewardEntry(entry(kEntryGold), row->rewardGold);
        if (UIController::instance != nullptr) UIController::instance->ChangeGold(row->rewardGold);
    }
    if (row->rewardGem != 0) {
        ShowRewardEntry(entry(kEntryGem), row->rewardGem);
        if (UIController::instance != nullptr) UIController::instance->ChangeGem(row->rewardGem);
    }
    // The row may have been replaced by a reward listener; read it again.
    row = CurrentRow();
    if (row == nullptr) return;
    // Each card names what opened (a row's shared caption said only "New!"); the row's caption
    // stays for a picture the text table has no name for.
    for (size_t i = 0; i < row->UINew.size(); ++i) {
        // Names pair with pictures by index. With three pictures and two ids, the third card asks
        // for text 0, and an empty answer falls back to the row's caption.
        const int idName = i < row->idName.size() ? row->idName[i] : 0;
        const std::string text = LanguageManager::instance != nullptr
                                     ? LanguageManager::instance->GetValueLanguage(idName)
                                     : std::string();
        AddCard(row->UINew[i].name, text.empty() ? row->productName : text);
        engine::Debug::Log("id:" + std::to_string(idName) + "------------" + text);
    }
    if (DataManager::instance != nullptr) {
        for (const ItemProduct& product : DataManager::instance->dataProduct.listProduct) {
            // The match is exact: a product with unlock level 5 gets its card at level 5 and not
            // again at level 6. These cards come after the row's own.
            if (product.levelUnlock == level)
                AddCard(product.icon.name, LocalizationManager::Name(product.name));
        }
    }
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(SoundId::LevelUp);
}

void UILevelUp::AddCard(const std::string& sprite, const std::string& caption) {
    engine::GameObject* templ =
        kEntryCard < static_cast<int>(listItemNew.size()) ? listItemNew[kEntryCard] : nullptr;
    if (templ == nullptr) return;
    engine::GameObject& card = SCR_Pool::GetFreeObject(*templ);
    card.SetActive(true);
    if (content != nullptr) card.transform().SetParent(content, false);
    engine::Transform& t = card.transform();
    // The card's layout is fixed by child position, so the count is checked before each access.
    // Picture and caption are set anew because a pooled card still carries those of its last use.
    if (t.childCount() > 0) {
        if (auto* image = t.GetChild(0)->gameObject().GetComponent<engine::Image>()) {
            image->sprite = sprite;
            // This must follow the new sprite, as the native size is that of the picture the image
            // holds.
            image->SetNativeSize();
        }
    }
    if (t.childCount() > 2) {
        if (auto* label = t.GetChild(2)->gameObject().GetComponent<engine::Text>())
            label->text = caption;
    }
    // HidePopup frees just the cards listed here; one left out would stay active and not return to
    // the pool.
    listTemp.push_back(&card);
}

void UILevelUp::HidePopup() {
    // A hidden card is a free card: the pool hands it out again.
    for (engine::GameObject* card : listTemp) {
        if (card != nullptr) card->SetActive(false);
    }
    // Without this, the next close would also switch off cards the pool may have handed to someone
    // else since.
    listTemp.clear();
    const levelUp* row = CurrentRow();
    if (row != nullptr && !row->targetCameraView.empty()) {
        Observer::Post<EventID::ViewCameraFollowName>(row->targetCameraView);
    }
}

}  // namespace kestra
