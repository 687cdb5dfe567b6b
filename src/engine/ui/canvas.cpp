/*
 * Keeps a list of live canvases, fits each screen canvas to the screen, lays out its elements, and
 * answers what to draw and what lies under the pointer. The object tree is flattened depth first
 * into an element array, rebuilt when the hierarchy version changes. Layout, drawing and hit
 * testing walk that array forwards and jump over hidden branches. UpdateLayout stores each
 * element's rectangle, which CollectDrawn and Hit then read, so on an enabled canvas it must run
 * before them. Many of the caches are mutable, so const queries may rebuild them.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/math.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace kestra::engine {
namespace {

// Holds plain pointers without owning them, so a canvas must take itself out before it dies. The
// order is the order of going live, which later settles ties between equal sorting orders.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Indexed by the CanvasScaleMode value, so names and enumerators must stay in the same order.
const char* const kScaleModeNames[] = {"ConstantPixelSize", "ScaleWithScreenSize"};

}  // namespace

const char* CanvasScaleModeName(CanvasScaleMode mode) {
    const int i = static_cast<int>(mode);
    // A value outside the enum gets the first name instead of reading past the table.
    return i >= 0 && i < 2 ? kScaleModeNames[i] : kScaleModeNames[0];
}

// Matches the whole name exactly, case included. On a null or unknown name it returns false and
// leaves `out` as it was.
bool TryParseCanvasScaleMode(const char* name, CanvasScaleMode& out) {
    if (name == nullptr) return false;
    for (int i = 0; i < 2; ++i) {
        if (std::strcmp(name, kScaleModeNames[i]) == 0) {
            out = static_cast<CanvasScaleMode>(i);
            return true;
        }
    }
    return false;
}

// With a 1080×1920 reference, a 540×1920 screen and match 0.5, the logs are -1 and 0, the blend is
// -0.5 and the factor 2^-0.5, about 0.707. Sizes of zero or less give 1, since their ratio has no
// usable logarithm.
float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0)
        return 1.0f;
    // The key holds each input the blend reads, with match as set, before clamping. A new input to
    // the formula must join the key too, or a stale factor comes back.
    if (memoValid_ && screenWidth == memoWidth_ && screenHeight == memoHeight_ &&
        matchWidthOrHeight == memoMatch_ && referenceResolution == memoReference_)
        return memoFactor_;
    const float match = math::Clamp01(matchWidthOrHeight);
    const float logWidth = std::log2(screenWidth / referenceResolution.x);
    const float logHeight = std::log2(screenHeight / referenceResolution.y);
    memoFactor_ = std::exp2(math::Lerp(logWidth, logHeight, match));
    memoWidth_ = screenWidth;
    memoHeight_ = screenHeight;
    memoMatch_ = matchWidthOrHeight;
    memoReference_ = referenceResolution;
    memoValid_ = true;
    return memoFactor_;
}

// --- Canvas ------------------------------------------------------------------------------

const std::vector<Canvas*>& Canvas::all() {
    return Registry();
}

void Canvas::OnEnable() {
    if (!registered_) {
        Registry().push_back(this);
        registered_ = true;
    }
    // No real scale is negative, so the next Refresh that places this canvas can't take its early
    // return and writes the transform again.
    appliedScale_ = -1.0f;
    // Whatever shows a canvas wants pointer events on it.
    EventSystem::Get();
    UpdateLayout();
}

void Canvas::OnDisable() {
    Unregister();
}

Canvas::~Canvas() {
    Unregister();
}

// Runs from both OnDisable and the destructor; the flag makes the second call do nothing. Erasing
// this way keeps the others in their order.
void Canvas::Unregister() {
    if (!registered_) return;
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
}

// Only the climb to the top happens on each call; the cached pointers are found again when the
// top's version differs. Code that reads above_, scaler_ or rect_ must have come through here
// first.
void Canvas::Link() const {
    const Transform* top = &transform();
    while (top->parent() != nullptr)
        top = top->parent();
    // Any change of shape anywhere in the tree (this object's components, an ancestor's, a
    // move) takes the root a new number.
    if (linked_ && linkedVersion_ == top->hierarchyVersion()) return;
    above_.clear();
    // Disabled canvases are listed too. Callers ask enabled() when they use the list, so the list
    // itself doesn't depend on that state.
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) above_.push_back(c);
    }
    scaler_ = GetComponent<CanvasScaler>();
    rect_ = GetComponent<RectTransform>();
    linkedVersion_ = top->hierarchyVersion();
    linked_ = true;
}

bool Canvas::isRootCanvas() const {
    Link();
    for (const Canvas* c : above_) {
        if (c->enabled()) return false;
    }
    return true;
}

// The list runs from nearest to farthest, so the last enabled canvas to overwrite `root` is the
// outermost one.
Canvas* Canvas::rootCanvas() {
    Link();
    Canvas* root = this;
    for (Canvas* c : above_) {
        if (c->enabled()) root = c;
    }
    return root;
}

// Recurses at most once: the canvas rootCanvas() returns has no enabled canvas above it, so it
// takes the other path.
float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
    }
    return OwnScaleFactor();
}

// Reads scaler_ without linking; its callers have already gone through isRootCanvas(). A factor
// that is zero, negative or not finite becomes 1, so dividing the screen size by it stays
// possible.
float Canvas::OwnScaleFactor() const {
    if (scaler_ == nullptr) return 1.0f;
    const Input& in = Input::Get();
    const float s = scaler_->ScaleFactorFor(static_cast<float>(in.screenWidth()),
                                            static_cast<float>(in.screenHeight()));
    return s > 0 && std::isfinite(s) ? s : 1.0f;
}

// The rectangle's own size wins when there is one, which is also how a world-space canvas gets a
// size unrelated to the screen.
Vector2 Canvas::size() const {
    Link();
    if (const RectTransform* rt = rect_) return rt->size();
    const Input& in = Input::Get();
    return Vector2(static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())) /
           scaleFactor();
}

void Canvas::Refresh() {
    // A world-space canvas is placed by whoever built it, not by the screen.
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    const Input& in = Input::Get();
    const float s = OwnScaleFactor();
    const Vector2 screen(static_cast<float>(in.screenWidth()),
                         static_cast<float>(in.screenHeight()));
    const Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
    Transform& t = transform();
    if (RectTransform* rt = rect_) {
        // With both anchors on one point nothing stretches, so sizeDelta is the whole size. A
        // 540×960 screen at scale 0.5 gives 1080×1920 units, centred at pixel (270, 480).
        rt->anchorMin = rt->anchorMax = Vector2(0, 0);
        rt->pivot = Vector2(0.5f, 0.5f);
        rt->sizeDelta = screen / s;
    }
    // Only write when something moved, so the transform's version (and every cache keyed on
    // it) stays put from frame to frame.
    if (s == appliedScale_ && centre == appliedPosition_ && t.position() == centre) return;
    t.SetPosition(centre);
    t.SetRotation(Quaternion(1, 0, 0, 0));
    t.SetLocalScale(Vector3(s, s, s));
    appliedScale_ = s;
    appliedPosition_ = centre;
}

// Rebuilds everything or nothing. Elements hold index ranges into graphics_ and groups_, so the
// arrays are only valid together; hit shapes are reset because an index may now mean another
// element.
void Canvas::EnsureElements() const {
    const std::uint64_t version = transform().hierarchyVersion();
    if (elementsValid_ && elementsVersion_ == version) return;
    elements_.clear();
    graphics_.clear();
    groups_.clear();
    AddBranch(transform(), 0);
    shapes_.assign(elements_.size(), HitShape{});
    elementsVersion_ = version;
    elementsValid_ = true;
}

// An object's graphics and groups are appended before its children's, so each element owns one
// unbroken range in either array. `parent` is an index and not a pointer, because elements_ can
// move as it grows.
void Canvas::AddBranch(Transform& t, std::uint32_t parent) const {
    const auto index = static_cast<std::uint32_t>(elements_.size());
    Element e;
    e.object = &t.gameObject();
    e.transform = &t;
    e.parent = parent;
    e.graphics = static_cast<std::uint32_t>(graphics_.size());
    e.groups = static_cast<std::uint32_t>(groups_.size());
    // As GetComponent and GetComponents find them: in order, leaving out destroyed ones.
    for (const auto& owned : t.gameObject().components()) {
        Component* c = owned.get();
        if (c->destroyed()) continue;
        if (auto* rt = dynamic_cast<RectTransform*>(c)) {
            // The first RectTransform is kept if there are several.
            if (e.rect == nullptr) e.rect = rt;
        } else if (auto* g = dynamic_cast<Graphic*>(c)) {
            graphics_.push_back(g);
        } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
            groups_.push_back(group);
        }
    }
    e.graphicsEnd = static_cast<std::uint32_t>(graphics_.size());
    e.groupsEnd = static_cast<std::uint32_t>(groups_.size());
    elements_.push_back(e);
    for (Transform* child : t.children())
        AddBranch(*child, index);
    // Looked up again by index after the recursion: adding children may have reallocated
    // elements_, and a reference taken earlier would dangle.
    Element& added = elements_[index];
    // For canvas 0, A 1, A's child B 2 and A's sibling C 3, A's end is 3, so skipping a hidden A
    // lands on C.
    added.end = static_cast<std::uint32_t>(elements_.size());
    // Groups added since this object's own range closed can only belong to its descendants.
    added.groupsBelow = groups_.size() > added.groupsEnd;
}

void Canvas::UpdateLayout() {
    Refresh();
    // Counts only elements below an enabled canvas; the canvas's own rectangle isn't included, and
    // a disabled canvas leaves this at 0.
    lastLayoutCount_ = 0;
    if (enabled()) {
        EnsureElements();
        // Below an enabled canvas no element is a root canvas, so each one's rectangle follows
        // from its parent's alone; an object without a RectTransform gives its children none.
        Element& top = elements_[0];
        top.laid = Rect{};
        if (RectTransform* rt = top.rect) {
            rt->Sync();
            top.laid = rt->rect();
        }
        const auto count = static_cast<std::uint32_t>(elements_.size());
        for (std::uint32_t i = 1; i < count;) {
            Element& e = elements_[i];
            if (!e.object->activeInHierarchy()) {
                i = e.end;
                continue;
            }
            // The parent has a lower index, so its rectangle is already this pass's. That is why
            // one forward walk is enough.
            const Rect& parentRect = elements_[e.parent].laid;
            if (e.rect != nullptr) {
                if (e.rect->LayoutIn(*e.transform, parentRect, e.laid)) ++lastLayoutCount_;
            } else {
                e.laid = Rect{};
            }
            ++i;
        }
        return;
    }
    // Parents before children: a child's anchor point comes from its parent's rectangle.
    std::vector<Transform*> stack{&transform()};
    // A disabled canvas may have other root canvases below it, so each rectangle syncs itself here
    // instead of using the element list. This walk visits hidden objects too.
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (RectTransform* rt = t->gameObject().GetComponent<RectTransform>()) rt->Sync();
        const auto& children = t->children();
        // Pushed in reverse so that the first child is popped first.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
}

float Canvas::GroupAlpha(std::uint32_t i) const {
    // The same product in the same order as CanvasGroup::EffectiveAlpha: nearest group first,
    // the groups of one object in their order, ending after an object whose group ignores
    // the groups above it.
    float a = 1.0f;
    // The loop has no end condition because element 0 is its own parent; the check for j == 0
    // below is what ends the climb.
    for (std::uint32_t j = i;; j = elements_[j].parent) {
        const Element& e = elements_[j];
        bool stop = false;
        for (std::uint32_t g = e.groups; g < e.groupsEnd; ++g) {
            const CanvasGroup& group = *groups_[g];
            if (group.destroyed() || !group.enabled()) continue;
            a *= math::Clamp01(group.alpha);
            // Only marks the stop, so the remaining groups on the same object still multiply in. A
            // group at 0.5 under one at 0.8 gives 0.4, or 0.5 if the lower one ignores its
            // parents.
            stop = stop || group.ignoreParentGroups;
        }
        if (stop) return a;
        if (j == 0) break;
    }
    // The element list starts at the canvas, so groups on objects above it are climbed the
    // ordinary way, starting from the product so far.
    const Transform* above = transform().parent();
    return above != nullptr ? CanvasGroup::EffectiveAlpha(above->gameObject(), a) : a;
}

template <class Fn>
void Canvas::ForEachShownGraphic(Fn&& fn) const {
    // Shape changes are caught by the version, but active and enabled states are asked afresh on
    // each walk.
    EnsureElements();
    const auto count = static_cast<std::uint32_t>(elements_.size());
    for (std::uint32_t i = 0; i < count;) {
        const Element& e = elements_[i];
        if (!e.object->activeInHierarchy()) {
            i = e.end;
            continue;
        }
        for (std::uint32_t g = e.graphics; g < e.graphicsEnd; ++g) {
            if (graphics_[g]->enabled()) fn(i, graphics_[g]);
        }
        ++i;
    }
}

void Canvas::CollectDrawn(std::vector<DrawnGraphic>& out) const {
    std::uint32_t alphaOf = 0;
    float alpha = 1.0f;
    bool alphaKnown = false;
    ForEachShownGraphic([&](std::uint32_t i, Graphic* graphic) {
        const Element& e = elements_[i];
        if (e.rect == nullptr) return;
        // Graphics on one object arrive one after another, so the alpha is worked out once per
        // element and not once per graphic.
        if (!alphaKnown || alphaOf != i) {
            alpha = GroupAlpha(i);
            alphaOf = i;
            alphaKnown = true;
        }
        // A disabled canvas lays nothing out: its elements measure themselves.
        out.push_back({graphic, enabled() ? e.laid : e.rect->rect(), alpha});
    });
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    ForEachShownGraphic([&out](std::uint32_t, Graphic* graphic) { out.push_back(graphic); });
}

// Two passes: forwards to gather the graphics that may take the pointer, then backwards to test
// their corners. The order matters because blocking is inherited from parents, while the topmost
// graphic comes last.
GameObject* Canvas::Hit(const Vector2& screen) const {
    EnsureElements();
    const auto count = static_cast<std::uint32_t>(elements_.size());
    // Old values may remain, but an entry is read only for the parent of a visited element, and
    // that parent wrote its own entry earlier in this pass.
    blocks_.resize(count);
    candidates_.clear();
    // Whether each shown element lets the pointer land, worked out top down from the groups
    // on it and above it as CanvasGroup::EffectiveBlocksRaycasts climbs them.
    const Transform* parent = transform().parent();
    const bool aboveCanvas =
        parent == nullptr || CanvasGroup::EffectiveBlocksRaycasts(parent->gameObject());
    for (std::uint32_t i = 0; i < count;) {
        const Element& e = elements_[i];
        if (!e.object->activeInHierarchy()) {
            i = e.end;
            continue;
        }
        bool own = true;
        bool ignoreParents = false;
        for (std::uint32_t g = e.groups; g < e.groupsEnd; ++g) {
            const CanvasGroup& group = *groups_[g];
            if (!group.enabled()) continue;
            own = own && group.blocksRaycasts;
            ignoreParents = ignoreParents || group.ignoreParentGroups;
        }
        const bool inherited = i == 0 ? aboveCanvas : blocks_[e.parent] != 0;
        // Under a panel with blocksRaycasts off, a child whose group has both blocksRaycasts and
        // ignoreParentGroups on still gets true. This is why a blocked branch is skipped only when
        // no groups lie below it.
        const bool blocks = own && (ignoreParents || inherited);
        blocks_[i] = blocks ? 1 : 0;
        if (!blocks && !e.groupsBelow) {
            // Nothing below can take the pointer: a faded-out panel, say.
            i = e.end;
            continue;
        }
        if (blocks && e.rect != nullptr) {
            for (std::uint32_t g = e.graphics; g < e.graphicsEnd; ++g) {
                Graphic* graphic = graphics_[g];
                if (graphic->enabled() && graphic->raycastTarget)
                    candidates_.push_back({i, graphic});
            }
        }
        ++i;
    }
    // Last drawn is on top.
    for (auto it = candidates_.rbegin(); it != candidates_.rend(); ++it) {
        const Element& e = elements_[it->element];
        HitShape& shape = shapes_[it->element];
        const Transform& t = *e.transform;
        // Corners depend on both the transform and the laid rectangle: a resize may leave the
        // transform's version alone, so both are compared.
        if (!shape.valid || shape.version != t.version() || !(shape.rect == e.laid)) {
            const Rect& r = e.laid;
            // The corners go round the rectangle's edge in order, not row by row.
            shape.corners[0] = t.TransformPoint(Vector3(r.x, r.y, 0));
            shape.corners[1] = t.TransformPoint(Vector3(r.x, r.y + r.height, 0));
            shape.corners[2] = t.TransformPoint(Vector3(r.x + r.width, r.y + r.height, 0));
            shape.corners[3] = t.TransformPoint(Vector3(r.x + r.width, r.y, 0));
            shape.version = t.version();
            shape.rect = r;
            shape.valid = true;
        }
        // The first match from the top ends the search, so graphics beneath it don't get their
        // corners worked out.
        if (CornersContainScreenPoint(shape.corners, screen)) return &it->graphic->gameObject();
    }
    return nullptr;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    RootCanvasesInDrawOrder(roots);
    return roots;
}

void Canvas::RootCanvasesInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Registry()) {
        // Nested canvases are left out because their graphics are already in the root's element
        // list.
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    // By sorting order, keeping the order they went live among equals; a handful of canvases,
    // sorted in place (a stable library sort takes a buffer from the heap).
    for (size_t i = 1; i < out.size(); ++i) {
        // The strict comparison never moves a canvas past an equal one: orders 5 (first), 0, 5
        // (second) become 0, 5 (first), 5 (second).
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j)
            out[j] = out[j - 1];
        out[j] = c;
    }
}

Vector2 ScreenToCanvasPoint(const Canvas& canvas, const Vector2& screen) {
    // Works because a screen canvas's transform maps its units to pixels, so undoing it turns a
    // pixel position into canvas units.
    const Vector3 local = canvas.transform().InverseTransformPoint(Vector3(screen.x, screen.y, 0));
    return Vector2(local.x, local.y);
}

Vector2 WorldToCanvasPoint(const Canvas& canvas, const Vector3& world) {
    const Camera* cam = Camera::main();
    if (cam == nullptr) return Vector2(0, 0);
    const Vector3 vp = cam->WorldToViewportPoint(world);
    // On a 1080×1920 canvas, viewport (0.75, 0.5) becomes (0.25, 0) and then (270, 0). The depth
    // in vp.z isn't used.
    return (Vector2(vp.x, vp.y) - Vector2(0.5f, 0.5f)) * canvas.size();
}

}  // namespace kestra::engine
