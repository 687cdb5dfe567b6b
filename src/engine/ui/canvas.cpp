/*
 * Keeps a list of the enabled canvases, fits root overlay canvases to the screen, and lays out and
 * collects the elements under them. Enabling a canvas registers it and lays it out at once; after
 * that UpdateLayout has to run again to follow a new screen size or scaler setting. It calls
 * Refresh first, because the elements below take their rectangles from the canvas's own. The scale
 * comes from a CanvasScaler beside the root canvas, and nested canvases use the root's. The list
 * holds plain pointers, so disabling and destruction both take a canvas out of it.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace kestra::engine {
namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Indexed by the value of CanvasScaleMode, so the order must match the enum and the bound of 2
// used below.
const char* const kScaleModeNames[] = {"ConstantPixelSize", "ScaleWithScreenSize"};

void CollectTree(const GameObject& obj, std::vector<Graphic*>& out) {
    // An inactive object drops its whole branch, while a disabled graphic drops only itself and
    // its children are still collected.
    if (!obj.activeInHierarchy()) return;
    for (Graphic* g : obj.GetComponents<Graphic>()) {
        if (g->enabled()) out.push_back(g);
    }
    for (Transform* child : obj.transform().children())
        CollectTree(child->gameObject(), out);
}

}  // namespace

const char* CanvasScaleModeName(CanvasScaleMode mode) {
    const int i = static_cast<int>(mode);
    return i >= 0 && i < 2 ? kScaleModeNames[i] : kScaleModeNames[0];
}

// Matches the exact spelling, case included; on failure `out` keeps its old value.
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

// Falls back to 1 for a fixed factor that is not positive or for an empty screen or reference, so
// the logarithms below get positive ratios.
float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0)
        return 1.0f;
    // The key holds each input of the blend, so editing a public field such as referenceResolution
    // needs no explicit reset.
    if (memoValid_ && screenWidth == memoWidth_ && screenHeight == memoHeight_ &&
        matchWidthOrHeight == memoMatch_ && referenceResolution == memoReference_)
        return memoFactor_;
    // Example: a 2160×1920 screen against 1080×1920 gives logs 1 and 0; match 0.5 blends them to
    // 0.5, and 2^0.5 is a factor of about 1.41.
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
    // No real scale is negative, so this makes the next Refresh of a root overlay canvas write its
    // transform even if nothing else changed.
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

// Reached from OnDisable and again from the destructor; the flag turns the second call into a
// no-op.
void Canvas::Unregister() {
    if (!registered_) return;
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
}

// Only enabled canvases above count, so disabling an outer canvas turns the ones nested directly
// in it into roots.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Climbs to the top without stopping at the first match, so the outermost enabled canvas wins.
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    }
    return root;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        // Recurses one level at most: the outermost enabled canvas has none above it and so is a
        // root itself.
        return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
    }
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (scaler == nullptr) return 1.0f;
    const Input& in = Input::Get();
    const float s = scaler->ScaleFactorFor(static_cast<float>(in.screenWidth()),
                                           static_cast<float>(in.screenHeight()));
    return s > 0 && std::isfinite(s) ? s : 1.0f;
}

Vector2 Canvas::size() const {
    if (const RectTransform* rt = GetComponent<RectTransform>()) return rt->size();
    const Input& in = Input::Get();
    // Without a RectTransform the size is worked out from the screen: 540×960 at a factor of 0.5
    // gives 1080×1920.
    return Vector2(static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())) /
           scaleFactor();
}

void Canvas::Refresh() {
    // A world-space canvas is placed by whoever built it, not by the screen.
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    const Input& in = Input::Get();
    const float s = scaleFactor();
    const Vector2 screen(static_cast<float>(in.screenWidth()),
                         static_cast<float>(in.screenHeight()));
    const Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
    Transform& t = transform();
    if (RectTransform* rt = GetComponent<RectTransform>()) {
        // Both anchors sit on one point, so sizeDelta alone sets the size. These fields are
        // written on each call, ahead of the early return that guards the transform.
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

// Below an enabled canvas no element is a root canvas, so each one's size follows from its
// parent's rectangle alone; an object without a RectTransform gives its children none.
void Canvas::LayoutTree(Transform& t, const Rect& parentRect) {
    // Stays an empty rectangle when the object has no RectTransform, and that is what its children
    // are laid out in.
    Rect own{};
    if (RectTransform* rt = t.gameObject().GetComponent<RectTransform>()) {
        rt->SyncIn(parentRect);
        own = rt->RectIn(parentRect);
    }
    for (Transform* child : t.children())
        LayoutTree(*child, own);
}

void Canvas::UpdateLayout() {
    Refresh();
    // An enabled canvas can hand each parent's rectangle down the tree, which saves every element
    // from looking its parent up. With this canvas disabled, canvases below may be roots, so the
    // walk further down lets each element sync itself.
    if (enabled()) {
        Rect top{};
        if (RectTransform* rt = GetComponent<RectTransform>()) {
            rt->Sync();
            top = rt->rect();
        }
        for (Transform* child : transform().children())
            LayoutTree(*child, top);
        return;
    }
    // Parents before children: a child's anchor point comes from its parent's rectangle.
    std::vector<Transform*> stack{&transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (RectTransform* rt = t->gameObject().GetComponent<RectTransform>()) rt->Sync();
        const auto& children = t->children();
        // Pushed in reverse so that the first child is popped first and siblings are handled in
        // their own order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    CollectTree(gameObject(), out);
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Registry()) {
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    }
    // The sort must be stable: canvases with equal sortingOrder keep their registration order,
    // which decides which one draws on top.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

// Undoes the canvas transform: with the centre at (270, 480) and a scale of 0.5, the pixel (540,
// 960) becomes (540, 960) canvas units from the centre.
Vector2 ScreenToCanvasPoint(const Canvas& canvas, const Vector2& screen) {
    const Vector3 local = canvas.transform().InverseTransformPoint(Vector3(screen.x, screen.y, 0));
    return Vector2(local.x, local.y);
}

Vector2 WorldToCanvasPoint(const Canvas& canvas, const Vector3& world) {
    const Camera* cam = Camera::main();
    if (cam == nullptr) return Vector2(0, 0);
    // Viewport (0.75, 0.5) on a 1080×1920 canvas gives (270, 0). The depth in vp.z is not used.
    const Vector3 vp = cam->WorldToViewportPoint(world);
    return (Vector2(vp.x, vp.y) - Vector2(0.5f, 0.5f)) * canvas.size();
}

}  // namespace kestra::engine
