// The rectangle of an interface element: anchors in its parent's rectangle, pivot, position, size.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace kestra::engine {

// An axis-aligned rectangle: corner (x, y) at the minimum, then width and height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect MinMax(const Vector2& min, const Vector2& max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

// Canvas units: a child's anchors pick a point (or, when they differ, a stretch) inside the
// parent's rectangle; the anchored position is the pivot's offset from that anchor point and
// sizeDelta what the rectangle adds to the distance between the anchors.
//
// The object's Transform stays the truth for where it is in the world, so transform tweens
// and world-position moves work on interface elements as on any object: the element's local
// position is kept at anchor point + anchored position, and a move made through the
// Transform is read back as a new anchored position at the next layout (or the next call
// here). Set positions through SetAnchoredPosition while building; moves made through the
// Transform count from the element's Awake on.
//
// Under a screen canvas world units are screen pixels (origin bottom-left), so world corners
// are screen positions.
class RectTransform : public Component {
    KESTRA_COMPONENT(RectTransform)
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    Vector2 anchoredPosition();
    void SetAnchoredPosition(const Vector2& p);

    // The rectangle around the pivot, in the element's own (unscaled) units.
    Rect rect() const;
    Vector2 size() const;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]);
    // The smallest screen rectangle holding the element (as drawn, with scale and turn).
    Rect GetScreenRect();
    // Whether a screen position falls inside the element's rectangle as drawn.
    bool ContainsScreenPoint(const Vector2& screen);

    // Puts the local position at anchor point + anchored position (reading back any move made
    // through the Transform first). The canvas runs it over its tree every frame.
    void Sync();
    // Sync of every ancestor, top down, then of this element.
    void SyncChain();

    void Awake() override { Sync(); }

  private:
    // The canvas's layout pass walks its tree top down and hands each element its parent's
    // rectangle, so no element measures its ancestors again.
    friend class Canvas;
    void SyncIn(const Rect& parentRect);
    // Sync; false when the canvas drives this element (nothing was synced).
    bool SyncNow();
    Rect RectIn(const Rect& parentRect) const;

    bool IsDrivenByCanvas() const;
    RectTransform* ParentRect() const;
    // The anchor point the anchored position counts from, in the parent's local space.
    Vector2 ReferencePoint() const;

    Vector2 anchored_{0, 0};
    Vector2 syncedLocal_{0, 0};
    Vector2 lastReference_{0, 0};
    bool synced_ = false;
};

// A scene object ready to be an interface element (it has its RectTransform).
GameObject& CreateUIObject(std::string name, Transform* parent = nullptr);

}  // namespace kestra::engine
