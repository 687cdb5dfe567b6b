/*
 * Builds tweens for interface elements by giving the general float, colour and vector tweens a
 * getter, a setter and the element's object as target. Alpha and colour are written straight to
 * the fields, while fills and anchored positions go through the component's methods, so a position
 * step also moves the Transform.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace kestra::engine {

// The lambdas hold the component by pointer: a tween dies with its target object, and a
// component never outlives its object.

Tween DOFade(CanvasGroup& group, float to, float duration) {
    CanvasGroup* g = &group;
    return DOFloat(
        &group.gameObject(), [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to,
        duration);
}

Tween DOFade(Graphic& graphic, float to, float duration) {
    Graphic* g = &graphic;
    // Only alpha is read and written, so a change made to red, green or blue during the fade
    // survives.
    return DOFloat(
        &graphic.gameObject(), [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to,
        duration);
}

Tween DOColor(Graphic& graphic, const Color& to, float duration) {
    Graphic* g = &graphic;
    // The five arguments pick the general overload that takes a getter and a setter, so this is no
    // recursion.
    return DOColor(
        &graphic.gameObject(), [g] { return g->color; }, [g](const Color& c) { g->color = c; }, to,
        duration);
}

Tween DOFillAmount(Image& image, float to, float duration) {
    Image* img = &image;
    return DOFloat(
        &image.gameObject(), [img] { return img->fillAmount(); },
        [img](float f) { img->SetFillAmount(f); }, to, duration);
}

Tween DOAnchorPos(RectTransform& rect, const Vector2& to, float duration) {
    RectTransform* r = &rect;
    return DOVector2(
        &rect.gameObject(), [r] { return r->anchoredPosition(); },
        [r](const Vector2& p) { r->SetAnchoredPosition(p); }, to, duration);
}

Tween DOAnchorPosY(RectTransform& rect, float to, float duration) {
    RectTransform* r = &rect;
    return DOFloat(
        &rect.gameObject(), [r] { return r->anchoredPosition().y; },
        [r](float y) {
            // x is read afresh at each step, so something else can move the element sideways while
            // this tween drives y.
            const Vector2 p = r->anchoredPosition();
            r->SetAnchoredPosition(Vector2(p.x, y));
        },
        to, duration);
}

}  // namespace kestra::engine
