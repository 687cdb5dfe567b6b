// UIBuyMoreProduct: the popup selling missing products for gems or a rewarded advertisement.
#pragma once

#include <any>
#include <cstdint>

#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "engine/component.h"

namespace kestra::engine {
class Button;
class Image;
class Text;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;
struct ItemProduct;

// Gem price of `count` units: (whole experience / Quantity, in whole numbers) per unit, at least
// 1 and at most 10000; a Quantity of 0 prices every unit at 0.
int BuyMoreGemPrice(const ItemProduct& product, int64_t count);

// Holds one request at a time; a new one replaces it. The units bought go straight into the
// store and the requester's completion runs, so the interrupted deed goes on.
class UIBuyMoreProduct : public engine::Component {
    KESTRA_COMPONENT(UIBuyMoreProduct)
    KESTRA_FIELDS(icon, txtCountProduct, txtCountGem, btnGem, btnAds)
  public:
    BaseUI* popup = nullptr;  // the frame on the same object, taken when created
    // Scene data.
    engine::Image* icon = nullptr;
    engine::Text* txtCountProduct = nullptr;
    engine::Text* txtCountGem = nullptr;
    engine::Button* btnGem = nullptr;
    engine::Button* btnAds = nullptr;

    MessageBuyMoreProduct messageBuyMore;
    int gemNeed = 0;

    UIBuyMoreProduct() = default;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // OnBuyMoreProduct: the payload is a MessageBuyMoreProduct.
    void OnBuyMoreProduct(const MessageBuyMoreProduct& msg);
    void ButtonGem();
    void ButtonAds();

  private:
    Observer::Listening listening_;
};

}  // namespace kestra
