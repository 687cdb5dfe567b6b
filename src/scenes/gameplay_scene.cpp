#include "scenes/gameplay_scene.h"

#include "core/remote_config_manager.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "presentation/anim_button.h"
#include "presentation/effect_manager.h"
#include "presentation/ui_setting.h"
#include "scenes/builder_kit.h"
#include "scenes/hud_builders.h"
#include "scenes/pen_machine_builders.h"
#include "scenes/presentation_builders.h"
#include "scenes/states_builders.h"
#include "scenes/trade_builders.h"
#include "scenes/world_builders.h"
#include "trade/ui_storage_house.h"
#include "ui/base_ui.h"
#include "ui/ui_gem_shop.h"
#include "ui/ui_main.h"

namespace kestra::scenes {

namespace {

// The data step: on a device the remote-config fetch answers once the gameplay scene is up;
// here there is no fetch, so the default factor is taken on the scene's first frame. That one
// call scales the production times and starts the way to the farm.
class DataStep : public engine::Component {
    KESTRA_COMPONENT(DataStep)
    KESTRA_FIELDS()
  public:
    void Start() override {
        if (done_) return;
        done_ = true;
        if (RemoteConfigManager::instance != nullptr) RemoteConfigManager::instance->SetDataFail();
    }

  private:
    bool done_ = false;
};

// The settings popup has no button of its own on the HUD: it gets one beside the farm's
// buttons, shown and hidden with them.
void AddSettingsButton(UIMain& hud, UISetting& settings) {
    engine::Transform* farmButtons = hud.transform().Find("ButtonSets/UIFarm");
    engine::GameObject& button = engine::CreateUIObject(
        "BtnSetting", farmButtons != nullptr ? farmButtons : &hud.transform());
    auto& rect = *button.GetComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = engine::Vector2(1, 1);
    rect.sizeDelta = engine::Vector2(140, 140);
    rect.SetAnchoredPosition(engine::Vector2(-95, -780));
    // A button face like its neighbours', with the gear on it.
    auto& image = button.AddComponent<engine::Image>();
    image.sprite = "button_round";
    image.color = engine::Color::FromHex("#8fa7b8");
    engine::GameObject& gear = engine::CreateUIObject("Icon", &button.transform());
    auto& gearRect = *gear.GetComponent<engine::RectTransform>();
    gearRect.sizeDelta = engine::Vector2(96, 96);
    auto& gearImage = gear.AddComponent<engine::Image>();
    gearImage.sprite = "icon_settings";
    gearImage.raycastTarget = false;
    BaseUI* popup = settings.GetComponent<BaseUI>();
    button.AddComponent<engine::Button>().onClick.AddPersistentListener([popup] {
        if (popup != nullptr) popup->ShowPopup(true);
    });
    // It moves as its neighbours do: in from the right with the farm's buttons, squashing
    // when tapped.
    button.AddComponent<AnimButton>();
    SlideIn(button, engine::Vector2(320, 0));
}

// The HUD's storage button lists the stock wherever the farmer stands, without the house's
// close-up.
void OpenStorageFromTheHud(UIMain& hud, UIStorageHouse& storage) {
    engine::Button* button =
        hud.storeHouse != nullptr ? hud.storeHouse->GetComponent<engine::Button>() : nullptr;
    if (button == nullptr) return;
    UIStorageHouse* panel = &storage;
    button->onClick.AddPersistentListener([panel] { panel->ShowStorageOnUI(); });
}

}  // namespace

void GamePlayScene(engine::Scene&, const SceneContext& context) {
    // Siblings draw in order: the joystick lowest (it takes no pointer of its own), then the
    // HUD, the farm's panels, the popups and, last, the full-screen decor screen and the shop.
    engine::Canvas& canvas = BuildHudCanvas();
    BuildJoystick(canvas);
    UIGemShop& shop = BuildGemShop(canvas);
    MainHudSettings hudSettings;
    hudSettings.gemShop = &shop;
    UIMain& hud = BuildMainHud(canvas, hudSettings);
    BuildMissionPanel(canvas);
    BuildActionPanel(canvas);
    BuildTreePanel(canvas);
    BuildMachinePanel(canvas);
    BuildOrderBoardPanel(canvas);
    UIStorageHouse& storage = BuildStoragePanel(canvas);
    {
        engine::LifecycleHold hold;
        OpenStorageFromTheHud(hud, storage);
    }
    BuildCustomerPanel(canvas);
    // Rewards fly over the HUD and the farm's panels they come from, under every popup.
    engine::Transform* flying = nullptr;
    {
        engine::LifecycleHold hold;
        flying = &UIStretch("FlyingRewards", &canvas.transform()).transform();
    }
    BuildBuyMorePopup(canvas);
    BuildLevelUpPopup(canvas);
    BuildRewardPopups(canvas);
    UISetting& settings = BuildSettingsPanel(canvas);
    {
        engine::LifecycleHold hold;
        AddSettingsButton(hud, settings);
    }
    BuildDecorScreen(canvas);
    // The shop opens from the HUD and from the buy-more popup: it goes over both.
    shop.transform().SetAsLastSibling();
    BuildEffectManager(canvas, nullptr, context.data).uiLayer = flying;

    engine::LifecycleHold hold;
    engine::CreateGameObject("DataStep").AddComponent<DataStep>();
}

}  // namespace kestra::scenes
