/*
 * Fills the storage panel with a row per product and sells stock for gold through a second popup.
 * Start builds the rows in product list order, so a row's position doubles as the product id in
 * the methods that take one. Pressing a row's button stores the choice in idProductChoose and
 * currentCount; the count buttons change it, UpdateInfoSell brings it back into range and redraws,
 * and Sell acts on it. Stock is not cached here: it is read from PlayerPrefSave when it is needed.
 */
#include "trade/ui_storage_house.h"

#include <algorithm>
#include <string>

#include "core/currency_manager.h"
#include "core/data_manager.h"
#include "core/event_id.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/effect_manager.h"
#include "presentation/localization_manager.h"
#include "trade/trade_helpers.h"
#include "ui/base_ui.h"
#include "world/camera_overview.h"

namespace kestra {

namespace {

// Gives null both when the child is missing and when it lacks the component, so callers need a
// single check and skip that part.
template <class T>
T* ChildComponent(engine::GameObject* row, int index) {
    engine::GameObject* child = trade::Child(row, index);
    return child != nullptr ? child->GetComponent<T>() : nullptr;
}

}  // namespace

void UIStorageHouse::Awake() {
    if (popup == nullptr) popup = GetComponent<BaseUI>();
}

void UIStorageHouse::Start() {
    dataManager = DataManager::instance;
    if (dataManager == nullptr || Item == nullptr) return;
    const std::vector<ItemProduct>& list = dataManager->dataProduct.listProduct;
    for (size_t i = 0; i < list.size(); ++i) {
        const int id = static_cast<int>(i);
        engine::GameObject& row = engine::Instantiate(*Item, tfContent);
        row.SetName(Item->name() + std::to_string(i));
        ListProduct.push_back(&row);
        if (auto* name = ChildComponent<engine::Text>(&row, 1))
            name->text = LocalizationManager::Name(list[i].name);
        trade::SetIcon(ChildComponent<engine::Image>(&row, 2), id);
        if (auto* sell = ChildComponent<engine::Button>(&row, 4)) {
            // Cleared first, so ShowInfoSell is the button's sole listener. The lambda copies id,
            // so each row keeps its own number after the loop moves on.
            sell->onClick.RemoveAllListeners();
            sell->onClick.AddListener([this, id] { ShowInfoSell(id); });
        }
    }
    Item->SetActive(false);
}

void UIStorageHouse::OnEnable() {
    listening_.On<EventID::OnShowUIStorage>(this, &UIStorageHouse::OnShowUIStorage);
    listening_.On<EventID::OnChangeLaguage>(this, &UIStorageHouse::OnChangeLaguage);
}

void UIStorageHouse::OnDisable() {
    listening_.RemoveAll();
}

void UIStorageHouse::OnShowUIStorage(engine::Transform* target) {
    if (popup != nullptr) popup->ShowPopup(true);
    if (target != nullptr && popup != nullptr)
        CameraOverview::ViewTargetWhileShown(*popup, *target);
    RefreshAll();
}

// Names are written as plain text in Start, so a new language has to overwrite them row by row;
// icons and counts need no change.
void UIStorageHouse::OnChangeLaguage() {
    for (size_t i = 0; i < ListProduct.size(); ++i) {
        const ItemProduct* p = trade::Product(static_cast<int>(i));
        auto* name = ChildComponent<engine::Text>(ListProduct[i], 1);
        if (p != nullptr && name != nullptr) name->text = LocalizationManager::Name(p->name);
    }
}

void UIStorageHouse::ShowStorageOnUI() {
    if (popup != nullptr) popup->ShowPopup(true);
    RefreshAll();
}

void UIStorageHouse::RefreshAll() {
    for (size_t i = 0; i < ListProduct.size(); ++i)
        UpdateInfoProduct(static_cast<int>(i));
}

void UIStorageHouse::UpdateInfoProduct(int id) {
    if (id < 0 || id >= static_cast<int>(ListProduct.size())) return;
    engine::GameObject* row = ListProduct[static_cast<size_t>(id)];
    if (row == nullptr) return;
    const int stock = PlayerPrefSave::GetTotalProduct(id);
    // An empty product keeps its row, only hidden, so later ids still match their positions and
    // new stock brings it back.
    if (stock <= 0) {
        row->SetActive(false);
        return;
    }
    row->SetActive(true);
    if (auto* text = ChildComponent<engine::Text>(row, 3)) text->text = std::to_string(stock);
}

void UIStorageHouse::OnCloseUIStorage() {
    if (CameraOverview::instance != nullptr) CameraOverview::instance->HideTarget();
}

void UIStorageHouse::ShowInfoSell(int idProduct) {
    if (popupSell != nullptr) popupSell->ShowPopup(true);
    idProductChoose = idProduct;
    trade::SetIcon(icon, idProduct);
    const int stock = PlayerPrefSave::GetTotalProduct(idProduct);
    // Suggests half the stock, rounded down, but at least one: 9 in stock gives 4, and 1 gives 0,
    // raised to 1.
    currentCount = std::max(1, std::min(stock / 2, stock));
    UpdateInfoSell();
    engine::Debug::Log(std::to_string(idProduct));
}

// Reads the current choice, so currentCount must be settled before the call: 3 units priced 10
// give 10 * 3 * 0.5 = 15. An unknown product is worth 0.
double UIStorageHouse::SaleValue() const {
    const ItemProduct* p = trade::Product(idProductChoose);
    const float price = p != nullptr ? p->price : 0.0f;
    return static_cast<double>(price * static_cast<float>(currentCount) * 0.5f);
}

void UIStorageHouse::UpdateInfoSell() {
    const int stock = PlayerPrefSave::GetTotalProduct(idProductChoose);
    // Below 1 reads as 1 first; only then is the stock the ceiling.
    if (currentCount < 1) {
        currentCount = 1;
    } else if (currentCount > stock) {
        currentCount = stock;
    }
    if (txtCount != nullptr) txtCount->text = std::to_string(currentCount);
    if (txtPrice != nullptr)
        txtPrice->text =
            LocalizationManager::Phrase("label_price") + CurrencyManager::Convert(SaleValue());
    // Zero stock would divide by zero, so the bar is empty then; 4 of 10 fills it to 0.4.
    if (imgFill != nullptr)
        imgFill->SetFillAmount(
            stock > 0 ? static_cast<float>(currentCount) / static_cast<float>(stock) : 0.0f);
    if (txtCountFill != nullptr)
        txtCountFill->text = std::to_string(currentCount) + "/" + std::to_string(stock);
}

// Steps without checking the range itself; with 5 in stock, going from 5 to 6 is put back to 5 by
// UpdateInfoSell, and from 1 to 0 back to 1.
void UIStorageHouse::BtnChangeCount(bool isPlus) {
    currentCount += isPlus ? 1 : -1;
    UpdateInfoSell();
}

void UIStorageHouse::BtnMax() {
    currentCount = PlayerPrefSave::GetTotalProduct(idProductChoose);
    UpdateInfoSell();
}

void UIStorageHouse::Sell() {
    if (popupSell != nullptr) popupSell->HidePopup(true);
    // The stock may have changed since the popup opened: never sell more than is there.
    const int stock = PlayerPrefSave::GetTotalProduct(idProductChoose);
    // Lowered before SaleValue runs, so goods and gold agree: with 5 chosen and 3 left, 3 are sold
    // and 3 are paid for.
    currentCount = std::min(currentCount, stock);
    if (currentCount <= 0) {
        UpdateInfoProduct(idProductChoose);
        return;
    }
    const double value = SaleValue();
    // The goods sold and the gold paid for them reach the save together.
    engine::StoreBatch together(engine::Services::Store());
    if (UIController::instance != nullptr) {
        UIController::instance->ChangeProduct(idProductChoose, -currentCount);
        UIController::instance->ChangeGold(value);
    }
    if (EffectManager::instance != nullptr) EffectManager::instance->SpawnIncomeTextUI(0, value);
    UpdateInfoProduct(idProductChoose);
    trade::PlaySound(SoundId::CashRegister);
}

}  // namespace kestra
