/*
 * Shows one order on a card and handles its claim. SetInfo keeps a pointer to the order and fills
 * the rows, the rewards and the button's look from the current stock. A claim takes the goods,
 * pays the rewards, has the board draw a new order into the same record and covers the card while
 * a one-second timer counts down. The last tick calls SetInfo again, so the new order appears as
 * the cover goes.
 */
#include "trade/item_oder.h"

#include "core/currency_manager.h"
#include "core/data_tables.h"
#include "core/event_id.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/timers.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/effect_manager.h"
#include "trade/oder.h"
#include "trade/trade_helpers.h"
#include "trade/ui_oder.h"
#include "ui/base_ui.h"

namespace kestra {

void ItemOder::Start() {
    if (btnClaim != nullptr) btnClaim->onClick.AddListener([this] { btnClAIM(); });
}

void ItemOder::SetInfo(Oder& order) {
    oder = &order;
    // Rows are hidden first because the card is reused: a two-line order following a three-line
    // one would otherwise leave the third row showing an old product.
    for (engine::GameObject* row : listItemProducts) {
        if (row != nullptr) row->SetActive(false);
    }
    for (size_t i = 0; i < order.ProductNeed.size() && i < listItemProducts.size(); ++i) {
        engine::GameObject* row = listItemProducts[i];
        if (row == nullptr) continue;
        const ItemOderNeed& line = order.ProductNeed[i];
        row->SetActive(true);
        engine::GameObject* icon = trade::Child(row, 0);
        trade::SetIcon(icon != nullptr ? icon->GetComponent<engine::Image>() : nullptr,
                       line.idProduct);
        engine::GameObject* text = trade::Child(row, 1);
        trade::SetHaveNeed(text != nullptr ? text->GetComponent<engine::Text>() : nullptr,
                           line.idProduct, line.countNeed, colorNotEnough, colorEnough);
    }
    if (txtGold != nullptr) txtGold->text = CurrencyManager::Convert(order.gold);
    if (txtExp != nullptr) txtExp->text = CurrencyManager::Convert(order.exp);
    if (btnClaim != nullptr) {
        if (auto* look = btnClaim->GetComponent<engine::Image>())
            look->sprite = CheckCompleteOder() ? spr_enough : spr_notEnough;
    }
}

bool ItemOder::CheckCompleteOder() const {
    return oder != nullptr && OderCovered(*oder);
}

void ItemOder::SetCoverText() {
    engine::GameObject* label = trade::Child(objNextOder, 1);
    if (auto* text = label != nullptr ? label->GetComponent<engine::Text>() : nullptr)
        text->text = trade::Text(kTextNextOrderIn) + " " + CurrencyManager::ConvertTime(timeTemp);
}

void ItemOder::btnClAIM() {
    if (oder == nullptr) return;
    // The stock is tested again at the click, since it may have changed after SetInfo chose the
    // button's sprite.
    if (!CheckCompleteOder()) {
        trade::ShowNoti(trade::Text(kTextOrderNotReady));
        trade::PlaySound(SoundId::Tap);
        return;
    }
    // The goods, the gold, the experience and what follows from them reach the save together.
    engine::StoreBatch together(engine::Services::Store());
    Oder& order = *oder;
    if (UIController::instance != nullptr) {
        for (const ItemOderNeed& line : order.ProductNeed)
            UIController::instance->ChangeProduct(line.idProduct, -line.countNeed);
        UIController::instance->ChangeGold(order.gold);
    }
    // The redraw below replaces the rewards; the flying text shows what was paid.
    const double goldPaid = order.gold;
    Observer::Post<EventID::OnChangeExp>(order.exp);

    timeTemp = timeWait;
    if (objNextOder != nullptr) objNextOder->SetActive(true);
    // The record is redrawn now, but the card keeps its old rows under the cover until the
    // countdown calls SetInfo.
    if (UIOder != nullptr) UIOder->NewValueForItemOder(order);
    SetCoverText();
    // A timer still running from an earlier claim is stopped first; two of them would both lower
    // timeTemp and shorten the pause.
    disposable.Dispose();
    disposable = engine::Timers::Every(gameObject(), 1.0, [this] {
        // The text is written before the decrement: with timeWait 5 the ticks show 5, 4, 3, 2 and
        // 1, and the fifth brings timeTemp to 0 and ends the pause.
        SetCoverText();
        --timeTemp;
        if (timeTemp > 0) return;
        if (oder != nullptr) SetInfo(*oder);
        if (objNextOder != nullptr) objNextOder->SetActive(false);
        disposable.Dispose();
    });

    if (EffectManager::instance != nullptr) {
        EffectManager::instance->SpawnIncomeTextUI(0, goldPaid);
        EffectManager::instance->SpawnIncomeUI(1, 5);
    }
    // UIOder::Start puts the fixed first order on the board while this flag is 0, so a claim ends
    // that.
    PlayerPrefSave::SetFirstOder(1);
    trade::PlaySound(SoundId::CashRegister);
    if (PlayerPrefSave::IdMissionCurrent() == 6 && UIOder != nullptr && UIOder->popup != nullptr)
        UIOder->popup->HidePopup(true);
    Observer::Post<EventID::OnUpdateMission>(MessageMission{6, 1});
}

}  // namespace kestra
