/*
 * Draws the orders of the board, keeps them in oders and shows them on the cards. NewOder fills
 * the board up to the count set for the current level, and DrawLines rolls the products, amounts
 * and rewards of one order. A card receives a reference to its element of oders; after a claim it
 * hands that reference back and the element is drawn anew in place. Changes are announced with
 * OnChangeProduct, which the order house uses to refresh its markers.
 */
#include "trade/ui_oder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/data_manager.h"
#include "core/event_id.h"
#include "core/player_pref_save.h"
#include "core/remote_config_manager.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "trade/item_oder.h"
#include "trade/trade_helpers.h"
#include "ui/base_ui.h"
#include "world/camera_overview.h"

namespace kestra {

float ConfigTime() {
    // The value divides the production time in DrawLines, so 2 doubles the rate there and 1 leaves
    // it unchanged.
    return RemoteConfigManager::instance != nullptr ? RemoteConfigManager::instance->Config_Time
                                                    : 1.0f;
}

void UIOder::Awake() {
    if (popup == nullptr) popup = GetComponent<BaseUI>();
}

void UIOder::Start() {
    dataManager = DataManager::instance;
    NewOder();
    if (PlayerPrefSave::FirstOder() == 0) SetFirstOder();
}

void UIOder::OnEnable() {
    listening_.On<EventID::OnShowUIOder>(this, &UIOder::OnShowUIOder);
    listening_.On<EventID::OnLevelUp>(this, &UIOder::OnLevelUp);
}

void UIOder::OnDisable() {
    listening_.RemoveAll();
}

int UIOder::LevelRow() const {
    if (dataManager == nullptr) return 0;
    return DataManager::OderRowIndex(PlayerPrefSave::LevelCurrent(),
                                     static_cast<int>(dataManager->dataOders.size()));
}

void UIOder::NewOder() {
    if (dataManager == nullptr) dataManager = DataManager::instance;
    if (dataManager != nullptr && !dataManager->dataOders.empty()) {
        const int row = LevelRow();
        // A negative count becomes 0; cast to size_t as it is, it would turn into a huge number.
        const size_t count = static_cast<size_t>(
            std::max(0, dataManager->dataOders[static_cast<size_t>(row)].CountOder));
        // The loop appends and leaves existing orders alone, so they survive a level-up: with 2
        // present and a count of 4, positions 2 and 3 are drawn.
        while (oders.size() < count) {
            const int p = static_cast<int>(oders.size());
            if (p >= static_cast<int>(dataManager->dataOders2.size())) {
                engine::Debug::LogError("UIOder: no order setting for board position " +
                                        std::to_string(p));
                break;
            }
            Oder order;
            order.nameOder = "oder " + std::to_string(p);
            DrawLines(order, p, row);
            oders.push_back(std::move(order));
        }
    }
    Observer::Post<EventID::OnChangeProduct>();
}

void UIOder::DrawLines(Oder& order, int p, int row) {
    const std::vector<ItemProduct>& list = dataManager->dataProduct.listProduct;
    const DataOder& settings = dataManager->dataOders[static_cast<size_t>(row)];
    const DataOder2& position = dataManager->dataOders2[static_cast<size_t>(p)];
    // Refilled for every order because draws take products out of the list; otherwise one order's
    // products would be lacking in the next.
    productUnlocked = UnlockedProducts(list, PlayerPrefSave::LevelCurrent());
    int expTotal = 0;
    float goldTotal = 0.0f;
    for (const float pc : settings.percentProduct) {
        const int d = engine::Random::Range(0, 100);
        // A percentage of 30 passes draws 0 to 29, and 0 never passes. When no percentage passes,
        // the order has no lines and pays nothing.
        if (!(pc > static_cast<float>(d))) continue;
        const float e = engine::Random::Range(0.5f, 1.0f);
        const int id = idProductRandom(productUnlocked);
        if (id < 0 || id >= static_cast<int>(list.size())) continue;
        const ItemProduct& product = list[static_cast<size_t>(id)];
        const int amount = product.Quantity * position.Mutiplier;
        // Quantity 2, Mutiplier 5, timeProduce 4 and ConfigTime 1 give 10 / 4 = 2.5; with e at
        // 0.75 that is 1.875, rounded up to 2 units. The lower clamp of 1 keeps the count at one
        // or more.
        const float rate = static_cast<float>(amount) / (product.timeProduce / ConfigTime());
        const int countNeed = static_cast<int>(std::ceil(e * std::clamp(rate, 1.0f, 1000.0f)));
        // With position.exp 8 the same example gives 8 / 2 * 2 = 8, times 0.75 and 1.5, so 9.
        // Rounding up line by line keeps order.exp whole.
        expTotal += static_cast<int>(std::ceil(
            e *
            (position.exp / static_cast<float>(product.Quantity) * static_cast<float>(countNeed)) *
            1.5f));
        goldTotal += product.price * static_cast<float>(countNeed);
        order.ProductNeed.push_back(ItemOderNeed{id, 0, countNeed});
    }
    order.exp = static_cast<float>(expTotal);
    order.gold = goldTotal;
}

void UIOder::NewValueForItemOder(Oder& order) {
    if (dataManager == nullptr) dataManager = DataManager::instance;
    const int p = PositionOf(order);
    if (dataManager != nullptr && !dataManager->dataOders.empty() && p >= 0 &&
        p < static_cast<int>(dataManager->dataOders2.size())) {
        // DrawLines appends its lines, so the old ones must go first; exp and gold it overwrites
        // itself.
        order.ProductNeed.clear();
        DrawLines(order, p, LevelRow());
    }
    Observer::Post<EventID::OnChangeProduct>();
}

int UIOder::idProductRandom(std::vector<const ItemProduct*>& items) {
    if (dataManager == nullptr) return 0;
    // The leading :: reaches the free function; the plain name would find this member instead.
    return ::kestra::idProductRandom(items, dataManager->dataProduct.listProduct);
}

void UIOder::SetFirstOder() {
    const ItemProduct* egg = trade::Product(kProductEgg);
    const ItemProduct* bread = trade::Product(kProductBread);
    FirstOder.exp = 63.0f;
    FirstOder.gold =
        6.0f * (egg != nullptr ? egg->price : 0.0f) + (bread != nullptr ? bread->price : 0.0f);
    if (oders.empty()) {
        oders.push_back(FirstOder);
    } else {
        oders[0] = FirstOder;
    }
    // The house markers were refreshed for the order this one replaces.
    Observer::Post<EventID::OnChangeProduct>();
}

void UIOder::SetUIOder() {
    for (engine::GameObject* card : listItemOder) {
        if (card != nullptr) card->SetActive(false);
    }
    for (size_t i = 0; i < oders.size() && i < listItemOder.size(); ++i) {
        engine::GameObject* card = listItemOder[i];
        if (card == nullptr) continue;
        card->SetActive(true);
        if (auto* item = card->GetComponent<ItemOder>()) item->SetInfo(oders[i]);
    }
}

void UIOder::ShowOderOnUI() {
    if (popup != nullptr) popup->ShowPopup(true);
    SetUIOder();
}

void UIOder::OnShowUIOder(engine::Transform* target) {
    if (popup != nullptr) popup->ShowPopup(true);
    if (target != nullptr && popup != nullptr)
        CameraOverview::ViewTargetWhileShown(*popup, *target);
    SetUIOder();
}

void UIOder::OncloseUIOder() {
    if (CameraOverview::instance != nullptr) CameraOverview::instance->HideTarget();
}

void UIOder::OnLevelUp() {
    NewOder();
}

int UIOder::PositionOf(const Oder& order) const {
    for (size_t i = 0; i < oders.size(); ++i) {
        // Addresses are compared, not contents, so the caller must pass the board's own element,
        // as SetUIOder does. A copy gives -1, and NewValueForItemOder then leaves it unchanged.
        if (&oders[i] == &order) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace kestra
