// UICustomer: the panel that opens at a waiting customer: what it wants, what it pays, sell or
// refuse.
#pragma once

#include <any>
#include <vector>

#include "core/event_dispatcher.h"
#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {
class Button;
class GameObject;
class Text;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;
class CustomerController;
class DataManager;

class UICustomer : public engine::Component {
    KESTRA_COMPONENT(UICustomer)
    KESTRA_FIELDS(popup, listProduct, txtCoin, txtExp, txtName, btnSell, btnRefuse, dataManager,
                  customer, colorNotEnough, colorEnough)
  public:
    BaseUI* popup = nullptr;
    // Rows with an icon (child 0) and a "have/need" text (child 1).
    std::vector<engine::GameObject*> listProduct;
    engine::Text* txtCoin = nullptr;
    engine::Text* txtExp = nullptr;
    engine::Text* txtName = nullptr;
    // The sell button's child 0 is its caption.
    engine::Button* btnSell = nullptr;
    engine::Button* btnRefuse = nullptr;
    DataManager* dataManager = nullptr;
    CustomerController* customer = nullptr;
    engine::Color colorNotEnough{0.85f, 0.2f, 0.15f, 1.0f};
    engine::Color colorEnough{0.25f, 0.55f, 0.2f, 1.0f};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnShowUICustomer(CustomerController* shown);
    void Close();

  private:
    Observer::Listening listening_;
};

}  // namespace kestra
