/*
 * Assembles the gameplay canvas, the HUD panels that go on it and the farm's chest, creating
 * objects and components in code and writing the references they need into public fields. The
 * canvas comes first, because the panel builders parent to it and the HUD looks up the
 * UIController on it. Each builder declared in the header takes an engine::LifecycleHold before
 * its first object, so the wiring is done under the hold. Buttons and popup events keep raw
 * pointers or references to components, which must live as long as the callbacks can run. The gem
 * shop has to exist before the HUD if the HUD is to get its "+" button.
 */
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
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/anim_noti.h"
#include "presentation/icon_scale.h"
#include "presentation/language_manager.h"
#include "presentation/localization_manager.h"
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
#include "world/camera_overview.h"
#include "world/canvas_reference_scaler.h"

namespace kestra::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace farmhouse;

namespace {

using namespace palette::hud;

// A counter of the top bar: pill, icon standing out at its left end, amount text.
engine::Text& Counter(const std::string& name, engine::Transform* bar, Vector2 pos, float width,
                      const std::string& sprite, engine::RectTransform*& icon) {
    // `pos` is the pill's centre, measured from the top left corner of the bar. The caller gets
    // two results: the amount text as the return value and the icon's rect through `icon`, which
    // the HUD keeps as the spot where flying rewards land.
    GameObject& pill = UIPanel(name, bar, pos, Vector2(width, 96), kCream, kTopLeft, false);
    engine::Image& image = UIImage("Icon", &pill.transform(), Vector2(30, 0), Vector2(120, 120),
                                   Color::White(), sprite, kLeft, kIcon);
    icon = image.rectTransform();
    // From the icon's right edge to the pill's end.
    const float textWidth = width - 110.0f;
    // The text starts 100 units from the pill's left edge whatever the width, 10 past the icon.
    // For a width of 280 the centre is 140 + 45 = 185 and the text is 170 wide, so it runs from
    // 100 to 270. A wider icon needs both the 110 and the 45 changed.
    return UILabel("Text", &pill.transform(), Vector2(45, 0), Vector2(textWidth, 80), "0", 48, kInk,
                   kCentre, kBold);
}

}  // namespace

engine::Canvas& BuildHudCanvas(engine::Transform* parent) {
    engine::LifecycleHold hold;
    GameObject& obj = engine::CreateUIObject("HudCanvas", parent);
    auto& canvas = obj.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 10;
    auto& scaler = obj.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    // With the match at 0 the scale is the screen's width over 1080. A 720×1600 screen gives 0.667
    // and a canvas of 1080×2400 units, so positions in x can be planned against 1080 while those
    // in y have to hang on an edge or the centre.
    scaler.referenceResolution = Vector2(1080, 1920);
    // Portrait: the width decides, so the side buttons never leave the screen.
    scaler.matchWidthOrHeight = 0.0f;
    // Taller phones get a taller canvas, not a wider one: the HUD keeps its 1080 units across.
    obj.AddComponent<CanvasReferenceScaler>();
    // The controller must sit on the same object as the canvas: BuildMainHud finds it with
    // canvas.GetComponent to hand it the HUD.
    auto& controller = obj.AddComponent<UIController>();
    controller.canvas = &canvas;
    // Called for its effect, since the result is dropped: the pointer needs an event system before
    // a button can be tapped.
    engine::EventSystem::Get();
    return canvas;
}

UIMain& BuildMainHud(engine::Canvas& canvas, const MainHudSettings& settings) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UIMain", &canvas.transform());
    // The first flag says whether the frame is shown at start. The second and third are off here
    // and for the mission panel, which stay up during play, and on for the popups in this file
    // that lay a backdrop over the screen.
    BaseUI& popup = PopupRoot(root, settings.isShow, false, false, true);
    // The HUD lets the pointer through everywhere but on its own buttons.
    root.AddComponent<ExperienceRule>();
    auto& hud = root.AddComponent<UIMain>();
    hud.popup = &popup;
    hud.experienceRule = root.GetComponent<ExperienceRule>();

    // Top bar, left to right on the 1080 units every portrait screen is wide: gold, gems with
    // the shop's "+" beside them, the level badge; icons stand out of their pills on the left.
    GameObject& bar = UIStretch("TopBar", &root.transform());
    // The bar is tightly packed, so widening one part means moving its neighbours. The gold pill
    // covers x 50 to 330, the gem pill 380 to 630 with its icon reaching back to 350, the "+" 640
    // to 720, and the level badge 760 to 1060 with its star reaching back to 735.
    hud.txtGold =
        &Counter("Gold", &bar.transform(), Vector2(190, -90), 280, "icon_gold", hud.iconGold);
    hud.txtGem = &Counter("Gem", &bar.transform(), Vector2(505, -90), 250, "icon_gem", hud.iconGem);
    if (settings.gemShop != nullptr) {
        // Copied into a local so the callback holds the shop's pointer and not a reference to
        // `settings`, which may be the temporary default argument and gone once the call ends.
        UIGemShop* shop = settings.gemShop;
        MakeButton(
            "BtnGemShop", &bar.transform(), Vector2(680, -90), Vector2(80, 80), kLeaf, "+",
            [shop] { shop->Open(); }, {}, kTopLeft, kRaisedButton);
    }

    // Anchored to the right, unlike the counters: x is the distance of the badge's centre from the
    // right edge, so -170 with a width of 300 leaves a margin of 20.
    GameObject& badge = UIPanel("Level", &bar.transform(), Vector2(-170, -95), Vector2(300, 120),
                                kCream, kTopRight, false);
    engine::Image& star = UIImage("IconExp", &badge.transform(), Vector2(40, 0), Vector2(130, 130),
                                  Color::White(), "icon_exp", kLeft, kIcon);
    hud.iconExp = star.rectTransform();
    // A child of the star, so the level number moves and scales with it when a landing reward
    // bumps the star.
    hud.txtLevel = &UILabel("TxtLevel", &star.transform(), Vector2(0, 0), Vector2(90, 70), "1", 46,
                            Color::White(), kCentre, kBold);
    // From the star's right edge to the badge's end.
    GameObject& track = UIElement("Bar", &badge.transform(), Vector2(47, 0), Vector2(175, 44));
    AddImage(track, kWoodDark, "panel_round", kNoHit);
    engine::Image& fillImage = UIFill("Fill", &track.transform(), kLeaf, "panel_round", kNoHit);
    hud.imgFillLevel = &fillImage;
    hud.txtExpLevel = &UILabel("TxtExp", &track.transform(), Vector2(0, 0), Vector2(165, 40), "0/0",
                               28, Color::White(), kCentre, kBold);

    // Button groups: hidden while a scene loads, the matching set shown once it has closed. They
    // sit one level down, so the end of a load (which shows every child of "UIMain") leaves
    // them to the HUD, and they start hidden: no button works before its place is up.
    GameObject& sets = UIStretch("ButtonSets", &root.transform());
    GameObject& farm = UIStretch("UIFarm", &sets.transform());
    GameObject& decor = UIStretch("UIDecor", &sets.transform());
    farm.SetActive(false);
    decor.SetActive(false);
    // AllButtonUI names every group for hiding, while the two lists below name the set to show for
    // each place. A new group therefore belongs in AllButtonUI as well as in the list of its
    // place.
    hud.AllButtonUI = {&farm, &decor};
    hud.UIFarm = {&farm};
    hud.UIDecor = {&decor};

    UIMain* self = &hud;
    // Built without a click handler. The gameplay scene adds one later through hud.storeHouse,
    // once the storage panel it opens has been built.
    GameObject& storage =
        // Above the action panel's left-hand (gem) button, which would cover it.
        MakeButton("BtnStorage", &farm.transform(), Vector2(110, 600), Vector2(170, 170), kWood, "",
                   nullptr, "icon_storage", kBottomLeft, kRaisedButton);
    hud.storeHouse = &RectOf(storage);
    MakeButton(
        "BtnZoom", &farm.transform(), Vector2(-95, -300), Vector2(140, 140), kSky, "",
        // The camera is the world's: the HUD only carries its button.
        [] {
            // The instance is looked up at each tap, not when the HUD is built, so the camera may
            // appear later or be replaced. While there is none, a tap does nothing.
            if (CameraOverview::instance != nullptr) CameraOverview::instance->ZoomCamera();
        },
        "icon_zoom", kTopRight, kRaisedButton);
    GameObject& deco = MakeButton(
        "BtnDeco", &farm.transform(), Vector2(-95, -460), Vector2(140, 140), kHoney, "",
        [self] { self->btnDeco(); }, "icon_decor", kTopRight, kRaisedButton);
    GameObject& ads = MakeButton(
        "BtnRemoveAds", &farm.transform(), Vector2(-95, -620), Vector2(140, 140), kBerry, "",
        [self] { self->BtnRemoveAds(); }, "icon_noads", kTopRight, kRaisedStill);
    hud.btnRemoveAds = &ads;
    // The decor room opens once the tutorial is through; until the HUD has read the missions
    // the button stays hidden.
    hud.AllUITutorial = {&deco, &farm.transform().Find("BtnDecoShadow")->gameObject()};
    // The raised button's shadow is a separate object beside it, not a child, so hiding the button
    // alone would leave the shadow on the screen. The lookup above is used unchecked: the button's
    // name and its raised style must go on producing "BtnDecoShadow".
    for (GameObject* part : hud.AllUITutorial)
        part->SetActive(false);

    // What flies to the HUD bumps its target as it lands.
    for (engine::RectTransform* target : {hud.storeHouse, hud.iconGold, hud.iconGem, hud.iconExp})
        target->gameObject().AddComponent<IconScale>();
    // The farm's buttons slide in from their edge of the screen each time the farm is reached.
    SlideIn(storage, Vector2(-320, 0));
    // The names must match those given to MakeButton above, as the results of Find are used
    // unchecked. The 320 units are enough to start off the screen: these buttons reach 165 in from
    // the right edge, and the storage button reaches 195 in from the left.
    for (const char* name : {"BtnZoom", "BtnDeco", "BtnRemoveAds"})
        SlideIn(farm.transform().Find(name)->gameObject(), Vector2(320, 0));
    // The decor room's badge hops now and then once the room is open.
    GameObject& noti =
        UIElement("IconNoti", &deco.transform(), Vector2(-22, -22), Vector2(44, 44), kTopRight);
    // The badge is a child of the decor button, so it stays hidden for as long as that button does
    // and needs no place in AllUITutorial. Its image and text let the tap through to the button.
    AddImage(noti, kBerry, "button_round", kNoHit);
    UILabel("Text", &noti.transform(), Vector2(0, 2), Vector2(40, 44), "!", 38, Color::White(),
            kCentre, kBold);
    noti.AddComponent<AnimNoti>();
    hud.iconNotiDeco = &noti;

    // One parent for the three test buttons, so hud.objTestButtons can switch them together. They
    // stand 160 apart and are 130 high, which leaves gaps of 30 and fits the parent's height of
    // 480.
    GameObject& tests =
        UIElement("TestButtons", &farm.transform(), Vector2(95, 0), Vector2(150, 480), kLeft);
    MakeButton(
        "BtnTestExp", &tests.transform(), Vector2(0, 160), Vector2(140, 130), kWoodDark, "EXP",
        [self] { self->TestExp(); }, {}, kCentre, kRaisedButton);
    MakeButton(
        "BtnTestGold", &tests.transform(), Vector2(0, 0), Vector2(140, 130), kWoodDark, "GOLD",
        [self] { self->TestGold(); }, {}, kCentre, kRaisedButton);
    MakeButton(
        "BtnTestGem", &tests.transform(), Vector2(0, -160), Vector2(140, 130), kWoodDark, "GEM",
        [self] { self->TestGem(); }, {}, kCentre, kRaisedButton);
    hud.objTestButtons = &tests;

    // Through the scene: the controller on this canvas is not awake (and not the instance) yet.
    if (auto* controller = canvas.GetComponent<UIController>()) controller->UIMain = &hud;
    return hud;
}

NotiManager& BuildNotice(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("Notice", &canvas.transform());
    // The two markers draw nothing and only lend their positions. As children of the canvas they
    // scale with it, so the 300 units of travel between them keep their proportion on every
    // screen.
    GameObject& from = UIElement("PosFrom", &root.transform(), Vector2(0, 120), Vector2(10, 10));
    GameObject& to = UIElement("PosTo", &root.transform(), Vector2(0, 420), Vector2(10, 10));
    // Plate and text begin at the same height as PosFrom with an alpha of 0, so the notice is
    // active from the start yet unseen. They are siblings, not parent and child, so moving or
    // fading one does not carry the other along.
    engine::Image& plate = UIImage("ImgBack", &root.transform(), Vector2(0, 120), Vector2(940, 120),
                                   Color(0.22f, 0.14f, 0.08f, 0), "panel_round", kCentre, kNoHit);
    engine::Text& text = UILabel("TxtDes", &root.transform(), Vector2(0, 120), Vector2(880, 110),
                                 "", 52, Color(1, 1, 1, 0), kCentre, kBold);
    auto& noti = root.AddComponent<NotiManager>();
    noti.txtDes = &text;
    noti.imgBack = &plate;
    noti.posFrom = &from.transform();
    noti.posTo = &to.transform();
    return noti;
}

// A numbered text of the language table, read when the panel is built.
std::string NumberedText(int id, const char* fallback) {
    // The fallback serves two cases: no language manager yet, and a number for which the table
    // gives an empty text. Without a manager, number 40 for the level-up title gives "Level up!".
    // The result is a plain copy, so a later change of language does not alter it.
    if (LanguageManager::instance == nullptr) return fallback;
    const std::string text = LanguageManager::instance->GetValueLanguage(id);
    return text.empty() ? std::string(fallback) : text;
}

constexpr int kTextLevelUp = 40;

UILevelUp& BuildLevelUpPopup(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UILevelUp", &canvas.transform());
    BaseUI& popup = PopupRoot(root, false, true, true, true);
    UIBackdrop("Backdrop", &root.transform(), kDim);
    GameObject& panel =
        UIPanel("Panel", &root.transform(), Vector2(0, 60), Vector2(940, 1100), kCream);
    GameObject& ribbon = UIPanel("Ribbon", &panel.transform(), Vector2(0, -20), Vector2(620, 150),
                                 kHoney, kTop, false);
    scenes::KeyText(
        UILabel("TxtTitle", &ribbon.transform(), Vector2(0, 0), Vector2(560, 110),
                NumberedText(kTextLevelUp, "Level up!"), 64, Color::White(), kCentre, kBold),
        "panel_levelup_title");
    UIImage("Star", &panel.transform(), Vector2(0, -200), Vector2(220, 220), Color::White(),
            "icon_exp", kTop, kIcon);
    // Stands at the same point as the star and is created after it, since later siblings draw on
    // top. Swapping the two would put the number behind the star.
    auto& level = UILabel("TxtLevel", &panel.transform(), Vector2(0, -200), Vector2(160, 110), "1",
                          80, Color::White(), kTop, kBold);

    auto& ui = root.AddComponent<UILevelUp>();
    ui.popup = &popup;
    ui.txtLevel = &level;

    GameObject& rewards =
        UIElement("Rewards", &panel.transform(), Vector2(0, -390), Vector2(600, 130), kTop);
    // Each reward shows its icon and the amount the level pays ("+50"), written on opening.
    auto reward = [&rewards](const char* name, float x, const char* icon) -> GameObject& {
        // The entries sit at -150 and 150 with a width of 280, so they take 580 of the row's 600
        // and leave 20 between them. The amount is aligned left so that it starts beside the icon
        // whether it has two digits or five.
        GameObject& entry = UIElement(name, &rewards.transform(), Vector2(x, 0), Vector2(280, 130));
        UIImage("Icon", &entry.transform(), Vector2(-75, 0), Vector2(110, 110), Color::White(),
                icon, kCentre, kIcon);
        UILabel("Amount", &entry.transform(), Vector2(65, 0), Vector2(160, 90), "", 56, kInk,
                kCentre, LabelStyle{true, true, engine::TextAnchor::MiddleLeft});
        return entry;
    };
    GameObject& gold = reward("Gold", -150, "icon_gold");
    GameObject& gem = reward("Gem", 150, "icon_gem");

    // The card template: picture (child 0), frame (child 1), caption (child 2).
    GameObject& card =
        UIElement("CardTemplate", &panel.transform(), Vector2(0, 0), Vector2(200, 240));
    // The order of creation sets the child index, and the card is read by index: the picture has
    // to be made first and the caption third. A new part must be added after the caption.
    UIImage("Image", &card.transform(), Vector2(0, 30), Vector2(140, 140), Color::White(), "",
            kCentre, kIcon);
    GameObject& frame = UIElement("Frame", &card.transform(), Vector2(0, 0), Vector2(200, 240));
    AddImage(frame, Color(1, 1, 1, 0.25f), "panel_round", kNoHit);
    UILabel("Caption", &card.transform(), Vector2(0, -85), Vector2(190, 60), "", 32, kInk, kCentre,
            kBold);
    // Switched off because the template is only a pattern and would otherwise show in the middle
    // of the panel.
    card.SetActive(false);

    GameObject& content =
        UIElement("Content", &panel.transform(), Vector2(0, -120), Vector2(880, 520));
    content.AddComponent<CardRowLayout>();

    // The entries carry no label here, only a place: 0 is the gold reward, 1 the gem reward, 2 the
    // card template. Keep the order in step with UILevelUp.
    ui.listItemNew = {&gold, &gem, &card};
    ui.content = &content.transform();

    UILevelUp* self = &ui;
    // Closing takes two different calls: the first hides the BaseUI frame, the second is
    // UILevelUp's own method. Nothing is hooked to eventHide here, unlike in the reward popups and
    // the shop, so code that hides the frame by another way has to make the second call itself.
    GameObject& ok = MakeButton(
        "BtnClose", &panel.transform(), Vector2(0, 110), Vector2(420, 140), kLeaf, "OK",
        [self, &popup] {
            popup.HidePopup(true);
            self->HidePopup();
        },
        {}, kBottom, kRaisedButton);
    scenes::KeyCaption(ok, "btn_ok");
    return ui;
}

UIMission& BuildMissionPanel(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    // The card's centre is given from the top left corner: it covers x 20 to 510 and starts 170
    // below the top edge, just clear of the level badge, which ends at 155.
    GameObject& root = UIElement("UIMission", &canvas.transform(), Vector2(265, -250),
                                 Vector2(490, 160), kTopLeft);
    BaseUI& popup = PopupRoot(root, false, false, false, true);
    // The card carries its own shadow: a sibling shadow would stay while the card is hidden.
    GameObject& pop =
        UIElement("UIMissionPop", &root.transform(), Vector2(0, 0), Vector2(490, 160));
    AddImage(pop, kCream, "panel_round", kNoHit);
    engine::Image& icon = UIImage("Icon", &pop.transform(), Vector2(80, 0), Vector2(110, 110),
                                  Color::White(), "", kLeft, kIcon);
    engine::Text& des = UILabel("TxtDes", &pop.transform(), Vector2(55, 35), Vector2(330, 60), "",
                                40, kInk, kCentre, kBold);
    GameObject& track = UIElement("Bar", &pop.transform(), Vector2(55, -35), Vector2(330, 40));
    AddImage(track, kWoodDark, "panel_round", kNoHit);
    engine::Image& fillImage = UIFill("Fill", &track.transform(), kHoney, "panel_round", kNoHit);
    engine::Text& number = UILabel("TxtNumberOf", &track.transform(), Vector2(0, 0),
                                   Vector2(320, 36), "0/1", 28, Color::White(), kCentre, kBold);
    engine::Image& tick = UIImage("IconComplete", &pop.transform(), Vector2(-10, 40),
                                  Vector2(90, 90), Color::White(), "icon_tick", kRight, kIcon);
    // A scale of 0 hides the tick while its object stays active, so it can be made to appear
    // through iconComplete by scaling alone.
    tick.transform().SetLocalScale(Vector3(0, 0, 0));

    // The guide arrow lives outside the panel so it stays when the panel fades.
    // Big enough to catch the eye at the edge of the screen, where it points the way.
    GameObject& arrow =
        UIElement("GuideArrow", &canvas.transform(), Vector2(0, 260), Vector2(170, 170));
    // Must stay the arrow's first child, because child 0 is the part that bobs. The parent is what
    // gets placed on the screen through arrowRectTrans, so the two movements do not overwrite each
    // other.
    GameObject& arrowImage =
        UIElement("Arrow", &arrow.transform(), Vector2(0, 0), Vector2(150, 175));
    AddImage(arrowImage, kHoney, "icon_arrow_up", kNoHit);
    // Starts at scale 0 like the tick, so no arrow shows before there is a target to point at.
    arrow.transform().SetLocalScale(Vector3(0, 0, 0));

    auto& mission = root.AddComponent<UIMission>();
    mission.popup = &popup;
    mission.UIMissionPop = &pop;
    mission.icon = &icon;
    mission.imgFill = &fillImage;
    mission.iconComplete = tick.rectTransform();
    mission.txtDes = &des;
    mission.txtNumberOf = &number;
    mission.arrowRectTrans = &RectOf(arrow);
    mission.colorNotComplete = kInk;
    mission.colorComplete = Color::FromHex("#3f8f2f");
    // Each time the panel shows (a load has ended, a completed mission's celebration reopens
    // it) it is filled for the current mission and its guide target.
    UIMission* self = &mission;
    // The mission's number is read each time the panel shows. Numbers run from 0 to kMissionCount
    // - 1, so once the last mission is done the number equals the count and OnOpen is skipped, as
    // there is no mission left to fill the panel with.
    popup.eventShow.push_back([self] {
        if (PlayerPrefSave::IdMissionCurrent() < UIMission::kMissionCount) self->OnOpen();
    });
    return mission;
}

RewardPopups BuildRewardPopups(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    // Holds plain pointers to components that belong to their objects on the canvas. The caller
    // owns nothing and need not keep the struct.
    RewardPopups out;
    {
        GameObject& root = UIStretch("UIRewardGem", &canvas.transform());
        BaseUI& popup = PopupRoot(root, false, true, true, true);
        UIBackdrop("Backdrop", &root.transform(), kDim);
        GameObject& panel =
            UIPanel("Panel", &root.transform(), Vector2(0, 0), Vector2(820, 900), kCream);
        // The popup writes both captions as it opens; these are the same words.
        auto& title = UILabel("Title", &panel.transform(), Vector2(0, -90), Vector2(600, 110),
                              LocalizationManager::Phrase("label_reward"), 64, kInk, kTop, kBold);
        UIImage("Chest", &panel.transform(), Vector2(0, 90), Vector2(300, 300), Color::White(),
                "icon_gem", kCentre, kIcon);
        auto& amount = UILabel("TxtGem", &panel.transform(), Vector2(0, -120), Vector2(400, 100),
                               "+20", 72, kWoodDark, kCentre, kBold);
        auto& ui = root.AddComponent<UIRewardGem>();
        ui.popup = &popup;
        ui.title = &title;
        ui.txtGem = &amount;
        UIRewardGem* self = &ui;
        GameObject& ads = MakeButton(
            "BtnAds", &panel.transform(), Vector2(0, 140), Vector2(480, 150), kLeaf,
            LocalizationManager::Phrase("btn_get_free"), [self] { self->ButtonAds(); }, {}, kBottom,
            kRaisedButton);
        ui.btnAds = &ads.transform();
        // The caption is the button's child named "Text", and the lookup is unchecked, so this
        // button must keep a caption. The gold popup's button shows an icon instead and has no
        // such field to fill.
        ui.btnAdsText = ads.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        // Capturing `popup` by reference is valid after the builder returns: it binds to the
        // component itself, not to the local name, and holds as long as the component lives.
        MakeButton(
            "BtnClose", &panel.transform(), Vector2(-40, -40), Vector2(120, 120), kBerry, "X",
            [&popup] { popup.HidePopup(true); }, {}, kTopRight, kRaisedButton);
        // Hooked to the frame's hide event and not to the X button, so the closing work does not
        // depend on which caller hides the frame.
        popup.eventHide.push_back([self] { self->OnClosePopup(); });
        out.gem = &ui;
    }
    {
        GameObject& root = UIStretch("UIRewardGold", &canvas.transform());
        BaseUI& popup = PopupRoot(root, false, true, true, true);
        UIBackdrop("Backdrop", &root.transform(), kDim);
        GameObject& panel =
            UIPanel("Panel", &root.transform(), Vector2(0, 0), Vector2(820, 900), kCream);
        UIImage("Coins", &panel.transform(), Vector2(0, 130), Vector2(300, 300), Color::White(),
                "icon_gold", kCentre, kIcon);
        auto& amount = UILabel("TxtGold", &panel.transform(), Vector2(0, -100), Vector2(480, 100),
                               "0", 72, kWoodDark, kCentre, kBold);
        auto& ui = root.AddComponent<UIRewardGold>();
        ui.popup = &popup;
        ui.txtGold = &amount;
        UIRewardGold* self = &ui;
        // Same place and size as the gem popup's button, but with an empty caption and the ads
        // icon, so there is no text to look up afterwards.
        GameObject& ads = MakeButton(
            "BtnAds", &panel.transform(), Vector2(0, 140), Vector2(480, 150), kLeaf, "",
            [self] { self->ButtonAds(); }, "icon_ads", kBottom, kRaisedButton);
        ui.btnAds = &ads.transform();
        MakeButton(
            "BtnClose", &panel.transform(), Vector2(-40, -40), Vector2(120, 120), kBerry, "X",
            [&popup] { popup.HidePopup(true); }, {}, kTopRight, kRaisedButton);
        popup.eventHide.push_back([self] { self->OnClosePopup(); });
        out.gold = &ui;
    }
    return out;
}

UIGemShop& BuildGemShop(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UIGemShop", &canvas.transform());
    BaseUI& popup = PopupRoot(root, false, true, true, true);
    UIBackdrop("Backdrop", &root.transform(), kDim);
    GameObject& panel =
        UIPanel("Panel", &root.transform(), Vector2(0, 0), Vector2(940, 1240), kCream);
    scenes::KeyText(UILabel("Title", &panel.transform(), Vector2(0, -90), Vector2(600, 110), "", 64,
                            kInk, kTop, kBold),
                    "panel_gemshop_title");
    auto& shop = root.AddComponent<UIGemShop>();
    shop.popup = &popup;
    UIGemShop* self = &shop;
    // Addresses of the shop's fields, so the loop can fill them by index. The order matters: the
    // same i picks the price field, the amount from GemPackOf(i) and the argument of BtnBuyIap,
    // and all three must mean the same pack.
    engine::Text** prices[4] = {&shop.txtPrice50, &shop.txtPrice120, &shop.txtPrice350,
                                &shop.txtPrice800};
    for (int i = 0; i < 4; ++i) {
        // Lays the packs out in two columns and two rows: 0 at (-215, 190), 1 at (215, 190), 2 at
        // (-215, -290), 3 at (215, -290). With packs of 380×440 this leaves 50 between the columns
        // and 40 between the rows.
        const float x = (i % 2 == 0) ? -215.0f : 215.0f;
        const float y = (i < 2) ? 190.0f : -290.0f;
        // `i` is captured by value because the loop variable is long gone when the button is
        // tapped; each button keeps its own number.
        GameObject& pack = MakeButton(
            "Pack" + std::to_string(i), &panel.transform(), Vector2(x, y), Vector2(380, 440), kSky,
            "", [self, i] { self->BtnBuyIap(i); }, {}, kCentre, kRaisedButton);
        UIImage("Gem", &pack.transform(), Vector2(0, 60), Vector2(200, 200), Color::White(),
                "icon_gem", kCentre, kIcon);
        UILabel("Amount", &pack.transform(), Vector2(0, -80), Vector2(320, 80),
                std::to_string(GemPackOf(i).gems), 56, Color::White(), kCentre, kBold);
        *prices[i] = &UILabel("Price", &pack.transform(), Vector2(0, -165), Vector2(320, 60),
                              "免费获得", 36, kInk, kCentre, kBold);
        (*prices[i])->bestFit = true;
        // The first star reaches the shop's field, the second the label it now points to. All four
        // prices share one key, so they read alike.
        KeyText(**prices[i], "btn_get_free");
        shop.tfAnim.push_back(&pack.transform());
    }
    MakeButton(
        "BtnClose", &panel.transform(), Vector2(-40, -40), Vector2(120, 120), kBerry, "X",
        [&popup] { popup.HidePopup(true); }, {}, kTopRight, kRaisedButton);
    popup.eventHide.push_back([self] { self->OnClosePopup(); });

    // Created last under the root, so when shown it draws over the packs and the close button too.
    // Its image is not marked kNoHit, as mere decoration is.
    GameObject& wait = UIStretch("PanelWait", &root.transform());
    AddImage(wait, kDim);
    UILabel("Text", &wait.transform(), Vector2(0, 0), Vector2(400, 120), "...", 80, Color::White(),
            kCentre, kBold);
    wait.SetActive(false);
    shop.panelWait = &wait;
    return shop;
}

ChestOnMap& BuildChest(engine::Transform* parent, const Vector3& position, const ModelLook& look) {
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject("ChestOnMap", parent);
    // Set in world space after parenting, so `position` means the same point whatever the parent's
    // own place.
    root.transform().SetPosition(position);
    AddTriggerZone(root, Vector3(0, 1, 0), Vector3(4, 2, 4));

    // The look is the chest shut (its icon); the lid's parts ride on the lid, which turns about
    // its back edge: the lid's object sits on the hinge.
    const Vector3 hinge(0, 0.9f, -0.5f);
    std::vector<engine::MeshPart> box;
    std::vector<engine::MeshPart> cover;
    // The loop below reads parts[i] and look.parts[i] side by side, so LookParts has to return one
    // mesh part for each part of the look, in the same order.
    const std::vector<engine::MeshPart> parts = LookParts(look, 1.0f);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!look.parts[i].lid) {
            box.push_back(parts[i]);
            continue;
        }
        // A lid part is shifted so that its offset counts from the hinge: one at (0, 1.1, 0)
        // becomes (0, 0.2, 0.5). The lid's object stands at the hinge and adds the same amount
        // back, so the shut chest looks unchanged while a turn of the lid pivots on the back edge.
        engine::MeshPart part = parts[i];
        part.offset = part.offset - hinge;
        cover.push_back(part);
    }
    GameObject& body = engine::CreateGameObject("Chest", &root.transform());
    body.AddComponent<engine::MeshRenderer>().parts = std::move(box);
    // A child of the body, so whatever moves or scales the body takes the lid along. The body sits
    // at the root's origin, which lets the hinge serve directly as the lid's local position.
    GameObject& lid = engine::CreateGameObject("Lid", &body.transform());
    lid.transform().SetLocalPosition(hinge);
    lid.AddComponent<engine::MeshRenderer>().parts = std::move(cover);

    auto& chest = root.AddComponent<ChestOnMap>();
    // Two separate handles: `chest` moves the whole chest, lid included, and `chestLid` turns the
    // lid alone. The root with the trigger zone stays still under both.
    chest.chest = &body.transform();
    chest.chestLid = &lid.transform();
    return chest;
}

}  // namespace kestra::scenes
