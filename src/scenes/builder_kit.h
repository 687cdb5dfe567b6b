// Small pieces every scene builder uses: primitives, meshes, trigger zones, interface, palettes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/data_tables.h"
#include "engine/math.h"
#include "engine/mesh_renderer.h"
#include "engine/ui/text.h"
#include "scenes/style.h"

namespace kestra::engine {
class BoxCollider;
class Button;
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace kestra::engine

namespace kestra {
class BaseUI;
class LocalizationText;
}

namespace kestra::scenes {

// One coloured unit primitive, scaled, turned (degrees) and moved into place.
engine::MeshPart Part(engine::PrimitiveShape shape, engine::Color color, engine::Vector3 offset,
                      engine::Vector3 scale, engine::Vector3 rotation = {0, 0, 0});

// Gives the object its look; static meshes may be merged by the renderer.
engine::MeshRenderer& AddMesh(engine::GameObject& obj, std::vector<engine::MeshPart> parts,
                              bool isStatic = false);

engine::PrimitiveShape ShapeOf(LookShape shape);

// The parts of a data look, scaled about the look's origin and then moved by `offset`.
std::vector<engine::MeshPart> LookParts(const ModelLook& look, float scale,
                                        const engine::Vector3& offset = {0, 0, 0});

// A trigger box on the object: the zone a farm object reacts to the farmer in.
engine::BoxCollider& AddTriggerZone(engine::GameObject& obj, const engine::Vector3& center,
                                    const engine::Vector3& size);

// A plain child object placed at `local` in its parent.
engine::GameObject& Child(const std::string& name, engine::Transform& parent,
                          const engine::Vector3& local);

// Makes the label show the keyed text of `key` in the current language, following a language
// switch; whatever the label says now stays while the key is unknown. Only for labels no game
// code writes, since the keyed text is put back every frame.
LocalizationText& KeyText(engine::Text& label, const std::string& key);

// The same for the caption child `child` of a button; none when it has no such label.
LocalizationText* KeyCaption(engine::GameObject& button, const std::string& key,
                             const std::string& child = "Text");

// --- interface elements -------------------------------------------------------------------------

engine::RectTransform& RectOf(engine::GameObject& obj);

// An element whose anchors both sit on `anchor` of its parent, its pivot `pos` away from it.
engine::GameObject& UIElement(const std::string& name, engine::Transform* parent,
                              engine::Vector2 pos, engine::Vector2 size,
                              engine::Vector2 anchor = kCentre);

// An element spanning its parent between two anchor points (the whole of it by default);
// `size` is what it adds to that span.
engine::GameObject& UIStretch(const std::string& name, engine::Transform* parent,
                              engine::Vector2 anchorMin = {0, 0},
                              engine::Vector2 anchorMax = {1, 1}, engine::Vector2 size = {0, 0},
                              engine::Vector2 pivot = kCentre);

engine::Image& AddImage(engine::GameObject& obj, const engine::Color& color,
                        const std::string& sprite = {}, const ImageStyle& style = {});

engine::Image& UIImage(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                       engine::Vector2 size, const engine::Color& color,
                       const std::string& sprite = {}, engine::Vector2 anchor = kCentre,
                       const ImageStyle& style = {});

// Turns the image into a bar filling from the left.
engine::Image& HorizontalFill(engine::Image& image);

// A bar covering its track and filling it from the left, empty to start.
engine::Image& UIFill(const std::string& name, engine::Transform* track, const engine::Color& color,
                      const std::string& sprite, const ImageStyle& style = {});

// A dim layer over the whole parent that takes every touch meant for what lies under it.
engine::Image& UIBackdrop(const std::string& name, engine::Transform* parent,
                          const engine::Color& color);

// A rounded panel with its drop shadow: a "<name>Shadow" sibling drawn first, `drop` lower.
engine::GameObject& UIPanel(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                            engine::Vector2 size, const engine::Color& color,
                            engine::Vector2 anchor = kCentre, bool raycastTarget = true,
                            float drop = 10.0f);

engine::Text& AddLabel(engine::GameObject& obj, const std::string& text, int fontSize,
                       const engine::Color& color, const LabelStyle& style = {});

engine::Text& UILabel(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                      engine::Vector2 size, const std::string& text, int fontSize,
                      const engine::Color& color, engine::Vector2 anchor = kCentre,
                      const LabelStyle& style = {});

// A canvas standing in the world at `local` in `parent`, drawn over the farm facing the camera:
// `size` canvas units across, `unitsPerWorldUnit` of them to one world unit. For labels over
// farm objects (plot signs, timers); what it holds never takes the pointer.
engine::GameObject& WorldCanvas(const std::string& name, engine::Transform& parent,
                                const engine::Vector3& local, engine::Vector2 size,
                                float unitsPerWorldUnit = 100.0f);

// A button on its own image; `onClick`, when given, is its first listener.
engine::Button& UIButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                         engine::Vector2 size, const engine::Color& color,
                         const std::string& sprite = {}, engine::Vector2 anchor = kCentre,
                         std::function<void()> onClick = nullptr);

// A round-cornered button: the icon ("Icon") above the caption ("Text") when it has both.
engine::GameObject& MakeButton(const std::string& name, engine::Transform* parent,
                               engine::Vector2 pos, engine::Vector2 size,
                               const engine::Color& color, const std::string& caption,
                               std::function<void()> onClick = nullptr,
                               const std::string& icon = {}, engine::Vector2 anchor = kCentre,
                               const ButtonStyle& style = {});

// Slides an interface element in from `by` away from where it stands, each time it is shown
// (a raised button's shadow follows it).
void SlideIn(engine::GameObject& element, engine::Vector2 by, float seconds = 0.45f);

// The popup frame on a panel's root: its opacity group and BaseUI. With `settleGroup` the group
// starts as the popup is shown or hidden, so nothing flashes while a first fade-out runs.
BaseUI& PopupRoot(engine::GameObject& root, bool isShow, bool isChangeControl, bool soundClose,
                  bool settleGroup = false);

// A workshop window in the middle of a dimmed screen: "Dim", the wooden rim "Edge" and the cream
// face "Window", returned, both rounded like the HUD's panels.
engine::Transform& FramedWindow(engine::GameObject& root, engine::Vector2 size);

// A framed window's title: a white bold label `name` on a wooden "Header" along its top.
engine::Text& WindowTitle(engine::Transform& window, const std::string& name,
                          const std::string& text);

// The round raised red "X" in a workshop window's top right corner.
engine::Button& CloseButton(engine::Transform& window, std::function<void()> onClick = nullptr);

// A raised rounded button whose first child is its white bold caption, named `captionName`.
engine::Button& RaisedButton(const std::string& name, engine::Transform& parent,
                             const engine::Vector2& pos, const engine::Vector2& size,
                             const engine::Color& color, const std::string& caption,
                             const std::string& captionName, int fontSize,
                             std::function<void()> onClick = nullptr);

}  // namespace kestra::scenes
