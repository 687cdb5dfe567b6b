#include "scenes/states_builders.h"

#include "core/data_manager.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/game_state_manager.h"
#include "decor/item_deco_on_room.h"
#include "decor/item_ui_deco.h"
#include "decor/manager_decor_room.h"
#include "decor/ui_deco_controller.h"
#include "engine/camera/camera.h"
#include "engine/mesh_renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "host/button_mgr.h"
#include "host/health.h"
#include "host/music_manager.h"
#include "presentation/anim_scale_loop.h"
#include "presentation/localization_text.h"
#include "scenes/builder_kit.h"
#include "ui/base_ui.h"
#include "ui/scene_controller.h"
#include "ui/ui_loading.h"
#include "world/canvas_reference_scaler.h"

namespace kestra::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace farmhouse;

namespace {

// The icon of a room's first decor piece, or "" when the catalogue is not loaded.
std::string RoomTabIcon(int room) {
    // An empty result is a normal answer here: the caller then leaves the tab without a picture.
    // The negative test has to precede the casts to size_t below, which would turn -1 into a huge
    // index.
    const DataManager* data = DataManager::instance;
    if (data == nullptr || room < 0) return {};
    const auto& rooms = data->DataDeco.listItemDeco;
    // The size test short-circuits, so the list is indexed only when the room exists. With three
    // rooms loaded, room 3 gives 3 >= 3 and returns empty without touching the vector.
    if (room >= static_cast<int>(rooms.size()) || rooms[static_cast<size_t>(room)].listDeco.empty())
        return {};
    return rooms[static_cast<size_t>(room)].listDeco.front().icon.name;
}

// Between the gameplay scene coming up and the farm load starting (the game state LoadMain) no
// loading screen is up: this curtain, drawn under the loading screen, keeps the empty world and
// the HUD out of sight and takes every touch until the farm's load covers the screen again.
class LoadMainCurtain : public engine::Component {
    KESTRA_COMPONENT(LoadMainCurtain)
    KESTRA_FIELDS(curtain)
  public:
    GameObject* curtain = nullptr;
    void Start() override { Apply(); }
    void LateUpdate(float) override { Apply(); }

  private:
    void Apply() {
        const bool between = GameStateManager::CurrentState() == GameState::LoadMain;
        if (curtain != nullptr && curtain->activeSelf() != between) curtain->SetActive(between);
    }
};

}  // namespace

engine::Canvas& BuildStatesCanvas(const std::string& name, int sortingOrder) {
    engine::LifecycleHold hold;
    GameObject& obj = engine::CreateUIObject(name);
    auto& canvas = obj.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    auto& scaler = obj.AddComponent<engine::CanvasScaler>();
    scaler.referenceResolution = Vector2(1080, 1920);
    scaler.matchWidthOrHeight = 0.5f;
    obj.AddComponent<CanvasReferenceScaler>();
    return canvas;
}

// The hold covers both objects, so the state manager and the controller are assembled under one
// hold rather than one after the other.
SceneController& BuildStateManagers() {
    engine::LifecycleHold hold;
    GameObject& states = engine::CreateGameObject("GameStateManager");
    states.AddComponent<GameStateManager>();
    engine::DontDestroyOnLoad(states);
    GameObject& controller = engine::CreateGameObject("SceneController");
    return controller.AddComponent<SceneController>();
}

UILoading& BuildLoadingScreen(engine::Canvas& canvas, const LoadingScreenSettings& settings) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UiLoading", &canvas.transform());
    root.AddComponent<engine::CanvasGroup>();
    // Shown by its frame first, then hidden at once by the screen itself: no fade at start-up.
    auto& popup = root.AddComponent<BaseUI>();
    popup.isShow = true;
    auto& loading = root.AddComponent<UILoading>();
    loading.popup = &popup;
    loading.UiLoading = &root;

    // The screen's own opaque face: the start-up backdrop (BG) goes with the first load, and the
    // later loads still hide the world and the HUD behind them.
    GameObject& cover = UIStretch("Cover", &root.transform());
    AddImage(cover, settings.backdrop);
    GameObject& bg = UIStretch("BG", &root.transform());
    AddImage(bg, settings.backdrop, settings.backdropSprite);
    loading.BG = &bg;

    GameObject& logo = UIElement("Logo", &root.transform(), Vector2(0, 350), Vector2(640, 400));
    AddImage(logo, Color::White(), settings.logoSprite, kNoHit);
    loading.logo = &logo.transform();

    GameObject& bar = UIPanel("Bar", &root.transform(), Vector2(0, -400), Vector2(800, 60), kCream);
    engine::Image& fillImage = UIFill("Fill", &bar.transform(), kLeaf, "bar_fill");
    loading.imgFill = &fillImage;
    loading.txtProgress = &UILabel("TxtProgress", &root.transform(), Vector2(0, -490),
                                   Vector2(400, 80), "0%", 48, kInk);

    GameObject& curtainRoot = UIStretch("LoadMainCurtain", &canvas.transform());
    curtainRoot.transform().SetSiblingIndex(root.transform().GetSiblingIndex());
    GameObject& curtain = UIStretch("Curtain", &curtainRoot.transform());
    AddImage(curtain, settings.backdrop, settings.backdropSprite);
    GameObject& curtainLogo =
        UIElement("Logo", &curtain.transform(), Vector2(0, 350), Vector2(640, 400));
    AddImage(curtainLogo, Color::White(), settings.logoSprite, kNoHit);
    curtain.SetActive(false);
    curtainRoot.AddComponent<LoadMainCurtain>().curtain = &curtain;

    GameObject& cam = engine::CreateGameObject("LoadingCamera");
    cam.transform().SetPosition(settings.cameraPosition);
    cam.transform().LookAt(Vector3(0, 0, 0));
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.backgroundColor = settings.backdrop;
    loading.camera = &camera;
    return loading;
}

namespace {

// The game's own privacy text, for the privacy button where no host SDK shows a policy.
BaseUI& BuildPrivacyText(GameObject& startScreen) {
    GameObject& root = UIStretch("UIPrivacy", &startScreen.transform());
    BaseUI& popup = PopupRoot(root, false, false, true, true);
    engine::Transform& window = FramedWindow(root, Vector2(960, 1040));
    KeyText(WindowTitle(window, "TxtTitle", "隐私政策"), "privacy_title");
    KeyText(UILabel("TxtPrivacy", &window, Vector2(0, -70), Vector2(860, 780),
                    "Kestra Farm 不收集、也不上传任何个人信息。\n\n"
                    "游戏进度（金币、钻石、农场和装饰）只保存在这台设备上。游戏没有账号，"
                    "不需要注册或登录。\n\n"
                    "卸载游戏或清除浏览器的网站数据会删除这些进度。\n\n"
                    "只有手机安装版接入广告和支付服务：在那里观看广告时，广告服务商可能按照"
                    "它自己的隐私政策处理设备信息。浏览器版和电脑版没有广告。",
                    40, kInk, kCentre, LabelStyle{false, true, engine::TextAnchor::UpperLeft}),
            "privacy_text");
    BaseUI* self = &popup;
    CloseButton(window, [self] { self->HidePopup(true); });
    return popup;
}

}  // namespace

engine::GameObject& BuildStartScreen(engine::Canvas& canvas, UILoading& loading,
                                     const StartScreenSettings& settings) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("StartScreen", &canvas.transform());
    // Drawn under the loading screen: the start screen is a sibling placed first.
    root.transform().SetSiblingIndex(0);

    // The game's name over its farmhouse picture.
    // Between the publisher buttons of the top corners and the start button.
    GameObject& logo = UIElement("Logo", &root.transform(), Vector2(0, 170), Vector2(820, 600));
    AddImage(logo, Color::White(), "kestra_logo", kNoHit);
    engine::Text& title = UILabel("Title", &root.transform(), Vector2(0, 560), Vector2(760, 150),
                                  "Kestra Farm", 100, kInk);
    title.bold = true;
    title.color = Color::FromHex("#b5532f");

    UILoading* screen = &loading;
    GameObject* startRoot = &root;
    GameObject& start =
        MakeButton("BtnStart", &root.transform(), Vector2(0, -300), Vector2(520, 180), kLeaf,
                   "开始游戏", [screen] { screen->StartGame(); });
    start.GetComponent<engine::Image>()->sprite = settings.startSprite;
    start.transform().Find("Text")->gameObject().GetComponent<engine::Text>()->color =
        Color::White();
    start.transform().Find("Text")->gameObject().GetComponent<engine::Text>()->fontSize = 56;
    // Once play starts the start screen's own buttons have no place over the farm: the whole
    // screen goes (the loading screen hides the first few itself).
    start.GetComponent<engine::Button>()->onClick.AddPersistentListener(
        [startRoot] { startRoot->SetActive(false); });
    KeyCaption(start, "ui_start");
    // The one thing to do on this screen pulses now and then.
    start.AddComponent<AnimScaleLoop>();
    loading.startGameBtn = &start;

    BaseUI& privacy = BuildPrivacyText(root);

    struct PublisherButton {
        const char* objectName;
        BTN kind;
        const char* caption;
        const char* key;
        Vector2 anchor;
        Vector2 pos;
    };
    const PublisherButton kButtons[] = {
        {"BtnExit", BTN::EXIT, "退出", "pub_exit", {0, 1}, {110, -90}},
        {"BtnKefu", BTN::KEFU, "客服", "pub_support", {1, 1}, {-110, -90}},
        {"BtnYinsi", BTN::YINSI, "隐私", "pub_privacy", {1, 1}, {-110, -230}},
        {"BtnMore", BTN::MOREGAME, "更多游戏", "pub_more_games", {1, 1}, {-110, -370}},
        {"BtnLang", BTN::LANG, "中/EN", "pub_language", {0, 1}, {110, -230}},
        {"BtnReward", BTN::REWARD, "奖励", "pub_reward", {0, 0}, {110, 230}},
        {"BtnOrder", BTN::ORDER, "购买", "pub_order", {1, 0}, {-110, 230}},
        {"BtnAgeBt", BTN::AgeBt, "", "", {0, 1}, {110, -370}},
    };
    for (const PublisherButton& b : kButtons) {
        GameObject& obj = MakeButton(b.objectName, &root.transform(), b.pos, Vector2(180, 110),
                                     kWood, b.caption, nullptr, {}, b.anchor);
        if (*b.key != '\0') KeyCaption(obj, b.key);
        auto& mgr = obj.AddComponent<ButtonMgr>();
        mgr.name = b.kind;
        ButtonMgr* m = &mgr;
        std::function<void()> click;
        switch (b.kind) {
            case BTN::EXIT:
                click = [m] { m->exit(); };
                break;
            case BTN::KEFU:
                click = [m] { m->kefu(); };
                break;
            case BTN::YINSI:
                mgr.privacyText = &privacy;
                click = [m] { m->clickYS(); };
                break;
            case BTN::MOREGAME:
                click = [m] { m->more(); };
                break;
            case BTN::LANG:
                click = [m] { m->changeLang(); };
                break;
            case BTN::REWARD:
                click = [m] { m->clickReward(); };
                break;
            case BTN::ORDER:
                click = [m] { m->clickBuy(); };
                break;
            default:
                click = [m] { m->ClickAge(); };
                break;
        }
        obj.GetComponent<engine::Button>()->onClick.AddPersistentListener(std::move(click));
        if (b.kind == BTN::EXIT) loading.exit = &obj;
        if (b.kind == BTN::KEFU) loading.kf = &obj;
        if (b.kind == BTN::YINSI) loading.ys = &obj;
    }

    // The age badge: a picture for younger brackets, a text for adults.
    GameObject& age =
        UIElement("BtnAge", &root.transform(), Vector2(0, 120), Vector2(200, 120), kBottom);
    auto& ageMgr = age.AddComponent<ButtonMgr>();
    ageMgr.name = BTN::AGE;
    auto& ageButton = age.AddComponent<engine::Button>();
    ButtonMgr* agePtr = &ageMgr;
    ageButton.onClick.AddPersistentListener([agePtr] { agePtr->ClickAge(); });
    GameObject& ageImg = UIStretch("img", &age.transform());
    AddImage(ageImg, Color::White());
    KeyText(
        UILabel("Text", &age.transform(), Vector2(0, 0), Vector2(200, 120), "适龄提示", 32, kInk),
        "pub_age");

    // The music switch.
    GameObject& music = MakeButton("BtnMusic", &root.transform(), Vector2(110, 90),
                                   Vector2(120, 120), kSky, "", nullptr, {}, kBottomLeft);
    auto& musicMgr = music.AddComponent<MusicManager>();
    GameObject& on = UIStretch("music_on", &music.transform());
    AddImage(on, Color::White(), "icon_music_on", kNoHit);
    GameObject& off = UIStretch("music_off", &music.transform());
    AddImage(off, Color::White(), "icon_music_off", kNoHit);
    musicMgr.music_on = &on;
    musicMgr.music_off = &off;
    MusicManager* musicPtr = &musicMgr;
    music.GetComponent<engine::Button>()->onClick.AddPersistentListener([musicPtr] {
        const bool on = musicPtr->music_on != nullptr && musicPtr->music_on->activeSelf();
        musicPtr->setMusic(on ? 0 : 1);
    });
    // Over every button of the start screen.
    privacy.transform().SetAsLastSibling();
    return root;
}

// The Health component sits on the root, which stays active, and points to the advice panel below
// it, which starts switched off. Putting the component on the panel would switch its own object
// off along with the text.
Health& BuildHealthScreen(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("Health", &canvas.transform());
    auto& health = root.AddComponent<Health>();
    GameObject& advice = UIStretch("HealthAdvice", &root.transform());
    AddImage(advice, kCream);
    KeyText(UILabel("Title", &advice.transform(), Vector2(0, 400), Vector2(900, 120),
                    "健康游戏忠告", 64, kInk),
            "health_title");
    KeyText(UILabel("Body", &advice.transform(), Vector2(0, 0), Vector2(900, 600),
                    "抵制不良游戏，拒绝盗版游戏。\n注意自我保护，谨防受骗上当。\n"
                    "适度游戏益脑，沉迷游戏伤身。\n合理安排时间，享受健康生活。",
                    44, kInk),
            "health_advice");
    advice.SetActive(false);
    health.health = &advice;
    return health;
}

Pelmore::DecoHouse::UIDecoController& BuildDecorScreen(engine::Canvas& canvas,
                                                       const DecorScreenSettings& settings) {
    using Pelmore::DecoHouse::ItemUIDeco;
    using Pelmore::DecoHouse::UIDecoController;
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UIDeco", &canvas.transform());
    auto& group = root.AddComponent<engine::CanvasGroup>();
    group.alpha = 0.0f;
    group.interactable = false;
    group.blocksRaycasts = false;
    auto& deco = root.AddComponent<UIDecoController>();
    deco.canvasGroup = &group;
    deco.timeMax = settings.timeMax;
    UIDecoController* d = &deco;

    // Below the HUD's top bar, which stays over the room. The caption is a size smaller than a
    // button's, so that "back to farm" takes two lines in every language.
    LocalizationText* back =
        KeyCaption(MakeButton(
                       "BtnBack", &root.transform(), Vector2(100, -300), Vector2(160, 140), kBerry,
                       "返回", [d] { d->BackToFarm(); }, {}, kTopLeft),
                   "hud_back_farm");
    if (back != nullptr && back->label != nullptr) back->label->fontSize = 34;

    // Idle income box.
    GameObject& idle =
        UIPanel("IdleBox", &root.transform(), Vector2(0, -300), Vector2(720, 240), kCream, kTop);
    deco.txtRewardGem = &UILabel("TxtRewardGem", &idle.transform(), Vector2(-90, 60),
                                 Vector2(480, 70), "Reward: 0", 44, kInk);
    deco.txtIncome = &UILabel("TxtIncome", &idle.transform(), Vector2(-90, 0), Vector2(480, 50),
                              "(0.025/min)", 34, kInk);
    GameObject& bar = UIElement("BarIdle", &idle.transform(), Vector2(-90, -60), Vector2(480, 40));
    AddImage(bar, kShade);
    engine::Image& fillImage = UIFill("FillIdle", &bar.transform(), kLeaf, "bar_fill");
    deco.imgFillIdle = &fillImage;
    deco.txtTimeIdle =
        &UILabel("TxtTimeIdle", &bar.transform(), Vector2(0, 0), Vector2(480, 40), "", 30, kInk);
    GameObject& claim = MakeButton("BtnClaim", &idle.transform(), Vector2(250, 0),
                                   Vector2(180, 140), kLeaf, "领取", [d] { d->ClaimRewardIdle(); });
    KeyCaption(claim, "btn_claim");
    // The gems waiting to be claimed call for the tap.
    claim.AddComponent<AnimScaleLoop>();

    // The slide-up panel and its tab row, both anchored on the bottom edge.
    GameObject& tabs =
        UIElement("GroupButtonDeco", &root.transform(), Vector2(0, UIDecoController::kTabsClosedY),
                  Vector2(1000, 140), kBottom);
    deco.tfGroupButtonDeco = &RectOf(tabs);
    for (int i = 0; i < UIDecoController::kTabCount; ++i) {
        const float x = -400.0f + 200.0f * static_cast<float>(i);
        GameObject& tab = UIElement("Tab" + std::to_string(i), &tabs.transform(), Vector2(x, 0),
                                    Vector2(180, 130));
        AddImage(tab, Color(1, 1, 1, 0));
        auto& button = tab.AddComponent<engine::Button>();
        button.onClick.AddPersistentListener([d, i] { d->BtnSelectDeco(i); });
        GameObject& sel = UIStretch("Select", &tab.transform());
        AddImage(sel, kLeaf, "tab_room_" + std::to_string(i), kNoHit);
        GameObject& unsel = UIStretch("UnSelect", &tab.transform());
        AddImage(unsel, kWood, "tab_room_" + std::to_string(i), kNoHit);
        deco.btnSelect.push_back(&sel.transform());
        deco.btnUnSelect.push_back(&unsel.transform());
        // Each tab shows the room's first piece, so a player sees which room it opens.
        if (const std::string icon = RoomTabIcon(i); !icon.empty()) {
            GameObject& pic = UIElement("Icon", &tab.transform(), Vector2(0, 0), Vector2(110, 110));
            AddImage(pic, Color::White(), icon, kNoHit);
        }
    }

    // No separate shadow: it would have to slide with the panel.
    GameObject& popupDeco =
        UIElement("PopupDeco", &root.transform(), Vector2(0, UIDecoController::kPanelClosedY),
                  Vector2(1060, 1000), kBottom);
    AddImage(popupDeco, kCream, "panel_round");
    deco.tfPopupDeco = &RectOf(popupDeco);
    GameObject& open = MakeButton(
        "BtnOpen", &popupDeco.transform(), Vector2(0, 40), Vector2(160, 90), kWood, "",
        [d] { d->OpenPopup(); }, {}, kTop);
    GameObject& arrow = UIElement("IconOpen", &open.transform(), Vector2(0, 0), Vector2(70, 70));
    AddImage(arrow, Color::White(), "icon_arrow_up", kNoHit);
    deco.iconOpen = &arrow.transform();
    deco.txtTitle = &UILabel("TxtTitle", &popupDeco.transform(), Vector2(0, -70), Vector2(800, 80),
                             "", 52, kInk, kTop);
    // Centred 160 + 430 below the panel's top edge: the list starts under the title.
    GameObject& content =
        UIElement("Content", &popupDeco.transform(), Vector2(0, -590), Vector2(1000, 860), kTop);
    deco.tfContent = &content.transform();

    // The card template: hidden, outside the list, copied through the pool.
    GameObject& card =
        UIElement("ItemDeco", &root.transform(), Vector2(0, 0), Vector2(300, 400), kTop);
    AddImage(card, Color::White(), "card_deco");
    auto& item = card.AddComponent<ItemUIDeco>();
    GameObject& icon = UIElement("Icon", &card.transform(), Vector2(0, 60), Vector2(220, 220));
    item.icon = &AddImage(icon, Color::White(), {}, kNoHit);
    GameObject& incomeBox =
        UIElement("Income", &card.transform(), Vector2(0, -30), Vector2(200, 50), kTop);
    AddImage(incomeBox, kSky, "panel_round", kNoHit);
    item.txtIncome = &UILabel("TxtIncome", &incomeBox.transform(), Vector2(0, 0), Vector2(200, 50),
                              "", 32, kInk);
    GameObject& unlock = UIStretch("Unlock", &card.transform());
    item.objUnlock = &unlock;
    GameObject& lock = UIStretch("Lock", &card.transform());
    AddImage(lock, kShade, {}, kNoHit);
    item.objLock = &lock;
    item.txtUnlock =
        &UILabel("TxtUnlock", &lock.transform(), Vector2(0, -120), Vector2(280, 60), "", 30, kInk);
    const Vector2 buttonPos(0, 55);
    const Vector2 buttonSize(240, 90);
    GameObject& buy = MakeButton("BtnBuy", &unlock.transform(), buttonPos, buttonSize, kLeaf, "",
                                 nullptr, {}, kBottom);
    item.btnBuy = &buy;
    // Each price says what it is paid in: gems, or watching videos.
    const Vector2 markPos(-82, 0), markSize(62, 62), pricePos(28, 0), priceSize(170, 90);
    UIImage("IconGem", &buy.transform(), markPos, markSize, Color::White(), "icon_gem", kCentre,
            kNoHit);
    item.txtPrice = &UILabel("TxtPrice", &buy.transform(), pricePos, priceSize, "", 38, kInk);
    GameObject& ads = MakeButton("BtnBuybyAds", &unlock.transform(), buttonPos, buttonSize, kBerry,
                                 "", nullptr, {}, kBottom);
    item.btnBuybyAds = &ads;
    UIImage("IconAds", &ads.transform(), markPos, markSize, Color::White(), "icon_ads", kCentre,
            kNoHit);
    item.txtAds = &UILabel("TxtAds", &ads.transform(), pricePos, priceSize, "", 38, kInk);
    item.btnSelect = &MakeButton("BtnSelect", &unlock.transform(), buttonPos, buttonSize, kSky,
                                 "选择", nullptr, {}, kBottom);
    item.btnUsing = &MakeButton("BtnUsing", &unlock.transform(), buttonPos, buttonSize, kWood,
                                "使用中", nullptr, {}, kBottom);
    KeyCaption(*item.btnSelect, "btn_select");
    KeyCaption(*item.btnUsing, "btn_using");
    card.SetActive(false);
    deco.ItemDeco = &card;
    return deco;
}

namespace {

using engine::MeshPart;
using engine::PrimitiveShape;

using namespace scenes::palette::decor_room;

// The room's inner shell: floor boards run from the open front (z = -7) to the back wall's
// face (z = 4.9); the side walls' faces stand at x = -5.9 and 5.9.
constexpr float kFront = -7.0f;
// The wall boxes are 0.2 thick and centred 0.1 behind their faces, so the back wall's middle is at
// 5.0 and its face at 4.9. Floor, walls and trim follow these constants, but the places of the
// window, door, plant and rug are literals in RoomParts and need moving by hand.
constexpr float kBack = 4.9f;
constexpr float kSide = 5.9f;

// The position is the box's centre and the size its full extent, which is why callers keep adding
// half a height or half a depth.
MeshPart Box(const Color& color, Vector3 at, Vector3 size, Vector3 rotation = {0, 0, 0}) {
    return Part(PrimitiveShape::Box, color, at, size, rotation);
}

// A wall's inner face: its middle at floor level, the way it runs and the way into the room.
struct WallFace {
    Vector3 middle;
    // This and the inward direction must be unit vectors along x or z. OnWall sizes its boxes from
    // their components, so a slanted wall would come out with wrong extents.
    Vector3 along;
    Vector3 inward;
    float length;
};

// A box on the face: `u` along it, `y` its middle's height, `out` where it starts off the face.
MeshPart OnWall(const WallFace& w, const Color& color, float u, float y, Vector2 size, float depth,
                float out = 0) {
    // Half the depth is added because boxes are placed by their centre; the back of the box then
    // lies exactly `out` off the face. The window frame on the back wall, with u = -3.2, y = 2.75
    // and depth 0.06, gets its centre at (-3.2, 2.75, 4.87).
    const Vector3 at = w.middle + w.along * u + Vector3(0, y, 0) + w.inward * (out + depth * 0.5f);
    // Swaps width and depth to suit the wall's direction. On the back wall the result is (width,
    // height, depth), on a side wall (depth, height, width). The absolute values are needed
    // because an inward direction of -1 would otherwise give a negative size.
    const Vector3 span(std::fabs(w.along.x) * size.x + std::fabs(w.inward.x) * depth, size.y,
                       std::fabs(w.along.z) * size.x + std::fabs(w.inward.z) * depth);
    return Box(color, at, span);
}

// Staggered boards in two close tones on a dark bed that shows in the joints.
void AddFloor(std::vector<MeshPart>& parts) {
    parts.push_back(Box(kWoodDark, {0, -0.2f, (kFront + kBack) * 0.5f},
                        {kSide * 2 + 0.4f, 0.3f, kBack - kFront + 0.4f}));
    // The z at which the two boards of each column meet. There must be one value for each of the
    // 12 columns, and each must stay between kFront and kBack, or a board would get a negative
    // length.
    const float joints[] = {1.5f, -2.5f, 3.0f, -0.5f, 2.2f, -3.8f,
                            0.6f, -1.6f, 3.4f, -3.0f, 0.0f, 2.6f};
    const float width = kSide * 2 / 12.0f;
    for (int i = 0; i < 12; ++i) {
        // The centre of column i. Each column is 11.8 / 12, about 0.983 wide, so the centres run
        // from about -5.41 to 5.41.
        const float x = -kSide + width * (static_cast<float>(i) + 0.5f);
        const float joint = joints[i];
        const bool light = i % 2 == 0;
        // The front board, from kFront to 0.03 before the joint. For the first column, with its
        // joint at 1.5, it covers z from -7 to 1.47: length 8.47, centre -2.765.
        parts.push_back(Box(light ? kBoardLight : kBoardDark,
                            {x, -0.06f, (kFront + joint - 0.03f) * 0.5f},
                            {width - 0.05f, 0.12f, joint - 0.03f - kFront}));
        // The back board, from 0.03 behind the joint to the wall: 1.53 to 4.9 in the first column.
        // It takes the opposite tone, so colours change across the joint as well as between
        // columns.
        parts.push_back(Box(light ? kBoardDark : kBoardLight,
                            {x, -0.06f, (joint + 0.03f + kBack) * 0.5f},
                            {width - 0.05f, 0.12f, kBack - joint - 0.03f}));
    }
}

// Papered wall above a grooved wainscot, a rail between them and a skirting board at the floor.
void AddWallTrim(std::vector<MeshPart>& parts, const WallFace& w, bool stripes) {
    const float half = w.length * 0.5f;
    if (stripes) {
        // Stripes 0.16 wide, one every 0.8. On the back wall, half being 5.9, they run from -5.5
        // to 5.7, which makes 15. Each covers heights 1.5 to 5, from the top of the wainscot to
        // the top of the wall.
        for (float u = -half + 0.4f; u < half; u += 0.8f)
            parts.push_back(OnWall(w, kWallStripe, u, 3.25f, {0.16f, 3.5f}, 0.01f));
    }
    parts.push_back(OnWall(w, kWainscot, 0, 0.75f, {w.length, 1.5f}, 0.05f));
    // The grooves are thin strips that start at 0.05, exactly where the wainscot ends; without
    // that offset they would be buried in it. They stand out to 0.065, so the skirting, 0.08 deep,
    // covers their lower ends.
    for (float u = -half + 0.45f; u < half; u += 0.9f)
        parts.push_back(OnWall(w, kWainscotGroove, u, 0.8f, {0.05f, 1.2f}, 0.015f, 0.05f));
    parts.push_back(OnWall(w, kTrim, 0, 1.5f, {w.length, 0.12f}, 0.1f));
    parts.push_back(OnWall(w, kTrim, 0, 0.13f, {w.length, 0.26f}, 0.08f));
}

// A paned window with a sill, the sky behind it and a curtain on either side.
void AddWindow(std::vector<MeshPart>& parts, const WallFace& w, float u) {
    const float y = 2.75f;
    // The window is stacked outwards in layers that begin where the previous one ends: frame 0 to
    // 0.06, pane 0.06 to 0.07, bars 0.07 to 0.1. Changing one depth means shifting the offsets of
    // the layers in front.
    parts.push_back(OnWall(w, kTrim, u, y, {2.3f, 1.9f}, 0.06f));
    parts.push_back(OnWall(w, kPane, u, y, {2.0f, 1.6f}, 0.01f, 0.06f));
    // A glint on two of the panes.
    for (const Vector2& at : {Vector2(-0.55f, 0.4f), Vector2(0.45f, -0.35f)}) {
        Vector3 p = w.middle + w.along * (u + at.x) + Vector3(0, y + at.y, 0) + w.inward * 0.075f;
        // Built with Box directly because OnWall takes no rotation. The size and the tilt about z
        // are not adapted to the wall's direction, so the glints fit only a wall that runs along
        // x, as the back wall does.
        parts.push_back(Box(kGlare, p, {0.1f, 0.55f, 0.01f}, {0, 0, -35}));
    }
    parts.push_back(OnWall(w, kTrim, u, y, {0.08f, 1.6f}, 0.03f, 0.07f));
    parts.push_back(OnWall(w, kTrim, u, y, {2.0f, 0.08f}, 0.03f, 0.07f));
    parts.push_back(OnWall(w, kWood, u, y - 1.0f, {2.6f, 0.12f}, 0.28f));
    // The curtain rod is 3.4 long and ends 1.7 either side of the window's middle. The end knobs
    // sit at 1.75 with a radius of 0.07, so they overlap the rod's ends slightly.
    parts.push_back(OnWall(w, kWoodDark, u, 3.95f, {3.4f, 0.07f}, 0.07f, 0.16f));
    for (float side : {-1.0f, 1.0f}) {
        // Each curtain covers 1.075 to 1.625 from the middle, so its inner edge overlaps the
        // frame, which ends at 1.15. The side factor mirrors all the offsets, including the fold,
        // which is moved 0.1 towards the window.
        const float c = u + side * 1.35f;
        parts.push_back(OnWall(w, kBerry, c, 2.75f, {0.55f, 2.4f}, 0.08f, 0.12f));
        parts.push_back(
            OnWall(w, kCurtainFold, c - side * 0.1f, 2.75f, {0.14f, 2.4f}, 0.02f, 0.2f));
        parts.push_back(OnWall(w, kHoney, c, 2.2f, {0.6f, 0.09f}, 0.12f, 0.1f));
        parts.push_back(
            Part(PrimitiveShape::Sphere, kWoodDark,
                 w.middle + w.along * (u + side * 1.75f) + Vector3(0, 3.95f, 0) + w.inward * 0.2f,
                 {0.14f, 0.14f, 0.14f}));
    }
}

// A panelled door in a dark frame.
void AddDoor(std::vector<MeshPart>& parts, const WallFace& w, float u) {
    parts.push_back(OnWall(w, kWoodDark, u, 1.42f, {1.5f, 2.84f}, 0.14f));
    // The leaf begins at 0.14, the front of the frame, and the panels below begin at 0.18, the
    // front of the leaf. The frame is 1.5 wide and the leaf 1.2, so 0.15 shows on each side.
    parts.push_back(OnWall(w, kWood, u, 1.32f, {1.2f, 2.6f}, 0.04f, 0.14f));
    for (float side : {-1.0f, 1.0f}) {
        parts.push_back(
            OnWall(w, kDoorPanel, u + side * 0.27f, 1.95f, {0.4f, 0.85f}, 0.02f, 0.18f));
        parts.push_back(
            OnWall(w, kDoorPanel, u + side * 0.27f, 0.72f, {0.4f, 0.95f}, 0.02f, 0.18f));
    }
    // At a height of 1.3 the knob sits between the upper panels, which start at 1.525, and the
    // lower ones, which end at 1.195. Its radius of 0.065 sinks it a little into the leaf.
    parts.push_back(Part(PrimitiveShape::Sphere, kHoney,
                         w.middle + w.along * (u + 0.45f) + Vector3(0, 1.3f, 0) + w.inward * 0.22f,
                         {0.13f, 0.13f, 0.13f}));
}

// A round wall clock at three o'clock, on the back wall.
void AddClock(std::vector<MeshPart>& parts, Vector2 at) {
    // Offsets with negative z point into the room from here. The case ends 0.08 off the wall, the
    // dial 0.1, the hour hand 0.11 and the minute hand 0.115, so each part shows in front of the
    // last.
    const Vector3 c(at.x, at.y, kBack);
    // Turned 90 degrees about x because a cylinder's axis is its y; the round side then faces the
    // room.
    parts.push_back(Part(PrimitiveShape::Cylinder, kWoodDark, c + Vector3(0, 0, -0.04f),
                         {0.8f, 0.08f, 0.8f}, {90, 0, 0}));
    parts.push_back(Part(PrimitiveShape::Cylinder, kTrim, c + Vector3(0, 0, -0.09f),
                         {0.64f, 0.02f, 0.64f}, {90, 0, 0}));
    // The hands are shifted by nearly half their length, so they start just behind the clock's
    // centre. The hour hand covers x from -0.01 to 0.17, the minute hand y from -0.015 to 0.235,
    // both within the dial's radius of 0.32.
    parts.push_back(Box(kInk, c + Vector3(0.08f, 0, -0.105f), {0.18f, 0.05f, 0.01f}));
    parts.push_back(Box(kInk, c + Vector3(0, 0.11f, -0.11f), {0.035f, 0.25f, 0.01f}));
    parts.push_back(
        Part(PrimitiveShape::Sphere, kBerry, c + Vector3(0, 0, -0.11f), {0.06f, 0.06f, 0.02f}));
}

// A wall shelf with books and a little potted plant.
void AddShelf(std::vector<MeshPart>& parts, Vector2 at) {
    // Half the board's depth of 0.36 in front of the wall, so its back edge touches it.
    const float z = kBack - 0.18f;
    parts.push_back(Box(kWood, {at.x, at.y, z}, {1.5f, 0.08f, 0.36f}));
    for (float side : {-0.5f, 0.5f})
        parts.push_back(
            Box(kWoodDark, {at.x + side, at.y - 0.14f, kBack - 0.06f}, {0.07f, 0.22f, 0.12f}));
    const Color books[] = {kLeaf, kSky, kHoney, kBerry};
    float x = at.x - 0.62f;
    for (int i = 0; i < 4; ++i) {
        // Heights repeat as 0.38, 0.44, 0.5 and 0.38. Half the height plus 0.04, half the board's
        // thickness, stands each book on the shelf whatever its height.
        const float h = 0.38f + 0.06f * static_cast<float>(i % 3);
        parts.push_back(Box(books[i], {x, at.y + 0.04f + h * 0.5f, z}, {0.12f, h, 0.28f}));
        x += 0.14f;
    }
    // Carries on from the x the loop leaves behind, at.x - 0.06, which puts this leaning book at
    // at.x + 0.02. More books in the row would push it towards the pot, whose near side is at at.x
    // + 0.32.
    parts.push_back(Box(kWoodDark, {x + 0.08f, at.y + 0.2f, z}, {0.1f, 0.34f, 0.26f}, {0, 0, -18}));
    parts.push_back(Part(PrimitiveShape::Cylinder, kPot, {at.x + 0.45f, at.y + 0.17f, z},
                         {0.26f, 0.26f, 0.26f}));
    parts.push_back(
        Part(PrimitiveShape::Sphere, kLeaf, {at.x + 0.45f, at.y + 0.42f, z}, {0.36f, 0.3f, 0.3f}));
}

// A big leafy plant in a terracotta pot.
void AddPlant(std::vector<MeshPart>& parts, Vector3 at) {
    parts.push_back(
        Part(PrimitiveShape::Cylinder, kPot, at + Vector3(0, 0.32f, 0), {0.62f, 0.64f, 0.62f}));
    parts.push_back(
        Part(PrimitiveShape::Cylinder, kPotRim, at + Vector3(0, 0.64f, 0), {0.72f, 0.12f, 0.72f}));
    // The foliage starts at 0.675, below the rim's top at 0.7, so no gap shows between plant and
    // pot. The two lighter spheres are shifted towards the room.
    parts.push_back(
        Part(PrimitiveShape::Sphere, kLeafDark, at + Vector3(0, 1.1f, 0), {0.95f, 0.85f, 0.95f}));
    parts.push_back(Part(PrimitiveShape::Sphere, kLeaf, at + Vector3(0.12f, 1.55f, -0.08f),
                         {0.7f, 0.7f, 0.7f}));
    parts.push_back(Part(PrimitiveShape::Sphere, kLeaf, at + Vector3(-0.25f, 1.25f, -0.2f),
                         {0.5f, 0.5f, 0.5f}));
}

// A bordered rug under the middle spot.
void AddRug(std::vector<MeshPart>& parts, Vector3 at) {
    // The layers are equally thick but each lies 0.01 higher, so their tops are at 0.02, 0.03,
    // 0.04 and 0.05. Equal heights would make overlapping colours flicker. Each smaller size
    // leaves a border of the layer below, here 0.2 wide.
    parts.push_back(Box(kRugEdge, at + Vector3(0, 0.01f, 0), {4.6f, 0.02f, 3.2f}));
    parts.push_back(Box(kRugField, at + Vector3(0, 0.02f, 0), {4.2f, 0.02f, 2.8f}));
    parts.push_back(Box(kRugBand, at + Vector3(0, 0.03f, 0), {3.4f, 0.02f, 2.0f}));
    parts.push_back(Box(kRugMiddle, at + Vector3(0, 0.04f, 0), {3.0f, 0.02f, 1.6f}));
}

// A doormat before the door.
void AddMat(std::vector<MeshPart>& parts, Vector3 at) {
    parts.push_back(Box(kWoodDark, at + Vector3(0, 0.01f, 0), {1.3f, 0.02f, 0.7f}));
    parts.push_back(Box(kLeaf, at + Vector3(0, 0.02f, 0), {1.1f, 0.02f, 0.5f}));
}

// Everything of the room that never moves. Nothing stands where the bought pieces go: the bench,
// table and bed spots, the picture's place on the back wall and the lamp's corner. The side
// walls never come into either camera's view, so the door is on the back wall.
std::vector<MeshPart> RoomParts() {
    std::vector<MeshPart> parts;
    AddFloor(parts);
    const float depth = kBack - kFront;
    // The extra 0.4 makes the wall 12.2 wide, so it reaches x = -6.1 and 6.1, the outer faces of
    // the side walls, and closes the corners.
    parts.push_back(Box(kWallpaper, {0, 2.5f, kBack + 0.1f}, {kSide * 2 + 0.4f, 5, 0.2f}));
    for (float side : {-1.0f, 1.0f})
        parts.push_back(Box(kWallpaper, {side * (kSide + 0.1f), 2.5f, kFront + depth * 0.5f},
                            {0.2f, 5, depth}));
    // Dark caps along the cut tops of the walls.
    parts.push_back(Box(kWoodDark, {0, 5.05f, kBack + 0.1f}, {kSide * 2 + 0.6f, 0.16f, 0.36f}));
    // The side caps are 0.2 longer than the walls and shifted back by 0.1, so they still begin at
    // kFront but run on to z = 5.1, the outer face of the back wall.
    for (float side : {-1.0f, 1.0f})
        parts.push_back(Box(kWoodDark, {side * (kSide + 0.1f), 5.05f, kFront + depth * 0.5f + 0.1f},
                            {0.36f, 0.16f, depth + 0.2f}));

    const WallFace back{{0, 0, kBack}, {1, 0, 0}, {0, 0, -1}, kSide * 2};
    AddWallTrim(parts, back, true);
    for (float side : {-1.0f, 1.0f})
        AddWallTrim(parts,
                    {{side * kSide, 0, kFront + depth * 0.5f}, {0, 0, 1}, {-side, 0, 0}, depth},
                    false);
    AddWindow(parts, back, -3.2f);
    AddDoor(parts, back, 2.35f);
    // Shares the door's x. The clock's lower edge, 3.75 - 0.4 = 3.35, clears the door frame, which
    // ends at 2.84.
    AddClock(parts, {2.35f, 3.75f});
    // The shelf spans x from 3.35 to 4.85 and so starts beyond the door frame's edge at 3.1.
    AddShelf(parts, {4.1f, 2.7f});
    AddPlant(parts, {-4.85f, 0, 4.45f});
    // The same point as the second entry of kAnchors in BuildDecorRoom. The two are separate
    // literals, so move them together.
    AddRug(parts, {0, 0, 0.5f});
    AddMat(parts, {2.35f, 0, 4.3f});
    return parts;
}

}  // namespace

// Builds the manager, two cameras, the static shell and the anchors under one root, so the whole
// room can be placed through the settings. A null parent is accepted, as the scene builder below
// shows.
Pelmore::DecoHouse::ManagerDecorRoom& BuildDecorRoom(engine::Transform* parent,
                                                     const DecorRoomSettings& settings) {
    using Pelmore::DecoHouse::ItemDecoOnRoom;
    using Pelmore::DecoHouse::ManagerDecorRoom;
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject("DecorRoom", parent);
    // Set before the cameras are aimed, because their targets are converted to world space through
    // this transform.
    root.transform().SetPosition(settings.position);

    // First, so the pool is flushed before the anchors take their copies.
    GameObject& managerObj = engine::CreateGameObject("ManagerDecorRoom", &root.transform());
    auto& manager = managerObj.AddComponent<ManagerDecorRoom>();
    GameObject& camOpen = engine::CreateGameObject("CamOpen", &root.transform());
    camOpen.transform().SetLocalPosition(Vector3(0, 9, -9));
    // LookAt takes a world point, so the room's local target is converted first. With the root at
    // (10, 0, 0) the camera aims at (10, 0, 2); the raw local point would turn it away from the
    // room.
    camOpen.transform().LookAt(root.transform().TransformPoint(Vector3(0, 0, 2)));
    camOpen.AddComponent<engine::Camera>();
    GameObject& camClose = engine::CreateGameObject("CamClose", &root.transform());
    camClose.transform().SetLocalPosition(Vector3(0, 6, -11));
    camClose.transform().LookAt(root.transform().TransformPoint(Vector3(0, 1, 0)));
    camClose.AddComponent<engine::Camera>();
    // Only one view is active at the start: the open camera shows the room until the two are
    // switched.
    camClose.SetActive(false);
    manager.camOpen = &camOpen;
    manager.camClose = &camClose;

    GameObject& shell = engine::CreateGameObject("Room", &root.transform());
    AddMesh(shell, RoomParts(), true);

    // One floor spot per room tab: living room and bedroom by the back wall, the kitchen in the
    // middle, the garden and bathroom pieces in front. The front spots sit close enough to the
    // middle for the near camera's narrow view to hold them.
    const Vector3 kAnchors[] = {
        {-3.5f, 0, 2.5f}, {0, 0, 0.5f}, {3.5f, 0, 2.5f}, {2.6f, 0, -1.5f}, {-2.6f, 0, -1.5f},
    };
    int room = 0;
    for (const Vector3& spot : kAnchors) {
        GameObject& anchor =
            engine::CreateGameObject("Anchor" + std::to_string(room), &root.transform());
        anchor.transform().SetLocalPosition(spot);
        // The id is simply the position in kAnchors, so the order of that table decides which
        // room's pieces appear at which spot. Reordering it moves furniture between rooms.
        anchor.AddComponent<ItemDecoOnRoom>().idDeco = room;
        ++room;
    }
    return manager;
}

// The scene argument is there to match the builder signature and stays unnamed, since the objects
// are created without it. The sorting order of 100 puts the canvas above those with the default 0.
void BuildHealthScene(engine::Scene&) {
    engine::Canvas& canvas = BuildStatesCanvas("CanvasHealth", 100);
    BuildHealthScreen(canvas);
}

void BuildDecorRoomScene(engine::Scene&) {
    BuildDecorRoom(nullptr);
}

}  // namespace kestra::scenes
