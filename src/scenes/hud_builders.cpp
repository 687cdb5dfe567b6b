#include "scenes/hud_builders.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/experience_rule.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/language_manager.h"
#include "scenes/builder_kit.h"
#include "ui/base_ui.h"
#include "ui/card_row_layout.h"
#include "ui/chest_on_map.h"
#include "ui/noti_manager.h"
#include "ui/ui_gem_shop.h"
#include "ui/ui_level_up.h"
#include "ui/ui_main.h"
#include "ui/ui_mission.h"
#include "ui/ui_reward_gem.h"
#include "ui/ui_reward_gold.h"

namespace kestra {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// A warm farmhouse palette: cream panels, wood trim, leaf-green actions, honey gold.
const Color kCream = Color::FromHex("#fff4dc");
const Color kWood = Color::FromHex("#c98b52");
const Color kWoodDark = Color::FromHex("#8a5a33");
const Color kLeaf = Color::FromHex("#7cb45b");
const Color kHoney = Color::FromHex("#f2b84b");
const Color kBerry = Color::FromHex("#e0714f");
const Color kSky = Color::FromHex("#8fc7e8");
const Color kInk = Color::FromHex("#4a3426");
const Color kShade = Color(0, 0, 0, 0.35f);
const Color kDim = Color(0.1f, 0.07f, 0.04f, 0.55f);

const Vector2 kTop{0.5f, 1.0f};
const Vector2 kTopLeft{0.0f, 1.0f};
const Vector2 kTopRight{1.0f, 1.0f};
const Vector2 kBottomLeft{0.0f, 0.0f};
const Vector2 kCentre{0.5f, 0.5f};

engine::RectTransform& Rect(GameObject& obj) {
    return *obj.GetComponent<engine::RectTransform>();
}

// An element placed at `pos` from an anchor point of its parent.
GameObject& Element(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                    Vector2 size) {
    GameObject& obj = engine::CreateUIObject(name, parent);
    engine::RectTransform& rect = Rect(obj);
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(pos);
    return obj;
}

// An element covering its parent.
GameObject& Stretch(const std::string& name, engine::Transform* parent) {
    GameObject& obj = engine::CreateUIObject(name, parent);
    engine::RectTransform& rect = Rect(obj);
    rect.anchorMin = Vector2(0, 0);
    rect.anchorMax = Vector2(1, 1);
    rect.sizeDelta = Vector2(0, 0);
    rect.SetAnchoredPosition(Vector2(0, 0));
    return obj;
}

engine::Image& AddImage(GameObject& obj, const Color& color, const std::string& sprite = {},
                        bool hit = false) {
    auto& image = obj.AddComponent<engine::Image>();
    image.color = color;
    image.sprite = sprite;
    image.raycastTarget = hit;
    return image;
}

engine::Image& Icon(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                    Vector2 size, const std::string& sprite) {
    GameObject& obj = Element(name, parent, anchor, pos, size);
    auto& image = AddImage(obj, Color::White(), sprite);
    image.preserveAspect = true;
    return image;
}

// A rounded panel with its drop shadow (the shadow is a sibling drawn first).
GameObject& Panel(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                  Vector2 size, const Color& color, bool hit = true) {
    GameObject& shadow = Element(name + "Shadow", parent, anchor, pos + Vector2(0, -10), size);
    AddImage(shadow, kShade, "panel_round");
    GameObject& panel = Element(name, parent, anchor, pos, size);
    AddImage(panel, color, "panel_round", hit);
    return panel;
}

engine::Text& Label(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                    Vector2 size, const std::string& text, int fontSize = 40,
                    const Color& color = kInk) {
    GameObject& obj = Element(name, parent, anchor, pos, size);
    auto& label = obj.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.raycastTarget = false;
    label.bestFit = true;
    label.bold = true;
    return label;
}

// A round-cornered button; touch targets stay at least 120 units high.
GameObject& MakeButton(const std::string& name, engine::Transform* parent, Vector2 anchor,
                       Vector2 pos, Vector2 size, const Color& color, const std::string& caption,
                       std::function<void()> onClick, const std::string& icon = {}) {
    GameObject& shadow = Element(name + "Shadow", parent, anchor, pos + Vector2(0, -8), size);
    AddImage(shadow, kShade, "button_round");
    GameObject& obj = Element(name, parent, anchor, pos, size);
    AddImage(obj, color, "button_round", true);
    auto& button = obj.AddComponent<engine::Button>();
    if (onClick) button.onClick.AddPersistentListener(std::move(onClick));
    if (!icon.empty()) {
        const float side = std::min(size.x, size.y) * 0.62f;
        const Vector2 at = caption.empty() ? Vector2(0, 0) : Vector2(0, size.y * 0.12f);
        Icon("Icon", &obj.transform(), kCentre, at, Vector2(side, side), icon);
    }
    if (!caption.empty()) {
        const Vector2 at = icon.empty() ? Vector2(0, 0) : Vector2(0, -size.y * 0.32f);
        const Vector2 box = icon.empty() ? size * 0.9f : Vector2(size.x * 0.9f, size.y * 0.3f);
        Label("Text", &obj.transform(), kCentre, at, box, caption, icon.empty() ? 44 : 30,
              Color::White());
    }
    return obj;
}

// A popup root covering the canvas: dimmed backdrop that takes the pointer, its frame and the
// opacity group. Hidden popups start transparent so nothing flashes while their first fade-out
// runs.
BaseUI& PopupRoot(GameObject& root, bool isShow, bool isChangeControl, bool soundClose) {
    auto& group = root.AddComponent<engine::CanvasGroup>();
    group.alpha = isShow ? 1.0f : 0.0f;
    group.interactable = isShow;
    group.blocksRaycasts = isShow;
    auto& popup = root.AddComponent<BaseUI>();
    popup.canvasGroup = &group;
    popup.isShow = isShow;
    popup.isChangeControl = isChangeControl;
    popup.soundClose = soundClose;
    return popup;
}

GameObject& Backdrop(GameObject& root) {
    GameObject& dim = Stretch("Backdrop", &root.transform());
    AddImage(dim, kDim, {}, true);
    return dim;
}

engine::MeshPart Part(engine::PrimitiveShape shape, const Color& color, Vector3 offset,
                      Vector3 scale) {
    engine::MeshPart part;
    part.shape = shape;
    part.color = color;
    part.offset = offset;
    part.scale = scale;
    return part;
}

// A counter of the top bar: pill, icon at its left end, amount text.
engine::Text& Counter(const std::string& name, engine::Transform* bar, Vector2 pos,
                      const std::string& sprite, engine::RectTransform*& icon) {
    GameObject& pill = Panel(name, bar, kTopLeft, pos, Vector2(330, 96), kCream, false);
    engine::Image& image = Icon("Icon", &pill.transform(), Vector2(0, 0.5f), Vector2(30, 0),
                                Vector2(120, 120), sprite);
    icon = image.rectTransform();
    return Label("Text", &pill.transform(), kCentre, Vector2(40, 0), Vector2(220, 80), "0", 48);
}

}  // namespace

engine::Canvas& BuildHudCanvas(engine::Transform* parent) {
    engine::LifecycleHold hold;
    GameObject& obj = engine::CreateUIObject("HudCanvas", parent);
    auto& canvas = obj.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 10;
    auto& scaler = obj.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = Vector2(1080, 1920);
    // Portrait: the width decides, so the side buttons never leave the screen.
    scaler.matchWidthOrHeight = 0.0f;
    auto& controller = obj.AddComponent<UIController>();
    controller.canvas = &canvas;
    engine::EventSystem::Get();
    return canvas;
}

UIMain& BuildMainHud(engine::Canvas& canvas, const MainHudSettings& settings) {
    engine::LifecycleHold hold;
    GameObject& root = Stretch("UIMain", &canvas.transform());
    BaseUI& popup = PopupRoot(root, settings.isShow, false, false);
    // The HUD lets the pointer through everywhere but on its own buttons.
    root.AddComponent<ExperienceRule>();
    auto& hud = root.AddComponent<UIMain>();
    hud.popup = &popup;
    hud.experienceRule = root.GetComponent<ExperienceRule>();

    // Top bar: gold, gems, level badge.
    GameObject& bar = Stretch("TopBar", &root.transform());
    hud.txtGold = &Counter("Gold", &bar.transform(), Vector2(205, -90), "icon_gold", hud.iconGold);
    hud.txtGem = &Counter("Gem", &bar.transform(), Vector2(565, -90), "icon_gem", hud.iconGem);
    if (settings.gemShop != nullptr) {
        UIGemShop* shop = settings.gemShop;
        MakeButton("BtnGemShop", &bar.transform(), kTopLeft, Vector2(735, -90), Vector2(84, 84),
                   kLeaf, "+", [shop] { shop->Open(); });
    }

    GameObject& badge = Panel("Level", &bar.transform(), kTopRight, Vector2(-210, -95),
                              Vector2(360, 120), kCream, false);
    engine::Image& star = Icon("IconExp", &badge.transform(), Vector2(0, 0.5f), Vector2(40, 0),
                               Vector2(130, 130), "icon_exp");
    hud.iconExp = star.rectTransform();
    hud.txtLevel = &Label("TxtLevel", &star.transform(), kCentre, Vector2(0, 0), Vector2(90, 70),
                          "1", 46, Color::White());
    GameObject& track =
        Element("Bar", &badge.transform(), kCentre, Vector2(45, 0), Vector2(230, 44));
    AddImage(track, kWoodDark, "panel_round");
    GameObject& fill = Stretch("Fill", &track.transform());
    engine::Image& fillImage = AddImage(fill, kLeaf, "panel_round");
    fillImage.type = engine::ImageType::Filled;
    fillImage.fillMethod = engine::FillMethod::Horizontal;
    fillImage.fillOrigin = 0;
    fillImage.SetFillAmount(0.0f);
    hud.imgFillLevel = &fillImage;
    hud.txtExpLevel = &Label("TxtExp", &track.transform(), kCentre, Vector2(0, 0), Vector2(220, 40),
                             "0/0", 28, Color::White());

    // Button groups: hidden while a scene loads, the matching set shown once it has closed.
    GameObject& farm = Stretch("UIFarm", &root.transform());
    GameObject& decor = Stretch("UIDecor", &root.transform());
    hud.AllButtonUI = {&farm, &decor};
    hud.UIFarm = {&farm};
    hud.UIDecor = {&decor};

    UIMain* self = &hud;
    GameObject& storage =
        // Above the action panel's left-hand (gem) button, which would cover it.
        MakeButton("BtnStorage", &farm.transform(), kBottomLeft, Vector2(110, 600),
                   Vector2(170, 170), kWood, "", nullptr, "icon_storage");
    hud.storeHouse = &Rect(storage);
    MakeButton(
        "BtnZoom", &farm.transform(), kTopRight, Vector2(-95, -300), Vector2(140, 140), kSky, "",
        [self] { self->BtnZoom(); }, "icon_zoom");
    GameObject& deco = MakeButton(
        "BtnDeco", &farm.transform(), kTopRight, Vector2(-95, -460), Vector2(140, 140), kHoney, "",
        [self] { self->btnDeco(); }, "icon_decor");
    GameObject& ads = MakeButton(
        "BtnRemoveAds", &farm.transform(), kTopRight, Vector2(-95, -620), Vector2(140, 140), kBerry,
        "", [self] { self->BtnRemoveAds(); }, "icon_noads");
    hud.btnRemoveAds = &ads;
    // The decor room opens once the tutorial is through.
    hud.AllUITutorial = {&deco, &farm.transform().Find("BtnDecoShadow")->gameObject()};

    GameObject& tests = Element("TestButtons", &farm.transform(), Vector2(0, 0.5f), Vector2(95, 0),
                                Vector2(150, 480));
    MakeButton("BtnTestExp", &tests.transform(), kCentre, Vector2(0, 160), Vector2(140, 130),
               kWoodDark, "EXP", [self] { self->TestExp(); });
    MakeButton("BtnTestGold", &tests.transform(), kCentre, Vector2(0, 0), Vector2(140, 130),
               kWoodDark, "GOLD", [self] { self->TestGold(); });
    MakeButton("BtnTestGem", &tests.transform(), kCentre, Vector2(0, -160), Vector2(140, 130),
               kWoodDark, "GEM", [self] { self->TestGem(); });
    hud.objTestButtons = &tests;

    if (UIController::instance != nullptr) UIController::instance->UIMain = &hud;
    return hud;
}

NotiManager& BuildNotice(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = Stretch("Notice", &canvas.transform());
    GameObject& from =
        Element("PosFrom", &root.transform(), kCentre, Vector2(0, 120), Vector2(10, 10));
    GameObject& to = Element("PosTo", &root.transform(), kCentre, Vector2(0, 420), Vector2(10, 10));
    engine::Text& text = Label("TxtDes", &root.transform(), kCentre, Vector2(0, 120),
                               Vector2(900, 110), "", 52, Color(1, 1, 1, 0));
    auto& noti = root.AddComponent<NotiManager>();
    noti.txtDes = &text;
    noti.posFrom = &from.transform();
    noti.posTo = &to.transform();
    return noti;
}

// A numbered text of the language table, read when the panel is built.
std::string NumberedText(int id, const char* fallback) {
    if (LanguageManager::instance == nullptr) return fallback;
    const std::string text = LanguageManager::instance->GetValueLanguage(id);
    return text.empty() ? std::string(fallback) : text;
}

constexpr int kTextLevelUp = 40;

UILevelUp& BuildLevelUpPopup(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = Stretch("UILevelUp", &canvas.transform());
    BaseUI& popup = PopupRoot(root, false, true, true);
    Backdrop(root);
    GameObject& panel =
        Panel("Panel", &root.transform(), kCentre, Vector2(0, 60), Vector2(940, 1100), kCream);
    GameObject& ribbon = Panel("Ribbon", &panel.transform(), kTop, Vector2(0, -20),
                               Vector2(620, 150), kHoney, false);
    scenes::KeyText(
        Label("TxtTitle", &ribbon.transform(), kCentre, Vector2(0, 0), Vector2(560, 110),
              NumberedText(kTextLevelUp, "Level up!"), 64, Color::White()),
        "panel_levelup_title");
    Icon("Star", &panel.transform(), kTop, Vector2(0, -200), Vector2(220, 220), "icon_exp");
    auto& level = Label("TxtLevel", &panel.transform(), kTop, Vector2(0, -200), Vector2(160, 110),
                        "1", 80, Color::White());

    auto& ui = root.AddComponent<UILevelUp>();
    ui.popup = &popup;
    ui.txtLevel = &level;

    GameObject& rewards =
        Element("Rewards", &panel.transform(), kTop, Vector2(0, -390), Vector2(600, 130));
    GameObject& gold =
        Element("Gold", &rewards.transform(), kCentre, Vector2(-120, 0), Vector2(130, 130));
    Icon("Icon", &gold.transform(), kCentre, Vector2(0, 0), Vector2(120, 120), "icon_gold");
    GameObject& gem =
        Element("Gem", &rewards.transform(), kCentre, Vector2(120, 0), Vector2(130, 130));
    Icon("Icon", &gem.transform(), kCentre, Vector2(0, 0), Vector2(120, 120), "icon_gem");

    // The card template: picture (child 0), frame (child 1), caption (child 2).
    GameObject& card =
        Element("CardTemplate", &panel.transform(), kCentre, Vector2(0, 0), Vector2(200, 240));
    Icon("Image", &card.transform(), kCentre, Vector2(0, 30), Vector2(140, 140), "");
    GameObject& frame =
        Element("Frame", &card.transform(), kCentre, Vector2(0, 0), Vector2(200, 240));
    AddImage(frame, Color(1, 1, 1, 0.25f), "panel_round");
    Label("Caption", &card.transform(), kCentre, Vector2(0, -85), Vector2(190, 60), "", 32);
    card.SetActive(false);

    GameObject& content =
        Element("Content", &panel.transform(), kCentre, Vector2(0, -120), Vector2(880, 520));
    content.AddComponent<CardRowLayout>();

    ui.listItemNew = {&gold, &gem, &card};
    ui.content = &content.transform();

    UILevelUp* self = &ui;
    GameObject& ok = MakeButton("BtnClose", &panel.transform(), Vector2(0.5f, 0), Vector2(0, 110),
                                Vector2(420, 140), kLeaf, "OK", [self, &popup] {
                                    popup.HidePopup(true);
                                    self->HidePopup();
                                });
    scenes::KeyCaption(ok, "btn_ok");
    return ui;
}

namespace {

// The mission panel's opening handler, bound as the scene binds it: each time a load ends and
// the panel shows, it is filled with the current mission (and its guide target). Registered
// after the panel's own handler, so it runs once the panel has been shown.
class MissionPanelOpener : public engine::Component {
    KESTRA_COMPONENT(MissionPanelOpener)
  public:
    UIMission* mission = nullptr;
    void RemapReferences(const engine::ReferenceMap& map) override { map(mission); }
    void OnEnable() override {
        listening_.On(EventID::OnAnimationEndLoading,
                      Observer::Callback::Of(this, &MissionPanelOpener::Opened));
    }
    void OnDisable() override { listening_.RemoveAll(); }
    void Opened(const std::any&) {
        if (mission != nullptr && PlayerPrefSave::IdMissionCurrent() < UIMission::kMissionCount)
            mission->OnOpen();
    }

  private:
    Observer::Listening listening_;
};

}  // namespace

UIMission& BuildMissionPanel(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root =
        Element("UIMission", &canvas.transform(), kTopLeft, Vector2(265, -250), Vector2(490, 160));
    BaseUI& popup = PopupRoot(root, false, false, false);
    // The card carries its own shadow: a sibling shadow would stay while the card is hidden.
    GameObject& pop =
        Element("UIMissionPop", &root.transform(), kCentre, Vector2(0, 0), Vector2(490, 160));
    AddImage(pop, kCream, "panel_round", false);
    engine::Image& icon =
        Icon("Icon", &pop.transform(), Vector2(0, 0.5f), Vector2(80, 0), Vector2(110, 110), "");
    engine::Text& des =
        Label("TxtDes", &pop.transform(), kCentre, Vector2(55, 35), Vector2(330, 60), "", 40);
    GameObject& track =
        Element("Bar", &pop.transform(), kCentre, Vector2(55, -35), Vector2(330, 40));
    AddImage(track, kWoodDark, "panel_round");
    GameObject& fill = Stretch("Fill", &track.transform());
    engine::Image& fillImage = AddImage(fill, kHoney, "panel_round");
    fillImage.type = engine::ImageType::Filled;
    fillImage.fillMethod = engine::FillMethod::Horizontal;
    fillImage.SetFillAmount(0.0f);
    engine::Text& number = Label("TxtNumberOf", &track.transform(), kCentre, Vector2(0, 0),
                                 Vector2(320, 36), "0/1", 28, Color::White());
    engine::Image& tick = Icon("IconComplete", &pop.transform(), Vector2(1, 0.5f), Vector2(-10, 40),
                               Vector2(90, 90), "icon_tick");
    tick.transform().SetLocalScale(Vector3(0, 0, 0));

    // The guide arrow lives outside the panel so it stays when the panel fades.
    GameObject& arrow =
        Element("GuideArrow", &canvas.transform(), kCentre, Vector2(0, 260), Vector2(140, 140));
    GameObject& arrowImage =
        Element("Arrow", &arrow.transform(), kCentre, Vector2(0, 0), Vector2(120, 140));
    AddImage(arrowImage, kHoney, "icon_arrow_up");
    arrow.transform().SetLocalScale(Vector3(0, 0, 0));

    auto& mission = root.AddComponent<UIMission>();
    mission.popup = &popup;
    mission.UIMissionPop = &pop;
    mission.icon = &icon;
    mission.imgFill = &fillImage;
    mission.iconComplete = tick.rectTransform();
    mission.txtDes = &des;
    mission.txtNumberOf = &number;
    mission.arrowRectTrans = &Rect(arrow);
    mission.colorNotComplete = kInk;
    mission.colorComplete = Color::FromHex("#3f8f2f");
    root.AddComponent<MissionPanelOpener>().mission = &mission;
    return mission;
}

RewardPopups BuildRewardPopups(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    RewardPopups out;
    {
        GameObject& root = Stretch("UIRewardGem", &canvas.transform());
        BaseUI& popup = PopupRoot(root, false, true, true);
        Backdrop(root);
        GameObject& panel =
            Panel("Panel", &root.transform(), kCentre, Vector2(0, 0), Vector2(820, 900), kCream);
        auto& title = Label("Title", &panel.transform(), kTop, Vector2(0, -90), Vector2(600, 110),
                            "奖励", 64);
        Icon("Chest", &panel.transform(), kCentre, Vector2(0, 90), Vector2(300, 300), "icon_gem");
        auto& amount = Label("TxtGem", &panel.transform(), kCentre, Vector2(0, -120),
                             Vector2(400, 100), "+20", 72, kWoodDark);
        auto& ui = root.AddComponent<UIRewardGem>();
        ui.popup = &popup;
        ui.title = &title;
        ui.txtGem = &amount;
        UIRewardGem* self = &ui;
        GameObject& ads =
            MakeButton("BtnAds", &panel.transform(), Vector2(0.5f, 0), Vector2(0, 140),
                       Vector2(480, 150), kLeaf, "免费获得", [self] { self->ButtonAds(); });
        ui.btnAds = &ads.transform();
        ui.btnAdsText = ads.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        MakeButton("BtnClose", &panel.transform(), kTopRight, Vector2(-40, -40), Vector2(120, 120),
                   kBerry, "X", [&popup] { popup.HidePopup(true); });
        popup.eventHide.push_back([self] { self->OnClosePopup(); });
        out.gem = &ui;
    }
    {
        GameObject& root = Stretch("UIRewardGold", &canvas.transform());
        BaseUI& popup = PopupRoot(root, false, true, true);
        Backdrop(root);
        GameObject& panel =
            Panel("Panel", &root.transform(), kCentre, Vector2(0, 0), Vector2(820, 900), kCream);
        Icon("Coins", &panel.transform(), kCentre, Vector2(0, 130), Vector2(300, 300), "icon_gold");
        auto& amount = Label("TxtGold", &panel.transform(), kCentre, Vector2(0, -100),
                             Vector2(480, 100), "0", 72, kWoodDark);
        auto& ui = root.AddComponent<UIRewardGold>();
        ui.popup = &popup;
        ui.txtGold = &amount;
        UIRewardGold* self = &ui;
        GameObject& ads = MakeButton(
            "BtnAds", &panel.transform(), Vector2(0.5f, 0), Vector2(0, 140), Vector2(480, 150),
            kLeaf, "", [self] { self->ButtonAds(); }, "icon_ads");
        ui.btnAds = &ads.transform();
        MakeButton("BtnClose", &panel.transform(), kTopRight, Vector2(-40, -40), Vector2(120, 120),
                   kBerry, "X", [&popup] { popup.HidePopup(true); });
        popup.eventHide.push_back([self] { self->OnClosePopup(); });
        out.gold = &ui;
    }
    return out;
}

UIGemShop& BuildGemShop(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = Stretch("UIGemShop", &canvas.transform());
    BaseUI& popup = PopupRoot(root, false, true, true);
    Backdrop(root);
    GameObject& panel =
        Panel("Panel", &root.transform(), kCentre, Vector2(0, 0), Vector2(940, 1240), kCream);
    scenes::KeyText(
        Label("Title", &panel.transform(), kTop, Vector2(0, -90), Vector2(600, 110), "", 64),
        "panel_gemshop_title");
    auto& shop = root.AddComponent<UIGemShop>();
    shop.popup = &popup;
    UIGemShop* self = &shop;
    engine::Text** prices[4] = {&shop.txtPrice50, &shop.txtPrice120, &shop.txtPrice350,
                                &shop.txtPrice800};
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0) ? -215.0f : 215.0f;
        const float y = (i < 2) ? 190.0f : -290.0f;
        GameObject& pack =
            MakeButton("Pack" + std::to_string(i), &panel.transform(), kCentre, Vector2(x, y),
                       Vector2(380, 440), kSky, "", [self, i] { self->BtnBuyIap(i); });
        Icon("Gem", &pack.transform(), kCentre, Vector2(0, 60), Vector2(200, 200), "icon_gem");
        Label("Amount", &pack.transform(), kCentre, Vector2(0, -80), Vector2(320, 80),
              std::to_string(GemPackOf(i).gems), 56, Color::White());
        *prices[i] = &Label("Price", &pack.transform(), kCentre, Vector2(0, -165), Vector2(320, 60),
                            "免费获得", 36, kInk);
        shop.tfAnim.push_back(&pack.transform());
    }
    MakeButton("BtnClose", &panel.transform(), kTopRight, Vector2(-40, -40), Vector2(120, 120),
               kBerry, "X", [&popup] { popup.HidePopup(true); });
    popup.eventHide.push_back([self] { self->OnClosePopup(); });

    GameObject& wait = Stretch("PanelWait", &root.transform());
    AddImage(wait, kDim, {}, true);
    Label("Text", &wait.transform(), kCentre, Vector2(0, 0), Vector2(400, 120), "...", 80,
          Color::White());
    wait.SetActive(false);
    shop.panelWait = &wait;
    return shop;
}

ChestOnMap& BuildChest(engine::Transform* parent, const Vector3& position) {
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject("ChestOnMap", parent);
    root.transform().SetPosition(position);
    auto& zone = root.AddComponent<engine::BoxCollider>();
    zone.isTrigger = true;
    zone.center = Vector3(0, 1, 0);
    zone.size = Vector3(4, 2, 4);

    GameObject& body = engine::CreateGameObject("Chest", &root.transform());
    auto& bodyMesh = body.AddComponent<engine::MeshRenderer>();
    bodyMesh.parts = {
        Part(engine::PrimitiveShape::Box, kWood, Vector3(0, 0.45f, 0), Vector3(1.6f, 0.9f, 1.0f)),
        Part(engine::PrimitiveShape::Box, kHoney, Vector3(-0.55f, 0.45f, 0),
             Vector3(0.14f, 0.94f, 1.04f)),
        Part(engine::PrimitiveShape::Box, kHoney, Vector3(0.55f, 0.45f, 0),
             Vector3(0.14f, 0.94f, 1.04f)),
        Part(engine::PrimitiveShape::Box, kHoney, Vector3(0, 0.72f, 0.52f),
             Vector3(0.22f, 0.26f, 0.06f)),
    };
    // The lid turns about its back edge: its object sits on the hinge, its mesh in front.
    GameObject& lid = engine::CreateGameObject("Lid", &body.transform());
    lid.transform().SetLocalPosition(Vector3(0, 0.9f, -0.5f));
    auto& lidMesh = lid.AddComponent<engine::MeshRenderer>();
    lidMesh.parts = {
        Part(engine::PrimitiveShape::Box, kWoodDark, Vector3(0, 0.15f, 0.5f),
             Vector3(1.66f, 0.3f, 1.04f)),
        Part(engine::PrimitiveShape::Box, kHoney, Vector3(0, 0.31f, 0.5f),
             Vector3(0.16f, 0.04f, 1.06f)),
    };

    auto& chest = root.AddComponent<ChestOnMap>();
    chest.chest = &body.transform();
    chest.chestLid = &lid.transform();
    return chest;
}

}  // namespace kestra
