/*
 * Drives one card that sells or selects a decor variant. Init binds the card to a variant and
 * derives its controls from the save, where ownership, the current choice and the advertisement
 * count live. A purchase marks the variant owned, refreshes the card, makes the variant current
 * and stamps its idle time. The choice is announced with OnChangeDeco, and the enabled cards of
 * that room then switch between their select and using controls.
 */
#include "decor/item_ui_deco.h"

#include <functional>
#include <memory>
#include <string>

#include "core/currency_manager.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "host/constant.h"
#include "presentation/audio_manager.h"
#include "presentation/language_manager.h"
#include "presentation/localization_manager.h"
#include "presentation/sound_id.h"
#include "ui/noti_manager.h"

namespace kestra::Pelmore::DecoHouse {

namespace {

void SetShown(engine::GameObject* obj, bool shown) {
    if (obj != nullptr) obj->SetActive(shown);
}

void PlaySound(SoundId id) {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(id);
}

}  // namespace

// The save is written before the event is posted, because listeners take only the room from the
// payload and read the chosen variant back from the save.
void SetCurrentDeco(int idDeco, int number) {
    PlayerPrefSave::SetDecoCurrent(idDeco, number);
    Observer::Post<EventID::OnChangeDeco>(idDeco);
}

// Without a controller the same WalletSum rule still applies, so the amount stays at 0 or above,
// but no OnChangeGem is posted and gem displays are not told.
void ChangeGemWallet(double change) {
    if (UIController::instance != nullptr) {
        UIController::instance->ChangeGem(change);
        return;
    }
    engine::Debug::LogWarning("decor: no UIController, gems written to the save directly");
    PlayerPrefSave::SetGem(UIController::WalletSum(PlayerPrefSave::Gem(), change));
}

std::string ItemUIDeco::AdsText(int count, float price) {
    return IntKeyText(count) + "/" + FloatKeyText(price);
}

void ItemUIDeco::Awake() {
    auto bind = [](engine::GameObject* control, std::function<void()> action) {
        if (control == nullptr) return;
        if (auto* button = control->GetComponent<engine::Button>())
            button->onClick.AddListener(std::move(action));
    };
    bind(btnBuy, [this] { btnBuyItem(); });
    // Both buy buttons share one handler; typeUnlock decides there which way of paying runs.
    bind(btnBuybyAds, [this] { btnBuyItem(); });
    bind(btnSelect, [this] { SelectItem(); });
}

void ItemUIDeco::OnEnable() {
    listening_.On<EventID::OnChangeDeco>(this, &ItemUIDeco::OnChangeDeco);
}

void ItemUIDeco::OnDisable() {
    // Changes posted while the card is disabled are missed; it catches up at the next Init or the
    // next OnChangeDeco of its room.
    listening_.RemoveAll();
}

void ItemUIDeco::Init(int _id, int _number, const ItemDeco& _item) {
    idDeco = _id;
    number = _number;
    // btnBuyItem passes itemDeco itself when it refreshes the card, so _item can be this very
    // member: clearing itemDeco before the copy would lose the data.
    itemDeco = _item;

    if (icon != nullptr) icon->sprite = itemDeco.icon.name;
    if (itemDeco.typeUnlock == TypeUnlockDecoRoom::Ads) {
        if (txtAds != nullptr)
            txtAds->text = AdsText(PlayerPrefSave::GetAdsDeco(idDeco, number), itemDeco.price);
    } else if (itemDeco.typeUnlock == TypeUnlockDecoRoom::Gem) {
        if (txtPrice != nullptr) txtPrice->text = CurrencyManager::Convert(itemDeco.price);
    }
    if (txtUnlock != nullptr)
        txtUnlock->text =
            LocalizationManager::Phrase("deco_unlock_level", IntKeyText(itemDeco.levelUnlock));
    if (txtIncome != nullptr) txtIncome->text = "+" + FloatKeyText(itemDeco.idleGem);

    // Reaching the level is enough: with levelUnlock 5, level 4 is locked and level 5 is not.
    const bool locked = PlayerPrefSave::LevelCurrent() < itemDeco.levelUnlock;
    SetShown(objLock, locked);
    SetShown(objUnlock, !locked);

    // Ownership is tested before the unlock type, so an owned variant shows no buy control
    // whatever its type, and exactly one of select and using.
    if (PlayerPrefSave::CheckOwnDeco(idDeco, number)) {
        const bool current = PlayerPrefSave::GetDecoCurrent(idDeco) == number;
        SetShown(btnBuy, false);
        SetShown(btnBuybyAds, false);
        SetShown(btnSelect, !current);
        SetShown(btnUsing, current);
    } else {
        switch (itemDeco.typeUnlock) {
            case TypeUnlockDecoRoom::Ads:
                SetShown(btnBuy, false);
                SetShown(btnBuybyAds, true);
                break;
            case TypeUnlockDecoRoom::Gem:
                SetShown(btnBuy, true);
                SetShown(btnBuybyAds, false);
                break;
            default:  // Free and Gold have no purchase path: the buy controls stay as they were
                break;
        }
        SetShown(btnSelect, false);
        SetShown(btnUsing, false);
    }

    if (txtIncome != nullptr) {
        if (engine::Transform* parent = txtIncome->transform().parent())
            parent->gameObject().SetActive(true);
    }
}

void ItemUIDeco::SelectItem() {
    SetCurrentDeco(idDeco, number);
    PlaySound(SoundId::Tap);
}

void ItemUIDeco::btnBuyItem() {
    // Buying twice would charge twice and restart the variant's income.
    if (PlayerPrefSave::CheckOwnDeco(idDeco, number)) return;

    if (itemDeco.typeUnlock == TypeUnlockDecoRoom::Ads) {
        if (Constant::instance == nullptr) return;
        // The video ends later and the card may have been rebound to another variant by then:
        // the callback counts for the variant it was asked for, and only touches the card while
        // the card still shows that variant.
        const int id = idDeco;
        const int num = number;
        const ItemDeco item = itemDeco;
        // The token tells whether the game object still exists without keeping it alive. The raw
        // pointer alone could not tell that.
        std::weak_ptr<void> life = gameObject().lifeToken();
        ItemUIDeco* self = this;
        Constant::instance->openVideo([id, num, item, life, self] {
            // The host may report one success twice; an owned variant counts nothing more.
            if (PlayerPrefSave::CheckOwnDeco(id, num)) return;
            // Saved before the count is read back, so the count includes this video and progress
            // survives even when the price is not reached yet.
            PlayerPrefSave::SaveAdsDeco(id, num);
            const int count = PlayerPrefSave::GetAdsDeco(id, num);
            // The expiry test must come first: it stops the evaluation before self is dereferenced
            // on a card that is gone.
            const bool bound = !life.expired() && self->idDeco == id && self->number == num;
            if (bound && self->txtAds != nullptr) self->txtAds->text = AdsText(count, item.price);
            // For advertisements the price is the number of videos. With price 3, counts 1 and 2
            // stop here, the card reading "1/3" then "2/3", and count 3 unlocks the variant.
            if (item.price > static_cast<float>(count)) return;
            PlayerPrefSave::UnlockDeco(id, num);
            if (bound) self->Init(id, num, item);
            // Runs even when the card is gone or rebound, since the variant is earned either way;
            // id and num are used because the card's own fields may name another variant.
            SetCurrentDeco(id, num);
            PlaySound(SoundId::Tap);
            PlayerPrefSave::SetTimeIdleDeco(id, num);
            PlaySound(SoundId::Purchase);
        });
        return;
    }

    if (itemDeco.typeUnlock == TypeUnlockDecoRoom::Gem) {
        // The check has to precede the charge, because WalletSum stops at 0 and would let a short
        // wallet pay with whatever it holds. An exact amount is enough: 10 gems buy a price of 10.
        if (PlayerPrefSave::Gem() >= static_cast<double>(itemDeco.price)) {
            // The gems paid and the variant owned reach the save together.
            engine::StoreBatch together(engine::Services::Store());
            ChangeGemWallet(-static_cast<double>(itemDeco.price));
            PlayerPrefSave::UnlockDeco(idDeco, number);
            // Needs UnlockDeco first, or Init would show the buy controls again. The variant is
            // not necessarily current yet, so the card may offer select until SelectItem's event
            // switches it to using.
            Init(idDeco, number, itemDeco);
            SelectItem();
            PlayerPrefSave::SetTimeIdleDeco(idDeco, number);
            PlaySound(SoundId::Purchase);
        } else {
            PlaySound(SoundId::Tap);
            if (NotiManager::instance != nullptr) {
                const std::string text =
                    LanguageManager::instance != nullptr
                        ? LanguageManager::instance->GetValueLanguage(kTextNotEnoughGem)
                        : std::string();
                NotiManager::instance->ShowNoti(text);
            }
        }
    }
}

void ItemUIDeco::OnChangeDeco(int room) {
    // Only this card's room: another room's current variant number says nothing about it.
    if (room != idDeco) return;
    // A card not yet owned keeps select and using hidden, as Init left them.
    if (!PlayerPrefSave::CheckOwnDeco(idDeco, number)) return;
    const bool current = PlayerPrefSave::GetDecoCurrent(room) == number;
    SetShown(btnSelect, !current);
    SetShown(btnUsing, current);
}

}  // namespace kestra::Pelmore::DecoHouse
