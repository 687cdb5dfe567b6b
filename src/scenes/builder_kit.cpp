/*
 * Builds the recurring pieces of the scenes in code: meshes from coloured primitives, trigger
 * zones, and interface elements from a bare rectangle up to a framed popup window. The interface
 * helpers stack: UIElement or UIStretch makes the rectangle, AddImage or AddLabel gives it a look,
 * UIButton adds the press, and MakeButton adds shadow, squash, icon and caption. Results come back
 * by reference, so callers go on configuring them in place. Creation order matters, since earlier
 * siblings are drawn behind later ones. A raised button's shadow is an object of its own, which a
 * small component keeps in step with the button.
 */
#include "scenes/builder_kit.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/anim_button.h"
#include "presentation/anim_ui_move.h"
#include "presentation/localization_text.h"
#include "ui/base_ui.h"
#include "world/rotate_to_camera.h"

namespace kestra::scenes {

using engine::Color;
using engine::GameObject;
using engine::MeshPart;
using engine::PrimitiveShape;
using engine::Vector2;
using engine::Vector3;

namespace {

// Shows and hides a raised button's shadow with the button: the shadow is a sibling drawn
// before it, so hiding the button alone would leave the shadow darkening whatever shows there.
// It also keeps under the button as the button slides in, squashes or shrinks away.
class ButtonShadow : public engine::Component {
    KESTRA_COMPONENT(ButtonShadow)
    KESTRA_FIELDS(shadow_)
  public:
    // Clearing synced_ forces a full pass on the next LateUpdate, whatever versions were recorded
    // for an earlier shadow.
    void Follow(GameObject& shadow) {
        shadow_ = &shadow;
        life_ = shadow.lifeToken();
        synced_ = false;
    }
    void LateUpdate(float) override {
        // The life token is tested before the pointer is followed, as the shadow can be deleted
        // while the button lives on.
        if (shadow_ == nullptr || life_.expired() || shadow_->destroyed()) return;
        // Every raised button runs this each frame, and reading a laid-out position costs a
        // layout pass: only when the button or its shadow has moved since the last look.
        if (synced_ && transform().version() == ownSeen_ &&
            shadow_->transform().version() == shadowSeen_)
            return;
        auto* own = GetComponent<engine::RectTransform>();
        auto* under = shadow_->GetComponent<engine::RectTransform>();
        // Leaves synced_ false, so the next frame tries again.
        if (own == nullptr || under == nullptr) return;
        // A button at (0, 100) puts its shadow at (0, 92). The drop is a fixed distance and does
        // not shrink with the button's scale.
        const Vector2 at = own->anchoredPosition() + Vector2(0, -kShadowDrop);
        // Written only on a real difference, so a shadow already in place is not marked as moved.
        if (under->anchoredPosition() != at) under->SetAnchoredPosition(at);
        const Vector3 scale = transform().localScale();
        if (shadow_->transform().localScale() != scale) shadow_->transform().SetLocalScale(scale);
        // Recorded after the writes above, which can change the shadow's version themselves. Taken
        // earlier, the numbers would look stale next frame and the layout pass would run again for
        // nothing.
        ownSeen_ = transform().version();
        shadowSeen_ = shadow_->transform().version();
        synced_ = true;
    }
    // MakeButton places the new shadow with the same constant, so the first LateUpdate finds it
    // where it belongs and nothing jumps.
    static constexpr float kShadowDrop = 8.0f;
    // Once shadow_ points at another object, the old token no longer speaks for it; a fresh one is
    // taken and the recorded versions are discarded.
    void OnReferencesRemapped() override {
        life_ = shadow_ != nullptr ? shadow_->lifeToken() : std::weak_ptr<void>();
        synced_ = false;
    }
    void OnEnable() override { Show(true); }
    void OnDisable() override { Show(false); }

  private:
    void Show(bool shown) {
        // Whole trees go down together: the shadow may already be gone.
        if (shadow_ == nullptr || life_.expired() || shadow_->destroyed()) return;
        // A button being destroyed is disabled too; its shadow is then left as it is.
        if (gameObject().destroyed()) return;
        shadow_->SetActive(shown);
    }
    // Not owned: the shadow belongs to the scene, and life_ tells whether the pointer may still be
    // used.
    GameObject* shadow_ = nullptr;
    std::weak_ptr<void> life_;
    bool synced_ = false;
    // Transform versions at the last sync; they mean something only while synced_ is true.
    unsigned ownSeen_ = 0;
    unsigned shadowSeen_ = 0;
};

}  // namespace

MeshPart Part(PrimitiveShape shape, engine::Color color, Vector3 offset, Vector3 scale,
              Vector3 rotation) {
    MeshPart p;
    p.shape = shape;
    p.color = color;
    p.offset = offset;
    p.scale = scale;
    p.rotationEuler = rotation;
    return p;
}

engine::MeshRenderer& AddMesh(engine::GameObject& obj, std::vector<MeshPart> parts, bool isStatic) {
    auto& mesh = obj.AddComponent<engine::MeshRenderer>();
    // The list was taken by value, so a caller's temporary is moved all the way in without copying
    // its parts.
    mesh.parts = std::move(parts);
    mesh.isStatic = isStatic;
    return mesh;
}

PrimitiveShape ShapeOf(LookShape shape) {
    switch (shape) {
        case LookShape::box:
            return PrimitiveShape::Box;
        case LookShape::cylinder:
            return PrimitiveShape::Cylinder;
        case LookShape::cone:
            return PrimitiveShape::Cone;
        case LookShape::sphere:
            return PrimitiveShape::Sphere;
    }
    // Reached by a value outside the named shapes, which is then drawn as a box.
    return PrimitiveShape::Box;
}

// Scales a model about its own origin and then shifts it: the given offset is not scaled. A part
// at x = 1 with scale 2 and offset 3 lands at 1 * 2 + 3 = 5. Rotations are passed on unchanged.
std::vector<MeshPart> LookParts(const ModelLook& look, float scale, const Vector3& offset) {
    std::vector<MeshPart> parts;
    parts.reserve(look.parts.size());
    for (const LookPart& lp : look.parts) {
        parts.push_back(Part(ShapeOf(lp.shape), engine::Color(lp.color.r, lp.color.g, lp.color.b),
                             offset + Vector3(lp.offset.x, lp.offset.y, lp.offset.z) * scale,
                             Vector3(lp.scale.x, lp.scale.y, lp.scale.z) * scale,
                             Vector3(lp.rotation.x, lp.rotation.y, lp.rotation.z)));
    }
    return parts;
}

engine::BoxCollider& AddTriggerZone(engine::GameObject& obj, const Vector3& center,
                                    const Vector3& size) {
    auto& zone = obj.AddComponent<engine::BoxCollider>();
    zone.center = center;
    zone.size = size;
    // Makes the box a trigger, which reports what enters it instead of blocking it.
    zone.isTrigger = true;
    return zone;
}

GameObject& Child(const std::string& name, engine::Transform& parent, const Vector3& local) {
    GameObject& obj = engine::CreateGameObject(name, &parent);
    obj.transform().SetLocalPosition(local);
    return obj;
}

// The label and the key component share one object, so they live and die together. The label
// pointer is set here and needs no lookup later.
LocalizationText& KeyText(engine::Text& label, const std::string& key) {
    auto& keyed = label.gameObject().AddComponent<LocalizationText>();
    keyed.key = key;
    keyed.label = &label;
    return keyed;
}

// Finds the caption by child name: "Text" for a MakeButton button, the given captionName for a
// RaisedButton one. Returns null when the child is absent or carries no Text, as with an icon-only
// button, so callers check before using the result.
LocalizationText* KeyCaption(engine::GameObject& button, const std::string& key,
                             const std::string& child) {
    engine::Transform* at = button.transform().Find(child);
    engine::Text* label = at != nullptr ? at->gameObject().GetComponent<engine::Text>() : nullptr;
    return label != nullptr ? &KeyText(*label, key) : nullptr;
}

// --- interface elements -------------------------------------------------------------------------

engine::RectTransform& RectOf(GameObject& obj) {
    // Precondition: the object has a RectTransform, as those from CreateUIObject do. The pointer
    // is not checked.
    return *obj.GetComponent<engine::RectTransform>();
}

GameObject& UIElement(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size,
                      Vector2 anchor) {
    GameObject& obj = engine::CreateUIObject(name, parent);
    engine::RectTransform& rect = RectOf(obj);
    // Both anchors sit on one point, so sizeDelta is the element's full size and does not vary
    // with the parent's. WindowTitle relies on this when it reads a window's width.
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(pos);
    return obj;
}

GameObject& UIStretch(const std::string& name, engine::Transform* parent, Vector2 anchorMin,
                      Vector2 anchorMax, Vector2 size, Vector2 pivot) {
    GameObject& obj = engine::CreateUIObject(name, parent);
    engine::RectTransform& rect = RectOf(obj);
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(Vector2(0, 0));
    return obj;
}

engine::Image& AddImage(GameObject& obj, const Color& color, const std::string& sprite,
                        const ImageStyle& style) {
    auto& image = obj.AddComponent<engine::Image>();
    image.color = color;
    image.sprite = sprite;
    image.raycastTarget = style.raycastTarget;
    image.preserveAspect = style.preserveAspect;
    return image;
}

engine::Image& UIImage(const std::string& name, engine::Transform* parent, Vector2 pos,
                       Vector2 size, const Color& color, const std::string& sprite, Vector2 anchor,
                       const ImageStyle& style) {
    return AddImage(UIElement(name, parent, pos, size, anchor), color, sprite, style);
}

engine::Image& HorizontalFill(engine::Image& image) {
    image.type = engine::ImageType::Filled;
    image.fillMethod = engine::FillMethod::Horizontal;
    return image;
}

engine::Image& UIFill(const std::string& name, engine::Transform* track, const Color& color,
                      const std::string& sprite, const ImageStyle& style) {
    engine::Image& fill = HorizontalFill(AddImage(UIStretch(name, track), color, sprite, style));
    // Starts empty; the owner raises the amount as progress is made.
    fill.SetFillAmount(0.0f);
    return fill;
}

engine::Image& UIBackdrop(const std::string& name, engine::Transform* parent, const Color& color) {
    return AddImage(UIStretch(name, parent), color);
}

GameObject& UIPanel(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size,
                    const Color& color, Vector2 anchor, bool raycastTarget, float drop) {
    // Made before the panel so that it is drawn behind it. No ButtonShadow is attached here, so
    // moving or hiding the returned panel does not affect this sibling.
    UIImage(name + "Shadow", parent, pos + Vector2(0, -drop), size, farmhouse::kShade,
            "panel_round", anchor, kNoHit);
    return UIImage(name, parent, pos, size, color, "panel_round", anchor,
                   ImageStyle{raycastTarget, false})
        .gameObject();
}

engine::Text& AddLabel(GameObject& obj, const std::string& text, int fontSize, const Color& color,
                       const LabelStyle& style) {
    auto& label = obj.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    // A caption lies over its button, so it must not catch the press meant for the image below.
    label.raycastTarget = false;
    label.bestFit = style.bestFit;
    label.bold = style.bold;
    label.alignment = style.alignment;
    return label;
}

engine::Text& UILabel(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size,
                      const std::string& text, int fontSize, const Color& color, Vector2 anchor,
                      const LabelStyle& style) {
    return AddLabel(UIElement(name, parent, pos, size, anchor), text, fontSize, color, style);
}

GameObject& WorldCanvas(const std::string& name, engine::Transform& parent, const Vector3& local,
                        Vector2 size, float unitsPerWorldUnit) {
    // The canvas must know it stands in the world before it first lays itself out.
    engine::LifecycleHold hold;
    // The hold above lasts until the function returns, so render mode, size, position and scale
    // are all in place before the object's lifecycle goes on.
    GameObject& obj = engine::CreateUIObject(name, &parent);
    auto& canvas = obj.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::WorldSpace;
    obj.GetComponent<engine::RectTransform>()->sizeDelta = size;
    obj.transform().SetLocalPosition(local);
    // At 100 units per world unit the scale is 0.01, and a canvas 300 wide spans 3 world units.
    // Values below 1 count as 1, which also rules out dividing by zero.
    obj.transform().SetLocalScale(Vector3(1.0f / std::max(unitsPerWorldUnit, 1.0f)));
    obj.AddComponent<RotateToCamera>();
    return obj;
}

engine::Button& UIButton(const std::string& name, engine::Transform* parent, Vector2 pos,
                         Vector2 size, const Color& color, const std::string& sprite,
                         Vector2 anchor, std::function<void()> onClick) {
    engine::Image& image = UIImage(name, parent, pos, size, color, sprite, anchor);
    auto& button = image.gameObject().AddComponent<engine::Button>();
    // An empty function adds no listener; the caller can still attach one to the returned button.
    if (onClick) button.onClick.AddPersistentListener(std::move(onClick));
    return button;
}

// Builds a rounded button from optional pieces; an empty icon or caption string leaves that child
// out. With both on a 200 by 100 button, the icon is 62 square and sits 12 above the centre, while
// the caption gets a 180 by 30 box 32 below it at font size 30. Alone, either one is centred, and
// the caption then uses the style's own size and fill.
GameObject& MakeButton(const std::string& name, engine::Transform* parent, Vector2 pos,
                       Vector2 size, const Color& color, const std::string& caption,
                       std::function<void()> onClick, const std::string& icon, Vector2 anchor,
                       const ButtonStyle& style) {
    GameObject* shadow = nullptr;
    if (style.shadow) {
        // The shadow has to exist before the button, or it would be drawn on top of it.
        shadow = &UIImage(name + "Shadow", parent, pos + Vector2(0, -ButtonShadow::kShadowDrop),
                          size, farmhouse::kShade, "button_round", anchor, kNoHit)
                      .gameObject();
    }
    GameObject& obj =
        UIButton(name, parent, pos, size, color, "button_round", anchor, std::move(onClick))
            .gameObject();
    if (shadow != nullptr) obj.AddComponent<ButtonShadow>().Follow(*shadow);
    if (style.squash) obj.AddComponent<AnimButton>();
    if (!icon.empty()) {
        // Taken from the shorter side, so the icon stays square and inside a wide or tall button.
        const float side = std::min(size.x, size.y) * 0.62f;
        const Vector2 at = caption.empty() ? Vector2(0, 0) : Vector2(0, size.y * 0.12f);
        UIImage("Icon", &obj.transform(), at, Vector2(side, side), Color::White(), icon, kCentre,
                kIcon);
    }
    if (!caption.empty()) {
        const Vector2 at = icon.empty() ? Vector2(0, 0) : Vector2(0, -size.y * 0.32f);
        const Vector2 box =
            icon.empty() ? size * style.captionFill : Vector2(size.x * 0.9f, size.y * 0.3f);
        UILabel("Text", &obj.transform(), at, box, caption, icon.empty() ? style.fontSize : 30,
                style.captionColor, kCentre, style.caption);
    }
    return obj;
}

void SlideIn(GameObject& element, Vector2 by, float seconds) {
    auto& move = element.AddComponent<AnimUIMove>();
    // Set here, as a button built hidden is not awake until first shown.
    move.rect = &RectOf(element);
    // The current position becomes the end of the slide, so place the element before calling. One
    // at (0, 100) with by = (0, -300) starts from (0, -200) and moves up.
    move.posTo = move.rect->anchoredPosition();
    move.posFrom = move.posTo + by;
    move.timeMove = seconds;
    move.ease = engine::Ease::OutBack;
}

// Puts the canvas group and the popup on the same root and links them. With settleGroup the group
// matches isShow at once, so a popup built hidden is transparent and takes no input; without it
// the group keeps its default values.
BaseUI& PopupRoot(GameObject& root, bool isShow, bool isChangeControl, bool soundClose,
                  bool settleGroup) {
    auto& group = root.AddComponent<engine::CanvasGroup>();
    if (settleGroup) {
        group.alpha = isShow ? 1.0f : 0.0f;
        group.interactable = isShow;
        group.blocksRaycasts = isShow;
    }
    auto& popup = root.AddComponent<BaseUI>();
    popup.canvasGroup = &group;
    popup.isShow = isShow;
    popup.isChangeControl = isChangeControl;
    popup.soundClose = soundClose;
    return popup;
}

engine::Transform& FramedWindow(GameObject& root, Vector2 size) {
    // Over the whole screen, however tall.
    AddImage(UIStretch("Dim", &root.transform()), workshop::kDim);
    // Drawn over the dim and under the window. It is 20 larger in both directions, so 10 units
    // show as a border on each side: a 900 by 1200 window gets a 920 by 1220 edge.
    UIImage("Edge", &root.transform(), {0, 0}, size + Vector2(20, 20), workshop::kPanelEdge,
            "panel_round");
    return UIImage("Window", &root.transform(), {0, 0}, size, workshop::kPanel, "panel_round")
        .transform();
}

engine::Text& WindowTitle(engine::Transform& window, const std::string& name,
                          const std::string& text) {
    // The window must have a fixed size, as the one from FramedWindow does, for sizeDelta to be
    // its width. An 800 wide window gets a 500 wide header; from 920 upwards it stays at 620.
    const float width = window.gameObject().GetComponent<engine::RectTransform>()->sizeDelta.x;
    // Clear of the close button in the corner.
    const Vector2 header{std::min(620.0f, width - 300), 104};
    UIImage("Header", &window, {0, -74}, header, workshop::kWood, "button_round", kTop, kNoHit);
    // The label is a sibling drawn over the header, 40 narrower and 14 lower in height, which
    // keeps the text off the rounded ends.
    return UILabel(name, &window, {0, -74}, header - Vector2(40, 14), text, 54, Color::White(),
                   kTop, kBold);
}

engine::Button& CloseButton(engine::Transform& window, std::function<void()> onClick) {
    // Anchored to the window's top right corner, so it keeps its place there whatever the window's
    // size.
    GameObject& close = MakeButton("BtnClose", &window, {-70, -70}, {104, 104}, farmhouse::kBerry,
                                   "X", std::move(onClick), {}, kTopRight, kRaisedButton);
    return *close.GetComponent<engine::Button>();
}

engine::Button& RaisedButton(const std::string& name, engine::Transform& parent, const Vector2& pos,
                             const Vector2& size, const Color& color, const std::string& caption,
                             const std::string& captionName, int fontSize,
                             std::function<void()> onClick) {
    // The caption is passed empty so that MakeButton adds no "Text" child; the label below takes
    // its place under the caller's own name, which KeyCaption can then look up.
    GameObject& obj = MakeButton(name, &parent, pos, size, color, "", std::move(onClick), {},
                                 kCentre, kRaisedButton);
    // The box is 88% of the button in both directions: 264 by 88 on a 300 by 100 button.
    UILabel(captionName, &obj.transform(), {0, 0}, size * 0.88f, caption, fontSize, Color::White(),
            kCentre, kBold);
    return *obj.GetComponent<engine::Button>();
}

}  // namespace kestra::scenes
