#include "scenes/video_overlay_builder.h"

#include <string>

#include "engine/game_object.h"
#include "engine/host/simulated_host.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "host/video_overlay.h"
#include "scenes/builder_kit.h"

namespace kestra {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

// Above every panel, popup and the loading screen.
constexpr int kSortingOrder = 1000;

const Color kBackdrop = Color(0.04f, 0.03f, 0.06f, 0.92f);
const Color kSkyTop = Color::FromHex("#8fc7e8");
const Color kMeadow = Color::FromHex("#7cb45b");
const Color kSun = Color::FromHex("#ffd45e");
const Color kCream = Color::FromHex("#fff4dc");
const Color kInk = Color::FromHex("#4a3426");
const Color kHoney = Color::FromHex("#f2b84b");
const Color kTrack = Color(1, 1, 1, 0.25f);

const Vector2 kCentre{0.5f, 0.5f};

engine::RectTransform& RectOf(GameObject& obj) {
    return *obj.GetComponent<engine::RectTransform>();
}

GameObject& Element(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                    Vector2 size) {
    GameObject& obj = engine::CreateUIObject(name, parent);
    engine::RectTransform& rect = RectOf(obj);
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(pos);
    return obj;
}

GameObject& Stretch(const std::string& name, engine::Transform* parent) {
    GameObject& obj = engine::CreateUIObject(name, parent);
    engine::RectTransform& rect = RectOf(obj);
    rect.anchorMin = Vector2(0, 0);
    rect.anchorMax = Vector2(1, 1);
    rect.sizeDelta = Vector2(0, 0);
    rect.SetAnchoredPosition(Vector2(0, 0));
    return obj;
}

engine::Image& AddImage(GameObject& obj, const Color& color, const std::string& sprite,
                        bool hit = false) {
    auto& image = obj.AddComponent<engine::Image>();
    image.color = color;
    image.sprite = sprite;
    image.raycastTarget = hit;
    return image;
}

engine::Text& Label(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                    Vector2 size, const std::string& text, int fontSize, const Color& color) {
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

// The advert itself: a seed packet with a sunny meadow, a pumpkin bouncing over it and the
// sponsor's line. Returns the bouncing picture.
engine::RectTransform& BuildAdvert(engine::Transform* parent) {
    GameObject& card = Element("AdCard", parent, kCentre, Vector2(0, 80), Vector2(860, 1080));
    AddImage(card, kCream, "panel_round");
    GameObject& sky =
        Element("Sky", &card.transform(), kCentre, Vector2(0, 120), Vector2(780, 700));
    AddImage(sky, kSkyTop, "panel_round");
    GameObject& sun =
        Element("Sun", &sky.transform(), Vector2(1, 1), Vector2(-150, -140), Vector2(190, 190));
    AddImage(sun, kSun, "circle");
    GameObject& meadow =
        Element("Meadow", &sky.transform(), Vector2(0.5f, 0), Vector2(0, 110), Vector2(780, 220));
    AddImage(meadow, kMeadow, "panel_round");
    for (int i = 0; i < 3; ++i) {
        const char* looks[] = {"icon/wheat", "icon/corn", "icon/carrot"};
        GameObject& crop =
            Element(std::string("Crop") + std::to_string(i), &meadow.transform(), kCentre,
                    Vector2(-250.0f + 250.0f * static_cast<float>(i), 10), Vector2(150, 150));
        AddImage(crop, Color::White(), looks[i]).preserveAspect = true;
    }
    GameObject& art =
        Element("AdArt", &sky.transform(), kCentre, Vector2(0, 30), Vector2(380, 380));
    AddImage(art, Color::White(), "icon/pumpkin").preserveAspect = true;

    Label("Brand", &card.transform(), Vector2(0.5f, 0), Vector2(0, 250), Vector2(780, 110),
          "Sunny Valley Seeds", 72, kInk);
    scenes::KeyText(Label("Caption", &card.transform(), Vector2(0.5f, 0), Vector2(0, 150),
                          Vector2(780, 70), "Sponsored — Sunny Valley Seeds", 40, kInk),
                    "ad_sponsored");
    scenes::KeyText(Label("Slogan", &card.transform(), Vector2(0.5f, 0), Vector2(0, 75),
                          Vector2(700, 60), "Plant a smile today!", 36, kHoney),
                    "ad_slogan");
    return RectOf(art);
}

}  // namespace

VideoOverlay& BuildVideoOverlay(engine::Transform* parent, engine::SimulatedHost& host) {
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateUIObject("VideoOverlay", parent);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortingOrder = kSortingOrder;
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = Vector2(1080, 1920);
    scaler.matchWidthOrHeight = 0.0f;
    auto& group = root.AddComponent<engine::CanvasGroup>();
    // Whatever the groups above say, the advert decides on its own whether it takes the pointer.
    group.ignoreParentGroups = true;
    engine::EventSystem::Get();

    auto& overlay = root.AddComponent<VideoOverlay>();
    overlay.canvasGroup = &group;

    GameObject& screen = Stretch("Screen", &root.transform());
    overlay.screen = &screen;
    // The backdrop takes every touch, so nothing under the advert is reached.
    AddImage(Stretch("Backdrop", &screen.transform()), kBackdrop, {}, true);

    overlay.adArt = &BuildAdvert(&screen.transform());

    overlay.txtCountdown =
        &Label("TxtCountdown", &screen.transform(), Vector2(0.5f, 0), Vector2(0, 300),
               Vector2(800, 100), "Reward in 0", 60, Color::White());
    GameObject& track = Element("ProgressTrack", &screen.transform(), Vector2(0.5f, 0),
                                Vector2(0, 200), Vector2(800, 36));
    AddImage(track, kTrack, "progress_bar");
    GameObject& fill = Stretch("ProgressFill", &track.transform());
    engine::Image& bar = AddImage(fill, kHoney, "progress_bar");
    bar.type = engine::ImageType::Filled;
    bar.fillMethod = engine::FillMethod::Horizontal;
    bar.fillOrigin = 0;
    bar.SetFillAmount(0);
    overlay.imgProgress = &bar;

    GameObject& close = Element("BtnCloseVideo", &screen.transform(), Vector2(1, 1),
                                Vector2(-100, -110), Vector2(130, 130));
    AddImage(close, Color(1, 1, 1, 0.2f), "circle", true);
    overlay.btnClose = &close.AddComponent<engine::Button>();
    Label("Text", &close.transform(), kCentre, Vector2(0, 0), Vector2(100, 100), "✕", 64,
          Color::White());

    overlay.Attach(host);
    return overlay;
}

}  // namespace kestra
