// Lays the shown children of a panel out in centred rows (the level-up cards).
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace kestra {

class CardRowLayout : public engine::Component {
    KESTRA_COMPONENT(CardRowLayout)
  public:
    engine::Vector2 cellSize{200, 240};
    engine::Vector2 spacing{24, 24};
    // Cards per row; the rest wrap onto the next row down.
    int columns = 4;

    // Places each shown child; hidden ones (cards back in the pool) take no place.
    void Arrange();
    void LateUpdate(float dt) override;
};

}  // namespace kestra
