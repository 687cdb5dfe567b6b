/*
 * Shows the order of one waiting customer and passes the player's answer back to that customer.
 * The panel opens on an event carrying the customer, fills its rows from the order and rewires
 * both buttons. Selling and refusing are carried out by the customer object, not here. Both
 * answers then go through Close, whose hide sets off the callback registered when the panel
 * opened.
 */
#include "trade/ui_customer.h"

#include "core/currency_manager.h"
#include "core/data_manager.h"
#include "core/event_id.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "trade/customer_controller.h"
#include "trade/trade_helpers.h"
#include "ui/base_ui.h"
#include "world/camera_overview.h"

namespace kestra {

void UICustomer::Awake() {
    if (popup == nullptr) popup = GetComponent<BaseUI>();
    dataManager = DataManager::instance;
}

void UICustomer::OnEnable() {
    listening_.On<EventID::OnShowUICustomer>(this, &UICustomer::OnShowUICustomer);
}

void UICustomer::OnDisable() {
    listening_.RemoveAll();
}

void UICustomer::OnShowUICustomer(CustomerController* shown) {
    if (shown == nullptr) return;
    if (popup != nullptr) popup->ShowPopup(true);
    customer = shown;
    const Oder& oder = shown->oder;
    if (txtCoin != nullptr) txtCoin->text = CurrencyManager::Convert(oder.gold);
    if (txtExp != nullptr) txtExp->text = CurrencyManager::Convert(oder.exp);

    for (engine::GameObject* row : listProduct) {
        if (row != nullptr) row->SetActive(false);
    }
    // Counts the lines that have a row and enough stock. Three lines with two of them in stock
    // give 2 of 3 and the waiting caption; an order without lines gives 0 of 0 and the selling
    // one.
    size_t covered = 0;
    for (size_t i = 0; i < oder.ProductNeed.size() && i < listProduct.size(); ++i) {
        engine::GameObject* row = listProduct[i];
        if (row == nullptr) continue;
        const ItemOderNeed& line = oder.ProductNeed[i];
        row->SetActive(true);
        engine::GameObject* icon = trade::Child(row, 0);
        trade::SetIcon(icon != nullptr ? icon->GetComponent<engine::Image>() : nullptr,
                       line.idProduct);
        engine::GameObject* text = trade::Child(row, 1);
        if (trade::SetHaveNeed(text != nullptr ? text->GetComponent<engine::Text>() : nullptr,
                               line.idProduct, line.countNeed, colorNotEnough, colorEnough))
            ++covered;
    }
    if (btnSell != nullptr) {
        engine::GameObject* caption = trade::Child(&btnSell->gameObject(), 0);
        if (auto* text = caption != nullptr ? caption->GetComponent<engine::Text>() : nullptr)
            text->text = LocalizationManager::Phrase(
                covered == oder.ProductNeed.size() ? "btn_sell" : "btn_wait");
        // The buttons are reused from one customer to the next. Without this removal, opening the
        // panel for a second customer would leave two listeners, and one click would sell to both.
        btnSell->onClick.RemoveAllListeners();
        btnSell->onClick.AddListener([this, shown] {
            // The click calls SellProduct whatever the caption says; the caption by itself does
            // not block a sale.
            shown->SellProduct();
            Close();
        });
    }
    if (btnRefuse != nullptr) {
        btnRefuse->onClick.RemoveAllListeners();
        btnRefuse->onClick.AddListener([this, shown] {
            shown->Refuse();
            Close();
        });
    }
    // However the panel hides, the customer's marks come back, the close-up ends and the HUD
    // returns.
    if (popup != nullptr) {
        // The token is held weakly, so it does not keep the customer alive. Once the customer is
        // gone, the callback skips it and still posts the event for the HUD.
        std::weak_ptr<void> life = shown->gameObject().lifeToken();
        CameraOverview::ViewTargetCustomerWhileShown(*popup, shown->transform(), [shown, life] {
            if (!life.expired()) shown->ClosePopup();
            Observer::Post<EventID::OnChangeMainUI>(true);
        });
    }
    Observer::Post<EventID::OnChangeMainUI>(false);
    if (txtName != nullptr) txtName->text = shown->nameChar + ":";
}

void UICustomer::Close() {
    // The customer's marks, the close-up and the HUD come back with the hide.
    if (popup != nullptr) popup->HidePopup(true);
}

}  // namespace kestra
