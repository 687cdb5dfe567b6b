#include "ui/card_row_layout.h"

#include <algorithm>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"

namespace kestra {

void CardRowLayout::LateUpdate(float) {
    Arrange();
}

void CardRowLayout::Arrange() {
    std::vector<engine::RectTransform*>& shown = shown_;
    shown.clear();
    for (engine::Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        if (auto* rect = child->gameObject().GetComponent<engine::RectTransform>())
            shown.push_back(rect);
    }
    const int perRow = std::max(1, columns);
    const int count = static_cast<int>(shown.size());
    if (placed_.size() < shown.size()) placed_.resize(shown.size());
    const int rows = (count + perRow - 1) / perRow;
    const float stepX = cellSize.x + spacing.x;
    const float stepY = cellSize.y + spacing.y;
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow;
        const int inRow = std::min(perRow, count - row * perRow);
        const int col = i % perRow;
        const float x = (static_cast<float>(col) - (inRow - 1) * 0.5f) * stepX;
        const float y = ((rows - 1) * 0.5f - static_cast<float>(row)) * stepY;
        engine::RectTransform* rect = shown[i];
        const engine::Vector2 centre(0.5f, 0.5f);
        const engine::Vector2 position(x, y);
        Placed& last = placed_[i];
        const engine::Vector3& local = rect->transform().localPosition();
        // Placing it again would move nothing: its anchors, its position and its transform
        // are as the last Arrange left them. (A changed parent rectangle, pivot or size is the
        // canvas's layout to follow, as it is for any element.)
        if (last.rect == rect && last.position == position && rect->anchorMin == centre &&
            rect->anchorMax == centre && local.x == last.local.x && local.y == last.local.y)
            continue;
        rect->anchorMin = centre;
        rect->anchorMax = centre;
        rect->SetAnchoredPosition(position);
        const engine::Vector3& placedAt = rect->transform().localPosition();
        last = Placed{rect, position, engine::Vector2(placedAt.x, placedAt.y)};
    }
}

}  // namespace kestra
