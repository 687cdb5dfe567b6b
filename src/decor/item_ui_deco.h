// ItemUIDeco: one decor card of the decor screen — price, lock, purchase and selection.
#pragma once

#include <any>

#include "core/data_tables.h"
#include "core/event_dispatcher.h"
#include "engine/component.h"

namespace kestra::engine {
class GameObject;
class Image;
class Text;
}  // namespace kestra::engine

namespace kestra::Pelmore::DecoHouse {

// Cards come from the object pool and are rebound by Init each time a room is listed, so Init
// sets every part that differs between variants.
class ItemUIDeco : public engine::Component {
    KESTRA_COMPONENT(ItemUIDeco)
    KESTRA_FIELDS(objLock, objUnlock, btnBuy, btnBuybyAds, btnSelect, btnUsing, icon, txtPrice,
                  txtUnlock, txtAds, txtIncome, idDeco, number, itemDeco)
  public:
    // Sounds and notice text (sound table and numbered texts).
    static constexpr int kTextNotEnoughGem = 52;

    // Scene data.
    engine::GameObject* objLock = nullptr;
    engine::GameObject* objUnlock = nullptr;
    engine::GameObject* btnBuy = nullptr;
    engine::GameObject* btnBuybyAds = nullptr;
    engine::GameObject* btnSelect = nullptr;
    engine::GameObject* btnUsing = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* txtPrice = nullptr;
    engine::Text* txtUnlock = nullptr;
    engine::Text* txtAds = nullptr;
    engine::Text* txtIncome = nullptr;

    // Bound by Init.
    int idDeco = 0;
    int number = 0;
    ItemDeco itemDeco;

    ItemUIDeco() = default;

    // Every card is a pooled copy of one template, so each binds its own buy and select
    // controls when it comes alive (a wiring made on the template would reach the template).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Init(int _id, int _number, const ItemDeco& _item);
    // Makes this variant the room's current one.
    void SelectItem();
    // Both buy controls: gems, or one more video towards an Ads variant.
    void btnBuyItem();
    // OnChangeDeco: the payload is the room whose current variant changed.
    void OnChangeDeco(int room);

    // The video count of an Ads variant as the card shows it ("2/3").
    static std::string AdsText(int count, float price);

  private:
    Observer::Listening listening_;
};

// The room's current variant becomes `number`; announced with OnChangeDeco. No sound.
void SetCurrentDeco(int idDeco, int number);
// Gems in or out through the wallet; straight to the save when no wallet is up, so a purchase
// is never free and a claim never lost.
void ChangeGemWallet(double change);

}  // namespace kestra::Pelmore::DecoHouse
