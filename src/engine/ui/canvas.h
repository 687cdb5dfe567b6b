// The screen canvas that interface elements live under, its scaler, and world/screen-to-canvas
// maths.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/rect_transform.h"

namespace kestra::engine {

class CanvasGroup;
class GameObject;
class Graphic;
class RectTransform;
class Transform;

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// Overlay canvases cover the screen; a world-space canvas stays where its Transform puts it
// (canvas units times its scale are world units) and is drawn facing the camera, for labels
// over farm objects.
enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 1 };
inline const char* RenderModeName(RenderMode mode) {
    return mode == RenderMode::WorldSpace ? "WorldSpace" : "ScreenSpaceOverlay";
}
const char* CanvasScaleModeName(CanvasScaleMode mode);
bool TryParseCanvasScaleMode(const char* name, CanvasScaleMode& out);

// How many screen pixels one canvas unit takes. With ScaleWithScreenSize the factor blends the
// width ratio and the height ratio to the reference in log space: match 0 follows the width,
// 1 the height, 0.5 the geometric mean of the two.
class CanvasScaler : public Component {
    KESTRA_COMPONENT(CanvasScaler)
    KESTRA_FIELDS(uiScaleMode, referenceResolution, matchWidthOrHeight, scaleFactor)
  public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.0f;
    // Used by ConstantPixelSize.
    float scaleFactor = 1.0f;

    float ScaleFactorFor(float screenWidth, float screenHeight) const;

  private:
    // Every element's size asks for the factor; the last answer is kept with what it came from.
    mutable bool memoValid_ = false;
    mutable float memoWidth_ = 0, memoHeight_ = 0, memoMatch_ = 0, memoFactor_ = 1;
    mutable Vector2 memoReference_{0, 0};
};

// A screen canvas: its own rectangle covers the screen in canvas units (screen size over the
// scale factor) and its Transform maps canvas units to screen pixels, so every element below
// it has its screen position as its world position. Canvases draw in sorting order (later on
// top); a canvas under another canvas is part of that one's drawing.
class Canvas : public Component {
    KESTRA_COMPONENT(Canvas)
    KESTRA_FIELDS(sortingOrder, renderMode)
  public:
    int sortingOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

    float scaleFactor() const;
    // The canvas's size in canvas units (for 1080×1920 on a 540×960 screen: 1080×1920).
    Vector2 size() const;
    bool isRootCanvas() const;
    // The canvas this one draws in (itself when it is a root canvas).
    Canvas* rootCanvas();

    // Follows the screen size and the scaler: places the canvas over the screen. Cheap when
    // nothing changed.
    void Refresh();
    // Refresh, then brings every shown element's position in line with its anchors. Only
    // elements whose anchors, pivot, size, position or parent's rectangle changed since their
    // last layout are laid out again; hidden branches wait until they are shown.
    void UpdateLayout();
    // How many elements the last UpdateLayout laid out again.
    int lastLayoutCount() const { return lastLayoutCount_; }
    // The canvas's graphics in drawing order (later ones on top): depth first, parents before
    // their children, earlier siblings before later ones. Hidden objects and disabled
    // graphics are left out.
    void CollectGraphics(std::vector<Graphic*>& out) const;
    // A graphic to draw with what drawing it needs from its ancestors, worked out from the
    // canvas's element list instead of climbing them: its rectangle as the last UpdateLayout
    // laid it out (what RectTransform::rect() gives then) and the alpha of the canvas groups
    // on it and above it (what CanvasGroup::EffectiveAlpha gives).
    struct DrawnGraphic {
        Graphic* graphic = nullptr;
        Rect rect{};
        float groupAlpha = 1.0f;
    };
    // The graphics of CollectGraphics that have a RectTransform, in the same order, for the
    // frame just laid out (call UpdateLayout first).
    void CollectDrawn(std::vector<DrawnGraphic>& out) const;

    // Live root canvases, in drawing order: by sorting order, then the order they went live.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // The same into `out` (cleared first), for callers that keep one list from frame to frame.
    static void RootCanvasesInDrawOrder(std::vector<Canvas*>& out);
    // Every live canvas, in the order they went live.
    static const std::vector<Canvas*>& all();

    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    // Copies (Instantiate) find their own elements.
    Canvas() = default;

  private:
    friend class EventSystem;
    // The topmost element taking the pointer at a screen position, with the layout current:
    // shown, a graphic with raycastTarget, no canvas group above it with blocksRaycasts off,
    // the position inside its rectangle as drawn.
    GameObject* Hit(const Vector2& screen) const;

    // Every object of the canvas's branch, depth first (parents before children), with the
    // components the layout, the drawing and the pointer need; made again whenever the branch
    // changes shape.
    struct Element {
        GameObject* object = nullptr;
        Transform* transform = nullptr;
        RectTransform* rect = nullptr;  // null on an object without one
        std::uint32_t parent = 0;       // index of the parent element (0 for the canvas)
        std::uint32_t end = 0;          // one past the last element of its branch
        std::uint32_t graphics = 0, graphicsEnd = 0;
        std::uint32_t groups = 0, groupsEnd = 0;
        // Whether any object below it has a canvas group (one that ignores its parents could
        // let the pointer land again under a group that lets it through).
        bool groupsBelow = false;
        Rect laid{};  // its rectangle as last laid out (its children's parent rectangle)
    };
    // An element's world corners as the pointer tests them, kept while its transform and
    // rectangle stay as they were.
    struct HitShape {
        bool valid = false;
        unsigned version = 0;
        Rect rect{};
        Vector3 corners[4];
    };
    struct HitCandidate {
        std::uint32_t element;
        Graphic* graphic;
    };
    void EnsureElements() const;
    // fn(element index, graphic) for each enabled graphic of a shown element, in drawing order.
    template <class Fn>
    void ForEachShownGraphic(Fn&& fn) const;
    // CanvasGroup::EffectiveAlpha of element `i`, climbing the element list.
    float GroupAlpha(std::uint32_t i) const;
    void AddBranch(Transform& t, std::uint32_t parent) const;
    // Finds the canvases above this one, its scaler and its RectTransform again when the
    // object tree it is in changed shape since they were last found.
    void Link() const;
    // The scale factor of a root canvas.
    float OwnScaleFactor() const;
    void Unregister();

    mutable bool elementsValid_ = false;
    mutable std::uint64_t elementsVersion_ = 0;
    mutable std::vector<Element> elements_;
    mutable std::vector<Graphic*> graphics_;
    mutable std::vector<CanvasGroup*> groups_;
    mutable std::vector<HitShape> shapes_;
    mutable std::vector<unsigned char> blocks_;
    mutable std::vector<HitCandidate> candidates_;
    int lastLayoutCount_ = 0;

    mutable bool linked_ = false;
    mutable std::uint64_t linkedVersion_ = 0;
    // Canvases on the ancestors, nearest first.
    mutable std::vector<Canvas*> above_;
    mutable CanvasScaler* scaler_ = nullptr;
    mutable RectTransform* rect_ = nullptr;

    Vector3 appliedPosition_{0, 0, 0};
    float appliedScale_ = -1.0f;
    bool registered_ = false;
};

// A screen position (pixels) as a point of the canvas's own rectangle, relative to its centre.
Vector2 ScreenToCanvasPoint(const Canvas& canvas, const Vector2& screen);

// The canvas point of a world point as the main camera sees it: the point's viewport position
// (0..1) less 0.5, times the canvas size; that is an anchored position relative to the canvas
// centre. Zero when there is no main camera.
Vector2 WorldToCanvasPoint(const Canvas& canvas, const Vector3& world);

}  // namespace kestra::engine
