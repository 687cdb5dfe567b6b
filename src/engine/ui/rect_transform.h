// The rectangle of an interface element: anchors in its parent's rectangle, pivot, position, size.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace kestra::engine {

class Canvas;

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
    KESTRA_FIELDS(anchorMin, anchorMax, pivot, sizeDelta, anchored_, syncedLocal_, lastReference_,
                  synced_)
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
    // through the Transform first). The canvas's layout does it for every shown element whose
    // inputs changed.
    void Sync();
    // Sync of every ancestor, top down, then of this element.
    void SyncChain();

    void Awake() override { Sync(); }
    // The canvas's layout passes hidden branches by: a shown element catches up at once.
    void OnEnable() override { Sync(); }

  private:
    // The canvas's layout pass walks its elements top down and hands each its parent's
    // rectangle, so no element measures its ancestors again.
    friend class Canvas;
    void SyncIn(const Rect& parentRect);
    // SyncIn, unless nothing it depends on changed since the last sync (then it would move
    // nothing); either way `own` is the element's rectangle. True when it was laid out again.
    // `t` is this element's transform, which the caller holds already.
    bool LayoutIn(const Transform& t, const Rect& parentRect, Rect& own) {
        const Cache& c = cache_;
        const Vector3& local = t.localPosition();
        if (c.laidOut && Same(c.laidParent, parentRect) && Same(c.laidAnchorMin, anchorMin) &&
            Same(c.laidAnchorMax, anchorMax) && Same(c.laidPivot, pivot) &&
            Same(c.laidSizeDelta, sizeDelta) && local.x == syncedLocal_.x &&
            local.y == syncedLocal_.y) {
            own = c.laidRect;
            return false;
        }
        SyncIn(parentRect);
        own = c.laidRect;
        return true;
    }
    // Equal down to the bit: the same inputs give the same layout, so an element whose inputs
    // all match needs none.
    static bool Same(const Vector2& a, const Vector2& b) { return Bits(a) == Bits(b); }
    static bool Same(const Rect& a, const Rect& b) {
        return Same(Vector2(a.x, a.y), Vector2(b.x, b.y)) &&
               Same(Vector2(a.width, a.height), Vector2(b.width, b.height));
    }
    static std::uint64_t Bits(const Vector2& v) {
        static_assert(sizeof(Vector2) == sizeof(std::uint64_t));
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    // Sync; false when the canvas drives this element (nothing was synced).
    bool SyncNow();
    // SyncChain, giving the element's rectangle.
    Rect SyncChainRect();
    Rect RectIn(const Rect& parentRect) const;

    bool IsDrivenByCanvas() const;
    RectTransform* ParentRect() const;
    // Finds the Canvas on this object and the parent's RectTransform again when this object or
    // its parent changed shape since they were last found.
    void Link() const {
        const Transform& t = transform();
        const Transform* parent = t.parent();
        if (!cache_.linked || cache_.linkedOwn != t.hierarchyVersion() ||
            cache_.linkedParent != (parent != nullptr ? parent->hierarchyVersion() : 0))
            Relink();
    }
    void Relink() const;

    Vector2 anchored_{0, 0};
    Vector2 syncedLocal_{0, 0};
    Vector2 lastReference_{0, 0};
    bool synced_ = false;
    // What the last sync worked from and the rectangle it gave, and the components found for
    // this object and its parent. A copy (Instantiate) starts without them.
    struct Cache {
        Cache() = default;
        Cache(const Cache&) {}
        Cache& operator=(const Cache&) { return *this; }

        bool laidOut = false;
        Rect laidParent{};
        Vector2 laidAnchorMin{0, 0}, laidAnchorMax{0, 0}, laidPivot{0, 0}, laidSizeDelta{0, 0};
        Rect laidRect{};

        bool linked = false;
        std::uint64_t linkedOwn = 0, linkedParent = 0;
        Canvas* canvas = nullptr;
        RectTransform* parentRect = nullptr;
    };
    mutable Cache cache_;
};

// Whether a screen position falls inside the parallelogram of four world corners (bottom-left,
// top-left, top-right, bottom-right) seen from the front, edges included.
bool CornersContainScreenPoint(const Vector3 corners[4], const Vector2& screen);

// A scene object ready to be an interface element (it has its RectTransform).
GameObject& CreateUIObject(std::string name, Transform* parent = nullptr);

}  // namespace kestra::engine
