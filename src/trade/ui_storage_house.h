// UIStorageHouse: the storage panel: one row per product in stock and the sell popup.
#pragma once

#include <any>
#include <vector>

#include "core/event_dispatcher.h"
#include "engine/component.h"

namespace kestra::engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;
class DataManager;

class UIStorageHouse : public engine::Component {
    KESTRA_COMPONENT(UIStorageHouse)
    KESTRA_FIELDS(dataManager, popup, Item, tfContent, ListProduct, idProductChoose, currentCount,
                  popupSell, imgFill, icon, txtCount, txtPrice, txtCountFill)
  public:
    DataManager* dataManager = nullptr;
    BaseUI* popup = nullptr;
    // Row template: child 1 the name, 2 the icon, 3 the stock, 4 the sell button.
    engine::GameObject* Item = nullptr;
    engine::Transform* tfContent = nullptr;
    // Row i shows product id i.
    std::vector<engine::GameObject*> ListProduct;
    int idProductChoose = 0;
    int currentCount = 0;
    BaseUI* popupSell = nullptr;
    engine::Image* imgFill = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* txtCount = nullptr;
    engine::Text* txtPrice = nullptr;
    engine::Text* txtCountFill = nullptr;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnShowUIStorage(engine::Transform* target);
    void OnChangeLaguage();
    void ShowStorageOnUI();
    void UpdateInfoProduct(int id);
    void OnCloseUIStorage();
    void ShowInfoSell(int idProduct);
    void UpdateInfoSell();
    void BtnChangeCount(bool isPlus);
    void BtnMax();
    void Sell();

  private:
    void RefreshAll();
    // Gold paid for the units chosen: half the product's price each.
    double SaleValue() const;
    Observer::Listening listening_;
};

}  // namespace kestra
