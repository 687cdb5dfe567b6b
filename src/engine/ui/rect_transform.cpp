/*
 * Computes an element's rectangle from its anchors, pivot, sizeDelta and parent rectangle, and
 * keeps the Transform's local position in step. SyncIn does the placing; the other sync methods
 * differ in how they obtain the parent's rectangle and whether ancestors are placed first. An
 * element driven by a root canvas is measured but not placed here. cache_ keeps the linked
 * components and the inputs of the last sync, which LayoutIn compares to skip unchanged elements.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/ui/canvas.h"

namespace kestra::engine {

// Looks only at the direct parent: one without a RectTransform gives null, which later counts as
// an empty rectangle. Null results are cached too, until a hierarchy version changes.
void RectTransform::Relink() const {
    const Transform& t = transform();
    const Transform* parent = t.parent();
    const std::uint64_t own = t.hierarchyVersion();
    const std::uint64_t above = parent != nullptr ? parent->hierarchyVersion() : 0;
    cache_.canvas = GetComponent<Canvas>();
    cache_.parentRect =
        parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    cache_.linkedOwn = own;
    cache_.linkedParent = above;
    cache_.linked = true;
}

// Also refreshes the links, which SyncNow relies on when it reads cache_.parentRect. Only the
// Canvas pointer is cached; whether it is a root is asked each time.
bool RectTransform::IsDrivenByCanvas() const {
    Link();
    return cache_.canvas != nullptr && cache_.canvas->isRootCanvas();
}

RectTransform* RectTransform::ParentRect() const {
    Link();
    return cache_.parentRect;
}

// With anchors 0 to 1 in a parent 800 wide, a sizeDelta of -20 gives 780. Equal anchors cancel the
// parent's share and leave sizeDelta alone. Each call climbs the parents up to a root canvas or a
// missing parent rectangle.
Vector2 RectTransform::size() const {
    Link();
    if (cache_.canvas != nullptr && cache_.canvas->isRootCanvas()) {
        cache_.canvas->Refresh();
        return sizeDelta;
    }
    const RectTransform* parent = cache_.parentRect;
    const Vector2 parentSize = parent != nullptr ? parent->size() : Vector2(0, 0);
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

// The pivot is the origin: 200 by 100 with pivot (0.5, 0) spans x -100 to 100 and y 0 to 100.
Rect RectTransform::rect() const {
    const Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
    const Vector2 s = parentRect.size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::Sync() {
    SyncNow();
}

// The parent's rectangle depends on sizes and pivot, not on positions, so ancestors need not be
// placed first.
bool RectTransform::SyncNow() {
    if (IsDrivenByCanvas()) return false;
    const RectTransform* parent = cache_.parentRect;  // linked by IsDrivenByCanvas
    SyncIn(parent != nullptr ? parent->rect() : Rect{});
    return true;
}

void RectTransform::SyncIn(const Rect& parentRect) {
    const Vector3 local = transform().localPosition();
    const Vector2 lp(local.x, local.y);
    // A local position other than the one last written is a move made through the Transform. It is
    // measured from the old reference, before the new one is computed: with reference 100, a move
    // to 70 becomes anchored -30, and if the parent then grows so the reference is 150, the
    // element lands at 120. On the first sync anchored_ wins instead.
    if (synced_ && lp != syncedLocal_) anchored_ = lp - lastReference_;
    const Vector2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    const Vector2 reference = parentRect.min() + parentRect.size() * anchor;
    const Vector2 want = reference + anchored_;
    if (want != lp) transform().SetLocalPosition(Vector3(want.x, want.y, local.z));
    syncedLocal_ = want;
    lastReference_ = reference;
    synced_ = true;
    Cache& c = cache_;
    c.laidParent = parentRect;
    c.laidAnchorMin = anchorMin;
    c.laidAnchorMax = anchorMax;
    c.laidPivot = pivot;
    c.laidSizeDelta = sizeDelta;
    c.laidRect = RectIn(parentRect);
    c.laidOut = true;
}

// Parents are placed before children, because world corners depend on every ancestor's local
// position.
Rect RectTransform::SyncChainRect() {
    RectTransform* parent = ParentRect();
    const Rect parentRect = parent != nullptr ? parent->SyncChainRect() : Rect{};
    if (IsDrivenByCanvas()) return rect();
    SyncIn(parentRect);
    return cache_.laidRect;
}

void RectTransform::SyncChain() {
    SyncChainRect();
}

Vector2 RectTransform::anchoredPosition() {
    Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
    // Layouts set positions every frame: the reference point the first sync found still holds
    // for the new position, so the parents are not measured twice.
    const bool synced = SyncNow();
    // Must follow SyncNow, which may itself overwrite anchored_ with a move read back from the
    // Transform.
    anchored_ = p;
    if (!synced) {
        // Not placed now: whoever lays the element out next must place it.
        cache_.laidOut = false;
        return;
    }
    const Vector3 local = transform().localPosition();
    const Vector2 want = lastReference_ + anchored_;
    if (want != Vector2(local.x, local.y))
        transform().SetLocalPosition(Vector3(want.x, want.y, local.z));
    // Without this the next layout would take the new position for an outside move and lay the
    // element out again.
    syncedLocal_ = want;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) {
    const Rect r = SyncChainRect();
    const Transform& t = transform();
    out[0] = t.TransformPoint(Vector3(r.x, r.y, 0));
    out[1] = t.TransformPoint(Vector3(r.x, r.y + r.height, 0));
    out[2] = t.TransformPoint(Vector3(r.x + r.width, r.y + r.height, 0));
    out[3] = t.TransformPoint(Vector3(r.x + r.width, r.y, 0));
}

// Under rotation any corner can be the extreme one, so all four are compared.
Rect RectTransform::GetScreenRect() {
    Vector3 c[4];
    GetWorldCorners(c);
    Vector2 lo(c[0].x, c[0].y), hi = lo;
    for (const Vector3& p : c) {
        lo = glm::min(lo, Vector2(p.x, p.y));
        hi = glm::max(hi, Vector2(p.x, p.y));
    }
    return Rect::MinMax(lo, hi);
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen) {
    Vector3 c[4];
    GetWorldCorners(c);
    return CornersContainScreenPoint(c, screen);
}

bool CornersContainScreenPoint(const Vector3 c[4], const Vector2& screen) {
    // The drawn rectangle is a parallelogram (scale and turn of the hierarchy); solve for the
    // point in its edge coordinates. A rectangle shrunk to nothing (scale 0) holds no point.
    const Vector2 origin(c[0].x, c[0].y);
    const Vector2 u = Vector2(c[3].x, c[3].y) - origin;
    const Vector2 v = Vector2(c[1].x, c[1].y) - origin;
    const float det = u.x * v.y - u.y * v.x;
    // Written as a negated comparison so that a NaN determinant is turned away too. A mirrored
    // rectangle has a negative determinant and still passes.
    if (!(std::fabs(det) > 1e-6f)) return false;
    const Vector2 d = screen - origin;
    // a and b are fractions along the bottom and left edges. With origin (10, 10), u (100, 0) and
    // v (0, 50), the point (60, 20) gives a = 0.5 and b = 0.2, which is inside.
    const float a = (d.x * v.y - d.y * v.x) / det;
    const float b = (u.x * d.y - u.y * d.x) / det;
    const float eps = 1e-5f;
    return a >= -eps && a <= 1 + eps && b >= -eps && b <= 1 + eps;
}

// Left at its defaults, the element is 100 by 100 and centred in its parent's rectangle.
GameObject& CreateUIObject(std::string name, Transform* parent) {
    GameObject& obj = CreateGameObject(std::move(name), parent);
    obj.AddComponent<RectTransform>();
    return obj;
}

}  // namespace kestra::engine
