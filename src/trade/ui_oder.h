// UIOder: the order board panel, its orders, and how new orders are drawn.
#pragma once

#include <any>
#include <deque>
#include <vector>

#include "core/event_dispatcher.h"
#include "engine/component.h"
#include "trade/oder.h"

namespace kestra::engine {
class GameObject;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;
class DataManager;

class UIOder : public engine::Component {
    KESTRA_COMPONENT(UIOder)
    KESTRA_FIELDS(oders, listItemOder, FirstOder, popup)
  public:
    // The board; the position in it is the card index. A deque, so cards and claims holding an
    // order keep it while level-ups append new ones.
    std::deque<Oder> oders;
    // Scene data: the cards (each with an ItemOder) and the tutorial order's name and lines.
    std::vector<engine::GameObject*> listItemOder;
    Oder FirstOder;
    DataManager* dataManager = nullptr;
    // Products still free to be drawn for the order being made (points into the product list).
    std::vector<const ItemProduct*> productUnlocked;
    BaseUI* popup = nullptr;

    UIOder() = default;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Tops the board up to the level's order count; orders are never taken away.
    void NewOder();
    // Draws new lines and rewards for an order of the board, in place; its name stays.
    void NewValueForItemOder(Oder& order);
    // The weighted draw over `items` (the working list).
    int idProductRandom(std::vector<const ItemProduct*>& items);
    void SetFirstOder();
    void SetUIOder();
    void ShowOderOnUI();
    void OnShowUIOder(engine::Transform* target);
    void OncloseUIOder();
    void OnLevelUp();

    // Board position of an order held by this board; -1 when it is not one of them.
    int PositionOf(const Oder& order) const;

  private:
    // Lines and rewards of the order at board position p, drawn with level row `row`.
    void DrawLines(Oder& order, int p, int row);
    int LevelRow() const;
    Observer::Listening listening_;
};

// Config_Time in force (1 without a remote configuration).
float ConfigTime();

}  // namespace kestra
