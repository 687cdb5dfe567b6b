/*
 * Sells a requested number of units for gems or for a video. A request arrives as an event, is
 * held in messageBuyMore and is priced once into gemNeed; both buttons then work on that held
 * state. Deliver ends either route by adding the units to the store and calling the requester's
 * completion. The gem route delivers at once inside a store batch, the video route from the
 * callback given to openVideo.
 */
#include "trade/ui_buy_more_product.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/data_manager.h"
#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "host/constant.h"
#include "presentation/language_manager.h"
#include "ui/base_ui.h"
#include "ui/noti_manager.h"

namespace kestra {

namespace {

const ItemProduct* ProductOf(int id) {
    const DataManager* dm = DataManager::instance;
    if (dm == nullptr || id < 0 || id >= static_cast<int>(dm->dataProduct.listProduct.size()))
        return nullptr;
    return &dm->dataProduct.listProduct[static_cast<size_t>(id)];
}

// Units bought are written to the store directly: no OnChangeProduct, self-refreshing panels
// show them.
void Deliver(const MessageBuyMoreProduct& request) {
    // The units are stored before the completion runs, so a requester that repeats its interrupted
    // action finds them in stock.
    PlayerPrefSave::ChangeTotalProduct(request.idProduct, request.count);
    if (request.actionBuyComplete) request.actionBuyComplete();
}

}  // namespace

int BuyMoreGemPrice(const ItemProduct& product, int64_t count) {
    constexpr int64_t kMin = 1;
    constexpr int64_t kMax = 10000;
    // Experience beyond the int range cannot come from the data; keep the conversion defined.
    const float exp = std::isfinite(product.exp) ? std::clamp(product.exp, -2.0e9f, 2.0e9f) : 0.0f;
    const int64_t whole = static_cast<int64_t>(std::trunc(exp));
    // The division is whole: experience 25.9 and Quantity 4 give 25 / 4 = 6 gems a unit, so 3
    // units cost 18. Experience 3 with Quantity 4 gives 0 a unit, and the lower limit below then
    // sets the whole request to 1.
    const int64_t q = product.Quantity != 0 ? whole / product.Quantity : 0;
    // Wide enough that q × count cannot overflow before the clamp.
    const double raw = static_cast<double>(q) * static_cast<double>(count);
    if (raw >= static_cast<double>(kMax)) return static_cast<int>(kMax);
    if (raw <= static_cast<double>(kMin)) return static_cast<int>(kMin);
    // Here the product lies between the two limits, so the integer multiplication and the
    // narrowing to int both fit.
    return static_cast<int>(q * count);
}

void UIBuyMoreProduct::Awake() {
    popup = GetComponent<BaseUI>();
}

void UIBuyMoreProduct::OnEnable() {
    listening_.On<EventID::OnBuyMoreProduct>(this, &UIBuyMoreProduct::OnBuyMoreProduct);
}

void UIBuyMoreProduct::OnDisable() {
    listening_.RemoveAll();
}

void UIBuyMoreProduct::Start() {
    if (btnGem != nullptr) btnGem->onClick.AddListener([this] { ButtonGem(); });
    if (btnAds != nullptr) btnAds->onClick.AddListener([this] { ButtonAds(); });
}

void UIBuyMoreProduct::OnBuyMoreProduct(const MessageBuyMoreProduct& msg) {
    messageBuyMore = msg;
    const ItemProduct* product = ProductOf(messageBuyMore.idProduct);
    if (product == nullptr) {
        engine::Debug::Log("UIBuyMoreProduct: no product " +
                           std::to_string(messageBuyMore.idProduct) + "; priced at 1 gem");
    }
    // The price shown is the price charged later, because ButtonGem reads gemNeed and does not
    // compute it again.
    gemNeed = product != nullptr ? BuyMoreGemPrice(*product, messageBuyMore.count) : 1;
    if (txtCountGem != nullptr) txtCountGem->text = std::to_string(gemNeed);
    if (txtCountProduct != nullptr)
        txtCountProduct->text = "+" + std::to_string(messageBuyMore.count);
    if (icon != nullptr && product != nullptr) {
        icon->sprite = product->icon.name;
        icon->SetNativeSize();
    }
    if (popup != nullptr) popup->ShowPopup(true);
}

void UIBuyMoreProduct::ButtonGem() {
    // Holding exactly the price is enough. With fewer gems nothing is delivered and a notice
    // appears; the popup closes either way.
    if (PlayerPrefSave::Gem() >= static_cast<double>(gemNeed)) {
        // The gems paid and the units bought reach the save together.
        engine::StoreBatch together(engine::Services::Store());
        if (UIController::instance != nullptr) UIController::instance->ChangeGem(-gemNeed);
        // A copy: the completion may post a new request that replaces the one held.
        const MessageBuyMoreProduct request = messageBuyMore;
        Deliver(request);
    } else if (NotiManager::instance != nullptr) {
        NotiManager::instance->ShowNoti(
            LanguageManager::instance != nullptr
                ? LanguageManager::instance->GetValueLanguage(kTextNotEnoughGems)
                : std::string());
    }
    if (popup != nullptr) popup->HidePopup(true);
}

void UIBuyMoreProduct::ButtonAds() {
    if (Constant::instance != nullptr) {
        // WhileAlive ties the callback to this game object, since the lambda uses this and the
        // video may end after the object is gone.
        Constant::instance->openVideo(engine::WhileAlive(gameObject(), [this] {
            const MessageBuyMoreProduct request = messageBuyMore;
            Deliver(request);
        }));
    }
    if (popup != nullptr) popup->HidePopup(true);
}

}  // namespace kestra
