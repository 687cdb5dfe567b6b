/*
 * Climbs from a graphic to the canvas it draws on and folds the group alpha into its colour.
 */
#include "engine/ui/graphic.h"

#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace kestra::engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    for (Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled())
            return c->rootCanvas();
    }
    return nullptr;
}

Color Graphic::EffectiveColor() const {
    Color c = color;
    // Multiplies the graphic's own alpha and leaves the stored colour unchanged: 0.8 under a group
    // at 0.5 is drawn at 0.4.
    c.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

}  // namespace kestra::engine
