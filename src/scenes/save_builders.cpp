/*
 * Builds the save guard object and the popup that puts a save question to the player. The popup's
 * texts start empty, and the panel component receives pointers to them and to its three buttons,
 * whose clicks call back into it.
 */
#include "scenes/save_builders.h"

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "scenes/builder_kit.h"
#include "ui/base_ui.h"
#include "ui/save_guard.h"
#include "ui/save_rescue_panel.h"

namespace kestra::scenes {

using engine::GameObject;
using engine::Vector2;

SaveGuard& BuildSaveGuard(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& obj = engine::CreateGameObject("SaveGuard", &canvas.transform());
    return obj.AddComponent<SaveGuard>();
}

SaveRescuePanel& BuildSaveRescuePanel(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UISaveRescue", &canvas.transform());
    // Hidden from the first frame: it shows only when there is something to ask.
    BaseUI& popup = PopupRoot(root, false, false, false, true);
    auto& panel = root.AddComponent<SaveRescuePanel>();
    panel.popup = &popup;
    engine::Transform& window = FramedWindow(root, {900, 860});
    panel.txtMessage = &UILabel("TxtMessage", &window, {0, 150}, {780, 380}, "", 50,
                                workshop::kTextDark, kCentre, kBold);
    panel.txtDetail =
        &UILabel("TxtDetail", &window, {0, -100}, {780, 120}, "", 32, workshop::kTextDark, kCentre);
    // Copied by value into the handlers below, so they stay usable after the builder returns, as
    // long as the panel exists.
    SaveRescuePanel* self = &panel;
    panel.btnPlayOn = &RaisedButton("BtnPlayOn", window, {-200, -300}, {340, 124}, farmhouse::kLeaf,
                                    "Play on", "Label", 50, [self] { self->BtnPlayOn(); })
                           .gameObject();
    panel.btnNewFarm =
        &RaisedButton("BtnNewFarm", window, {200, -300}, {340, 124}, farmhouse::kHoney, "New farm",
                      "Label", 50, [self] { self->BtnNewFarm(); })
             .gameObject();
    // Centred at x 0 and 340 wide, it spans -170 to 170 and overlaps both other buttons (-370 to
    // -30 and 30 to 370), so it cannot be shown together with them. It shares its handler with
    // BtnNewFarm.
    panel.btnUnderstood =
        &RaisedButton("BtnUnderstood", window, {0, -300}, {340, 124}, farmhouse::kLeaf, "OK",
                      "Label", 50, [self] { self->BtnNewFarm(); })
             .gameObject();
    return panel;
}

}  // namespace kestra::scenes
