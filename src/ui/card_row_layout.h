// Lays the shown children of a panel out in centred rows (the level-up cards).
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {
class RectTransform;
}

namespace kestra {

class CardRowLayout : public engine::Component {
    KESTRA_COMPONENT(CardRowLayout)
    KESTRA_FIELDS(cellSize, spacing, columns)
  public:
    engine::Vector2 cellSize{200, 240};
    engine::Vector2 spacing{24, 24};
    // Cards per row; the rest wrap onto the next row down.
    int columns = 4;

    // Places each shown child; hidden ones (cards back in the pool) take no place.
    void Arrange();
    void LateUpdate(float dt) override;

  private:
    // The shown children of the last Arrange, kept so that a frame takes nothing from the heap.
    std::vector<engine::RectTransform*> shown_;
    // Where the last Arrange put each shown child, and where that left its transform: a card
    // still there, at the same place in the row, is not placed again.
    struct Placed {
        engine::RectTransform* rect = nullptr;
        engine::Vector2 position{0, 0};
        engine::Vector2 local{0, 0};
    };
    std::vector<Placed> placed_;
};

}  // namespace kestra
