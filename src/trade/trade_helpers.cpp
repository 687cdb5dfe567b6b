/*
 * Gives the trade components product lookups and manager calls that tolerate absent objects.
 * Managers are fetched through their instance pointer at the moment of the call, and a null one
 * makes the call do nothing or return an empty result. The row helpers work as a chain: Child
 * finds a part of the row, and SetIcon or SetHaveNeed accepts a null component if that part is
 * absent.
 */
#include "trade/trade_helpers.h"

#include "core/data_manager.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/audio_manager.h"
#include "presentation/language_manager.h"
#include "ui/noti_manager.h"

namespace kestra::trade {

const ItemProduct* Product(int idProduct) {
    const DataManager* dm = DataManager::instance;
    // An id is a position in listProduct, so with 10 products the ids 0 to 9 pass and 10 gives
    // null.
    if (dm == nullptr || idProduct < 0 ||
        idProduct >= static_cast<int>(dm->dataProduct.listProduct.size()))
        return nullptr;
    return &dm->dataProduct.listProduct[static_cast<size_t>(idProduct)];
}

std::string Text(int id) {
    return LanguageManager::instance != nullptr ? LanguageManager::instance->GetValueLanguage(id)
                                                : std::string();
}

void PlaySound(SoundId id) {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(id);
}

void ShowNoti(const std::string& text) {
    if (NotiManager::instance != nullptr) NotiManager::instance->ShowNoti(text);
}

bool IsPlayer(const engine::Collider& other) {
    // The collider may sit on a child of the tagged object, so the walk climbs the parents until
    // it meets the tag or passes the root.
    for (const engine::Transform* t = &other.gameObject().transform(); t != nullptr;
         t = t->parent()) {
        if (t->gameObject().CompareTag("MainPlayer")) return true;
    }
    return false;
}

bool SetHaveNeed(engine::Text* text, int idProduct, int countNeed, const engine::Color& notEnough,
                 const engine::Color& enough) {
    const int have = PlayerPrefSave::GetTotalProduct(idProduct);
    const bool covered = have >= countNeed;
    // The result does not depend on the text: with 3 in stock and 5 needed the text reads 3/5, and
    // false is returned even when text is null.
    if (text != nullptr) {
        text->text = std::to_string(have) + "/" + std::to_string(countNeed);
        text->color = covered ? enough : notEnough;
    }
    return covered;
}

void SetIcon(engine::Image* image, int idProduct) {
    if (image == nullptr) return;
    const ItemProduct* p = Product(idProduct);
    // An unknown product clears the sprite, so a reused row does not keep its previous icon.
    image->sprite = p != nullptr ? p->icon.name : std::string();
    image->SetNativeSize();
}

engine::GameObject* Child(engine::GameObject* obj, int index) {
    if (obj == nullptr) return nullptr;
    engine::Transform* t = obj->transform().GetChild(index);
    return t != nullptr ? &t->gameObject() : nullptr;
}

}  // namespace kestra::trade
