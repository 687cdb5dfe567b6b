/*
 * Sets up a scene in which effects, counters and texts can be tested without the full HUD. Build
 * creates the data manager, the camera and a canvas carrying the wallet, then a bare HUD with four
 * icons, and last the effect manager, which is built on that canvas. The wallet points to the
 * canvas and the HUD, and the HUD to its icons, so code that starts from the wallet can reach each
 * of them.
 */
#include "support/presentation_fixture.h"

#include "core/data_manager.h"
#include "core/ui_controller.h"
#include "engine/camera/camera.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "presentation/effect_manager.h"
#include "presentation/icon_scale.h"
#include "scenes/presentation_builders.h"
#include "ui/base_ui.h"
#include "ui/ui_main.h"

namespace kestra::testing {
namespace {

// Makes a square icon of 100 by 100 units with an empty image and returns its rect, so callers can
// add further components through its game object.
engine::RectTransform& Icon(const char* name, engine::Transform* parent, engine::Vector2 pos) {
    engine::GameObject& obj = engine::CreateUIObject(name, parent);
    auto& rect = *obj.GetComponent<engine::RectTransform>();
    rect.sizeDelta = engine::Vector2(100, 100);
    rect.SetAnchoredPosition(pos);
    obj.AddComponent<engine::Image>();
    return rect;
}

}  // namespace

void PresentationWorld::Build() {
    world.Build([this] {
        // Held until the end of the callback, so the links between wallet, HUD and icons are all
        // in place when it is released.
        engine::LifecycleHold hold;
        engine::GameObject& managers = engine::CreateGameObject("Managers");
        managers.AddComponent<DataManager>().SetData(ShippedData());
        engine::GameObject& cam = engine::CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition(engine::Vector3(0, 10, -10));
        // From ten up and ten back, the camera looks down at 45 degrees, with the origin about
        // 14.1 units away.
        cam.transform().LookAt(engine::Vector3(0, 0, 0));
        camera = &cam.AddComponent<engine::Camera>();

        engine::GameObject& root = engine::CreateUIObject("Canvas");
        canvas = &root.AddComponent<engine::Canvas>();
        root.AddComponent<engine::CanvasScaler>();
        wallet = &root.AddComponent<UIController>();
        wallet->canvas = canvas;

        engine::GameObject& hudObj = engine::CreateUIObject("UIMain", &root.transform());
        auto& hudRect = *hudObj.GetComponent<engine::RectTransform>();
        hudRect.anchorMin = engine::Vector2(0, 0);
        hudRect.anchorMax = engine::Vector2(1, 1);
        // With the anchors at opposite corners, a zero sizeDelta makes the HUD exactly as large as
        // the canvas.
        hudRect.sizeDelta = engine::Vector2(0, 0);
        hud = &hudObj.AddComponent<UIMain>();
        wallet->UIMain = hud;

        storeHouse = &Icon("StoreHouse", &hudObj.transform(), engine::Vector2(-400, -800));
        storeHouse->gameObject().AddComponent<engine::CanvasGroup>();
        storagePanel = &storeHouse->gameObject().AddComponent<BaseUI>();
        // Set while the hold is still on, so the storage frame starts out marked as not shown.
        storagePanel->isShow = false;
        iconGold = &Icon("IconGold", &hudObj.transform(), engine::Vector2(-300, 850));
        iconExp = &Icon("IconExp", &hudObj.transform(), engine::Vector2(0, 850));
        iconGem = &Icon("IconGem", &hudObj.transform(), engine::Vector2(300, 850));
        // Only the experience and storage icons get this component; gold and gem go without it.
        iconExp->gameObject().AddComponent<IconScale>();
        storeHouse->gameObject().AddComponent<IconScale>();
        hud->storeHouse = storeHouse;
        hud->iconGold = iconGold;
        hud->iconExp = iconExp;
        hud->iconGem = iconGem;

        // Comes last because the canvas, wallet and icons must exist by the time the effect
        // manager is in use.
        fx = &scenes::BuildEffectManager(*canvas, nullptr, &ShippedData());
    });
    world.Frames(1);
}

}  // namespace kestra::testing
