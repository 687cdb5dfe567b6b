// ItemOder: one order card of the board, with its claim button and the pause before the next
// order shows.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"

namespace kestra::engine {
class Button;
class GameObject;
class Text;
}  // namespace kestra::engine

namespace kestra {

struct Oder;
class UIOder;

class ItemOder : public engine::Component {
    KESTRA_COMPONENT(ItemOder)
    KESTRA_FIELDS(spr_enough, spr_notEnough, btnClaim, oder, txtGold, txtExp, objNextOder,
                  listItemProducts, UIOder, timeWait, timeTemp, colorNotEnough, colorEnough)
  public:
    // Sprite names of the claim button's two looks.
    std::string spr_enough;
    std::string spr_notEnough;
    engine::Button* btnClaim = nullptr;
    // The order shown; it belongs to the board (redrawn there in place).
    Oder* oder = nullptr;
    engine::Text* txtGold = nullptr;
    engine::Text* txtExp = nullptr;
    // The cover over the card while the next order is prepared; child 1 is its text.
    engine::GameObject* objNextOder = nullptr;
    // One row per line: child 0 the icon, child 1 the "have/need" text.
    std::vector<engine::GameObject*> listItemProducts;
    ::kestra::UIOder* UIOder = nullptr;
    int timeWait = 5;
    int timeTemp = 0;
    engine::Disposable disposable;
    engine::Color colorNotEnough{0.85f, 0.2f, 0.15f, 1.0f};
    engine::Color colorEnough{0.25f, 0.55f, 0.2f, 1.0f};

    void Start() override;

    void SetInfo(Oder& order);
    bool CheckCompleteOder() const;
    void btnClAIM();

  private:
    void SetCoverText();
};

}  // namespace kestra
