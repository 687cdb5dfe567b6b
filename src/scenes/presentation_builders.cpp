/*
 * Assembles the effect manager, the sound manager, the settings popup and the language manager as
 * object trees, then gives each one pointers to the parts it drives. Every builder takes a
 * LifecycleHold first, creates its root, adds the controlling component and fills its fields while
 * the hold is in scope. Effects are hidden templates made by Template and mostly shaped by Burst,
 * except the three HUD streams, which sit on the canvas and aim at a HUD already built there.
 * Several lists are read by position, so the order in which their entries are added matters.
 */
#include "scenes/presentation_builders.h"

#include <string>
#include <vector>

#include "core/data_tables.h"
#include "core/ui_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/audio_manager.h"
#include "presentation/effect_manager.h"
#include "presentation/fx_txt_count_fly.h"
#include "presentation/item_fly_on_ui.h"
#include "presentation/language_manager.h"
#include "presentation/localization_manager.h"
#include "presentation/particle_fly_ui.h"
#include "presentation/particle_lock_at.h"
#include "presentation/sound_click.h"
#include "presentation/sound_id.h"
#include "presentation/sound_synth.h"
#include "presentation/ui_setting.h"
#include "scenes/builder_kit.h"
#include "scenes/field_tree_builders.h"
#include "ui/base_ui.h"
#include "ui/ui_main.h"

namespace kestra::scenes {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::PrimitiveShape;
using engine::Vector2;
using engine::Vector3;

using namespace farmhouse;

namespace {

using namespace palette::effects;
// Under the white amounts that rise and fly to the HUD.
constexpr Color kRewardPlate{0.22f, 0.14f, 0.08f, 0.78f};

// A world-space burst effect that plays each time it is shown.
ParticleSystem& Burst(GameObject& obj, int count, float lifetime, engine::FloatRange speed,
                      engine::FloatRange size, const Color& color) {
    // All particles come from one burst at time 0, since the steady rate is 0. The sphere shape
    // and its 0.4 radius are only defaults here, so a caller that wants a cone or another radius
    // must set it after this call, or it is overwritten.
    auto& ps = obj.AddComponent<ParticleSystem>();
    ps.playOnAwake = true;
    ps.looping = false;
    ps.duration = lifetime;
    ps.emissionRate = 0;
    ps.bursts = {engine::ParticleBurst{0.0f, count}};
    ps.startLifetime = lifetime;
    ps.startSpeed = speed;
    ps.startSize = size;
    ps.startColor = color;
    ps.shape = engine::ParticleShape::Sphere;
    ps.shapeRadius = 0.4f;
    return ps;
}

// A template: hidden, so only its pool copies ever run.
GameObject& Template(const std::string& name, engine::Transform* parent, bool ui) {
    // Interface templates get a rect that the caller sizes through RectOf; world templates are
    // placed and scaled through their transform.
    GameObject& obj =
        ui ? engine::CreateUIObject(name, parent) : engine::CreateGameObject(name, parent);
    // Switched off before it is returned, so callers add their components to an object that is
    // already inactive.
    obj.SetActive(false);
    return obj;
}

// Faces a cone emitter upwards (its forward is +z).
void PointUp(GameObject& obj) {
    obj.transform().SetLocalEulerAngles(Vector3(-90, 0, 0));
}

// Returns one entry per product in the order of listProduct, so a product's index in the table
// also finds its particle parts.
std::vector<std::vector<engine::MeshPart>> ProductParticleLooks(const GameData& data) {
    std::vector<std::vector<engine::MeshPart>> looks;
    for (const ItemProduct& product : data.dataProduct.listProduct) {
        std::vector<engine::MeshPart> parts;
        if (const ModelLook* look = data.FindLook(product.mesh.name)) {
            parts = LookParts(*look, 0.35f);
            // The product's material colours the whole particle.
            const Color tint(product.mat_product.r, product.mat_product.g, product.mat_product.b);
            // Blends 40% of the part's own colour with 60% of the product's tint, so parts stay
            // distinguishable under a common hue. A channel of 1.0 under a tint of 0.5 becomes 0.4
            // + 0.3 = 0.7. The weights add up to 1, so channels within 0 to 1 stay there.
            for (engine::MeshPart& part : parts) {
                part.color =
                    Color(part.color.r * 0.4f + tint.r * 0.6f, part.color.g * 0.4f + tint.g * 0.6f,
                          part.color.b * 0.4f + tint.b * 0.6f);
            }
        }
        // Added even when no look was found: the empty entry keeps the products after it at their
        // own index.
        looks.push_back(std::move(parts));
    }
    return looks;
}

// A HUD particle stream: pours `color` sparks from the screen centre into `target`.
GameObject& Stream(const std::string& name, engine::Canvas& canvas, const Color& color,
                   engine::RectTransform* target) {
    // Unlike the templates, this object stays active. With playOnAwake off, a zero rate and no
    // burst set, it is left to the code driving the stream to request particles, up to the cap of
    // 400.
    GameObject& obj = UIElement(name, &canvas.transform(), Vector2(0, 0), Vector2(10, 10));
    auto& ps = obj.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.looping = false;
    ps.duration = 1.0f;
    ps.emissionRate = 0;
    ps.startLifetime = 1.1f;
    ps.startSpeed = {250, 600};
    ps.startSize = {22, 34};
    ps.startColor = color;
    ps.shape = engine::ParticleShape::Sphere;
    ps.shapeRadius = 60;
    ps.maxParticles = 400;
    auto& lock = obj.AddComponent<ParticleLockAt>();
    // A missing target is stored as null and not dereferenced, which lets a stream be built before
    // the HUD exists.
    lock.target = target != nullptr ? &target->transform() : nullptr;
    lock.lockAtTime = 0.35f;
    lock.drift = 0.5f;
    lock.deltaAngle = 120;
    lock.distanceToKill = 30;
    lock.isRotation = false;
    lock.posZ = 0;
    lock.particle = &ps;
    return obj;
}

// The HUD built on this canvas, found through the scene: its controller is not awake yet.
UIMain* HudOf(const engine::Canvas& canvas) {
    // The result is null both when the canvas has no UIController and when that controller's
    // UIMain field is null, so callers must test it before reading an icon.
    const auto* controller = canvas.GetComponent<UIController>();
    return controller != nullptr ? controller->UIMain : nullptr;
}

// A switch of the settings panel: the button with its off (child 0) and on (child 1) icons.
engine::Button& Switch(const std::string& name, engine::Transform* parent, float y,
                       const std::string& key, const std::string& fallback,
                       std::vector<GameObject*>& looks) {
    KeyText(UILabel(name + "Label", parent, Vector2(-170, y), Vector2(420, 90), fallback, 44, kInk),
            key);
    // No click action is passed here. The button is returned so that the settings component can
    // hold it beside its two faces.
    auto& button =
        UIButton(name, parent, Vector2(240, y), Vector2(200, 100), kCream, "button_round");
    GameObject& obj = button.gameObject();
    obj.AddComponent<SoundClick>().idSound = SoundId::Tap;
    GameObject& off = UIElement("Off", &obj.transform(), Vector2(0, 0), Vector2(180, 84));
    AddImage(off, Color::FromHex("#b9aca0"), "button_round", kNoHit);
    KeyText(UILabel("Text", &off.transform(), Vector2(0, 0), Vector2(160, 70), "OFF", 40, kInk),
            "settings_off");
    GameObject& on = UIElement("On", &obj.transform(), Vector2(0, 0), Vector2(180, 84));
    AddImage(on, kLeaf, "button_round", kNoHit);
    KeyText(
        UILabel("Text", &on.transform(), Vector2(0, 0), Vector2(160, 70), "ON", 40, Color::White()),
        "settings_on");
    // Index 0 is the off face and index 1 the on face, the same as their child order. Both are
    // still active at this point, so the owner of the list has to show one and hide the other.
    // Earlier contents of the list are replaced.
    looks = {&off, &on};
    return button;
}

}  // namespace

EffectManager& BuildEffectManager(engine::Canvas& canvas, engine::Transform* parent,
                                  const GameData* data) {
    // Lives until the function returns, so it covers every template and field set below.
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject("EffectManager", parent);
    auto& fx = root.AddComponent<EffectManager>();
    engine::Transform* at = &root.transform();
    // Without data this list is left untouched, and the coin further down is built from a plain
    // shape.
    if (data != nullptr) fx.productParticleLooks = ProductParticleLooks(*data);

    // The product pop: a handful of the product jumping out of the ground.
    {
        // The cone, radius and gravity are set after Burst because Burst writes its own sphere
        // shape and radius. PointUp is needed as well, or the cone would throw the products
        // sideways along +z.
        GameObject& obj = Template("FxProduct", at, false);
        auto& ps = Burst(obj, 5, 0.9f, {3.5f, 5.0f}, {0.8f, 1.0f}, Color::White());
        ps.shape = engine::ParticleShape::Cone;
        ps.coneAngle = 30;
        ps.shapeRadius = 0.2f;
        ps.gravityModifier = 1.0f;
        PointUp(obj);
        obj.AddComponent<ParticleFlyUI>().particle = &ps;
        fx.fxProduct = &obj;
    }
    // The icons that fly to the storage button and to the level counter.
    {
        GameObject& obj = Template("FxProductOnUi", at, true);
        RectOf(obj).sizeDelta = Vector2(100, 100);
        // No picture is chosen here, unlike the star of the next template, because the icon
        // depends on the product being flown.
        AddImage(obj, Color::White(), {}, kNoHit);
        obj.AddComponent<ItemFlyOnUI>();
        fx.fxProductOnUi = &obj;
    }
    {
        GameObject& obj = Template("FxExpOnUi", at, true);
        RectOf(obj).sizeDelta = Vector2(90, 90);
        AddImage(obj, Color::White(), "exp_star", kNoHit);
        obj.AddComponent<ItemFlyOnUI>();
        fx.fxExpOnUi = &obj;
    }
    // The floating "+1": interface units shrunk to the world (50 units rise about a unit).
    {
        GameObject& obj = Template("FxTxtCount", at, false);
        obj.transform().SetLocalScale(Vector3(0.02f, 0.02f, 0.02f));
        // At the 0.02 scale this 160 by 80 box covers 3.2 by 1.6 world units.
        engine::Text& text = UILabel("Text", &obj.transform(), Vector2(0, 0), Vector2(160, 80),
                                     "+1", 56, Color::White(), kCentre, kBold);
        auto& count = obj.AddComponent<FxTxtCountFly>();
        count.posY = 50;
        count.txt = &text;
        fx.fxtxtCount = &obj;
    }
    // The rising amount: text first, icon second, on a dark plate of its own, since it rises
    // over the cream order board and the storage panel it was paid from.
    {
        GameObject& obj = Template("FxRewardUI", at, true);
        RectOf(obj).sizeDelta = Vector2(300, 100);
        // The plate is an image on the root itself, not a child, so the text stays child 0 and the
        // icon child 1. The text spans x -140 to 60 and the icon 58 to 142, both inside the
        // plate's -150 to 150.
        AddImage(obj, kRewardPlate, "panel_round", kNoHit);
        UILabel("Text", &obj.transform(), Vector2(-40, 0), Vector2(200, 90), "+0", 64,
                Color::White(), kCentre, kBold);
        UIImage("Icon", &obj.transform(), Vector2(100, 0), Vector2(84, 84), Color::White(),
                "gold_coin", kCentre, kNoHit);
        fx.fxRewardUI = &obj;
    }
    // Same order as the gold, experience and gem streams below.
    fx.icon = {"gold_coin", "exp_star", "gem"};
    // The coin that jumps to a plot being paid for.
    {
        GameObject& obj = Template("FxGold", at, false);
        std::vector<engine::MeshPart> parts;
        if (data != nullptr) {
            if (const ModelLook* look = data->FindLook("gold_coin")) parts = LookParts(*look, 0.6f);
        }
        // One test covers three cases: no data, no look named gold_coin, and a look that yields no
        // parts. Each ends in a flat gold cylinder, so the coin is never without a mesh.
        if (parts.empty()) {
            parts = {Part(PrimitiveShape::Cylinder, kGold, {0, 0, 0}, {0.5f, 0.08f, 0.5f})};
        }
        auto& mesh = obj.AddComponent<engine::MeshRenderer>();
        mesh.parts = std::move(parts);
        mesh.castShadow = false;
        fx.fxGold = &obj;
    }
    // The three streams into the HUD counters.
    UIMain* hud = HudOf(canvas);
    // The streams are parented to the canvas, not to the manager's root, so the manager points at
    // objects outside its own tree.
    fx.goldFxUI = &Stream("GoldFxUI", canvas, kGold, hud != nullptr ? hud->iconGold : nullptr);
    fx.expFxUI = &Stream("ExpFxUI", canvas, Color::FromHex("#8fd0ff"),
                         hud != nullptr ? hud->iconExp : nullptr);
    fx.gemFxUI = &Stream("GemFxUI", canvas, Color::FromHex("#e46fd8"),
                         hud != nullptr ? hud->iconGem : nullptr);

    // General effects.
    {
        // The position in listFx is the effect's number, so a new effect belongs at the end;
        // inserting one earlier would renumber those after it.
        GameObject& obj = Template("FxAppear", at, false);
        auto& ps = Burst(obj, 16, 0.7f, {2.0f, 3.5f}, {0.5f, 0.9f}, kCream);
        // Negative gravity makes the puff drift upwards instead of falling.
        ps.gravityModifier = -0.1f;
        fx.listFx.push_back(&obj);
    }
    {
        GameObject& obj = Template("FxAnimalFeed", at, false);
        auto& ps = Burst(obj, 10, 1.2f, {2.0f, 3.0f}, {0.6f, 0.8f}, kGold);
        ps.shape = engine::ParticleShape::Cone;
        ps.coneAngle = 35;
        ps.shapeRadius = 0.3f;
        ps.gravityModifier = 1.0f;
        PointUp(obj);
        fx.listFx.push_back(&obj);
    }
    {
        GameObject& obj = Template("FxHappy", at, false);
        // The burst of 0 is cleared and replaced by a steady rate: 14 a second over 1.5 seconds
        // gives about 21 sparkles, the last fading about 2.5 seconds after the start.
        auto& ps = Burst(obj, 0, 1.0f, {1.0f, 1.8f}, {0.2f, 0.35f}, Color::FromHex("#ffd84d"));
        ps.bursts.clear();
        ps.emissionRate = 14;
        ps.duration = 1.5f;
        ps.shape = engine::ParticleShape::Cone;
        ps.coneAngle = 25;
        PointUp(obj);
        fx.listFx.push_back(&obj);
    }
    {
        GameObject& obj = Template("FxAngry", at, false);
        Burst(obj, 12, 0.6f, {1.5f, 2.5f}, {0.4f, 0.7f}, kBerry);
        fx.listFx.push_back(&obj);
    }
    {
        GameObject& obj = Template("FxSad", at, false);
        // Also a steady emitter: 6 a second for 2 seconds gives about 12 slow puffs, each living 2
        // seconds, so the cloud takes about 4 seconds to clear.
        auto& ps = Burst(obj, 0, 2.0f, {0.2f, 0.5f}, {0.6f, 1.0f}, Color::FromHex("#8a96a8"));
        ps.bursts.clear();
        ps.emissionRate = 6;
        ps.duration = 2.0f;
        ps.shapeRadius = 0.5f;
        ps.gravityModifier = -0.05f;
        fx.listFx.push_back(&obj);
    }
    return fx;
}

AudioManager& BuildAudioManager(engine::Transform* parent) {
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject("AudioManager", parent);
    auto& audio = root.AddComponent<AudioManager>();

    auto& music =
        engine::CreateGameObject("Music", &root.transform()).AddComponent<engine::AudioSource>();
    // Clip and loop are filled in after AddComponent has returned, while the hold is still in
    // scope. Only this source starts by itself; the other two are given no clip here.
    music.clip = SoundSynth::MusicClip();
    music.loop = true;
    music.playOnAwake = true;
    auto& sound =
        engine::CreateGameObject("Sound", &root.transform()).AddComponent<engine::AudioSource>();
    auto& nature =
        engine::CreateGameObject("Nature", &root.transform()).AddComponent<engine::AudioSource>();

    audio.sourceMusic = &music;
    audio.sourceSound = &sound;
    audio.sourceNature = &nature;
    // Clips keep the order of GameClips, and the table stores raw pointers, so it does not keep
    // them alive: their owner must outlast the manager.
    for (const engine::AudioClipRef& clip : SoundSynth::GameClips())
        audio.audioClips.push_back(clip.get());
    return audio;
}

UISetting& BuildSettingsPanel(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UISetting", &canvas.transform());
    BaseUI& popup = PopupRoot(root, false, true, true);

    // A dim backdrop that also catches taps meant for the farm.
    UIBackdrop("Dim", &root.transform(), workshop::kDim);

    GameObject& panel = UIPanel("Panel", &root.transform(), Vector2(0, 0), Vector2(860, 900),
                                kCream, kCentre, true, 12);
    engine::Transform* p = &panel.transform();
    GameObject& header = UIElement("Header", p, Vector2(0, 370), Vector2(620, 110));
    AddImage(header, kWood, "button_round", kNoHit);
    KeyText(UILabel("Title", &header.transform(), Vector2(0, 0), Vector2(560, 100), "Settings", 54,
                    Color::White()),
            "panel_settings_title");

    auto& ui = root.AddComponent<UISetting>();
    // Each call also fills the matching list with its off and on faces. Rows are 120 apart and
    // buttons 100 tall, which leaves a gap of 20.
    ui.btnMusic = &Switch("BtnMusic", p, 250, "settings_music", "Music", ui.objMusic);
    ui.btnSound = &Switch("BtnSound", p, 130, "settings_sound", "Sound", ui.objSound);
    ui.btnVibration =
        &Switch("BtnVibration", p, 10, "settings_vibration", "Vibration", ui.objVibration);

    // The language row: each language named in its own, the player's one marked.
    KeyText(UILabel("LanguageLabel", p, Vector2(0, -100), Vector2(760, 70), "Language", 44, kInk),
            "settings_language");
    const char* const names[] = {"中文", "English", "Tiếng Việt"};
    // The names and kLanguages are paired by index, so both must keep the same order. Buttons are
    // centred at x -260, 0 and 260; at 240 wide they leave gaps of 20.
    for (int i = 0; i < 3; ++i) {
        const std::string code = kLanguages[i];
        const std::string name = std::string("BtnLang_") + code;
        auto& button = UIButton(name, p, Vector2(-260.0f + 260.0f * static_cast<float>(i), -190),
                                Vector2(240, 100), kCream, "button_round");
        GameObject& obj = button.gameObject();
        obj.AddComponent<SoundClick>().idSound = SoundId::Tap;
        // The mark is 6 units smaller than the button on every side, so a cream rim stays visible
        // around the chosen language.
        GameObject& chosen = UIElement("Chosen", &obj.transform(), Vector2(0, 0), Vector2(228, 88));
        AddImage(chosen, kLeaf, "button_round", kNoHit);
        chosen.SetActive(false);
        UILabel("Text", &obj.transform(), Vector2(0, 0), Vector2(216, 80), names[i], 38, kInk)
            .bestFit = true;
        // Button and mark are added together, so one index finds both along with the language
        // code. All marks start hidden, and none is chosen here.
        ui.btnLanguage.push_back(&button);
        ui.objLanguage.push_back(&chosen);
    }

    ui.btnQuit =
        &UIButton("BtnQuit", p, Vector2(0, -330), Vector2(420, 110), kBerry, "button_round");
    GameObject& quit = ui.btnQuit->gameObject();
    quit.AddComponent<SoundClick>().idSound = SoundId::Tap;
    KeyText(UILabel("Text", &quit.transform(), Vector2(0, 0), Vector2(380, 96), "Quit", 44,
                    Color::White()),
            "settings_quit");

    // The handler copies this pointer, so it needs nothing from the builder's stack once the
    // function has returned. The button sits under the same root that carries the popup.
    BaseUI* frame = &popup;
    engine::Button& close = UIButton("BtnClose", p, Vector2(370, 390), Vector2(110, 110), kBerry,
                                     "button_round", kCentre, [frame] { frame->HidePopup(true); });
    UILabel("Text", &close.transform(), Vector2(0, 0), Vector2(90, 90), "X", 56, Color::White());
    return ui;
}

LanguageManager& BuildLanguageManager(engine::Transform* parent, const GameData& data) {
    engine::LifecycleHold hold;
    // Done through a static call before the manager is created, so the keyed texts are already in
    // place when it comes to life.
    LocalizationManager::SetResource(data.keyedTexts);
    GameObject& root = engine::CreateGameObject("LanguageManager", parent);
    auto& manager = root.AddComponent<LanguageManager>();
    manager.Language = &data.language;
    // Every script is covered by the same fonts (Chinese through the fallback); outlines are
    // drawn by the renderer.
    manager.listFontTmp = {"DejaVuSans", "DejaVuSans", "DejaVuSans"};
    manager.listFontTmpOutline = {"DejaVuSans-Bold", "DejaVuSans-Bold", "DejaVuSans-Bold"};
    return manager;
}

}  // namespace kestra::scenes
