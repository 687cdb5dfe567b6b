/*
 * Assembles the full-screen simulated advert as a tree of UI objects and wires it to the host that
 * plays it. A root object carries the canvas, scaler, canvas group and overlay component, and one
 * stretched child holds everything the player sees. The advert card is built by a helper that
 * hands back only its moving picture. The overlay keeps pointers into this tree, so they are
 * filled in first and the host is attached last.
 */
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
#include "host/video_overlay.h"
#include "scenes/builder_kit.h"
#include "world/canvas_reference_scaler.h"

namespace kestra::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

using namespace farmhouse;

namespace {

// Above every panel, popup and the loading screen.
constexpr int kSortingOrder = 1000;

using namespace palette::video;

// The advert itself: a seed packet with a sunny meadow, a pumpkin bouncing over it and the
// sponsor's line. Returns the bouncing picture.
engine::RectTransform& BuildAdvert(engine::Transform* parent) {
    GameObject& card = UIElement("AdCard", parent, Vector2(0, 80), Vector2(860, 1080));
    AddImage(card, kCream, "panel_round", kNoHit);
    // The sky is the parent of the sun, meadow and pumpkin, so their offsets are relative to it
    // and moving it carries the whole picture along.
    GameObject& sky = UIElement("Sky", &card.transform(), Vector2(0, 120), Vector2(780, 700));
    AddImage(sky, kSky, "panel_round", kNoHit);
    GameObject& sun =
        UIElement("Sun", &sky.transform(), Vector2(-150, -140), Vector2(190, 190), kTopRight);
    AddImage(sun, kSun, "circle", kNoHit);
    GameObject& meadow =
        UIElement("Meadow", &sky.transform(), Vector2(0, 110), Vector2(780, 220), kBottom);
    AddImage(meadow, kLeaf, "panel_round", kNoHit);
    // Crop centres fall at x = -250, 0 and 250; at 150 wide the outer edges reach 325 either way,
    // inside the meadow's half width of 390. The count must match the entries in looks, which i
    // indexes.
    for (int i = 0; i < 3; ++i) {
        const char* looks[] = {"icon/wheat", "icon/corn", "icon/carrot"};
        GameObject& crop =
            UIElement(std::string("Crop") + std::to_string(i), &meadow.transform(),
                      Vector2(-250.0f + 250.0f * static_cast<float>(i), 10), Vector2(150, 150));
        AddImage(crop, Color::White(), looks[i], kIcon);
    }
    GameObject& art = UIElement("AdArt", &sky.transform(), Vector2(0, 30), Vector2(380, 380));
    AddImage(art, Color::White(), "icon/pumpkin", kIcon);

    // The three lines sit at heights 250, 150 and 75; those steps of 100 and 75 keep boxes 110, 70
    // and 60 tall from overlapping, so resizing one means shifting its neighbours.
    KeyText(UILabel("Brand", &card.transform(), Vector2(0, 250), Vector2(780, 110),
                    "Sunny Valley Seeds", 72, kInk, kBottom, kBold),
            "ad_brand");
    KeyText(UILabel("Caption", &card.transform(), Vector2(0, 150), Vector2(780, 70),
                    "Sponsored — Sunny Valley Seeds", 40, kInk, kBottom, kBold),
            "ad_sponsored");
    KeyText(UILabel("Slogan", &card.transform(), Vector2(0, 75), Vector2(700, 60),
                    "Plant a smile today!", 36, kHoney, kBottom, kBold),
            "ad_slogan");
    // The reference stays valid after the return because the object belongs to the scene tree, not
    // to this function.
    return RectOf(art);
}

}  // namespace

VideoOverlay& BuildVideoOverlay(engine::Transform* parent, engine::SimulatedHost& host) {
    // Declared first, so it is released last, once every overlay field is set and the host is
    // attached.
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateUIObject("VideoOverlay", parent);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortingOrder = kSortingOrder;
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = Vector2(1080, 1920);
    scaler.matchWidthOrHeight = 0.0f;
    root.AddComponent<CanvasReferenceScaler>();
    auto& group = root.AddComponent<engine::CanvasGroup>();
    // Whatever the groups above say, the advert decides on its own whether it takes the pointer.
    group.ignoreParentGroups = true;
    engine::EventSystem::Get();

    auto& overlay = root.AddComponent<VideoOverlay>();
    overlay.canvasGroup = &group;

    // The overlay component sits on the root and is given this child, so the child can be switched
    // off without deactivating the component's own object.
    GameObject& screen = UIStretch("Screen", &root.transform());
    overlay.screen = &screen;
    // The backdrop takes every touch, so nothing under the advert is reached.
    UIBackdrop("Backdrop", &screen.transform(), kBackdrop);

    overlay.adArt = &BuildAdvert(&screen.transform());

    overlay.txtCountdown =
        &UILabel("TxtCountdown", &screen.transform(), Vector2(0, 300), Vector2(800, 100),
                 "Reward in 0", 60, Color::White(), kBottom, kBold);
    GameObject& track =
        UIElement("ProgressTrack", &screen.transform(), Vector2(0, 200), Vector2(800, 36), kBottom);
    AddImage(track, kTrack, "progress_bar", kNoHit);
    engine::Image& bar = UIFill("ProgressFill", &track.transform(), kHoney, "progress_bar", kNoHit);
    overlay.imgProgress = &bar;

    GameObject& close = UIElement("BtnCloseVideo", &screen.transform(), Vector2(-100, -110),
                                  Vector2(130, 130), kTopRight);
    // No kNoHit here, unlike the card's pictures and the progress bar: this image is the surface
    // that receives the press for the button.
    AddImage(close, Color(1, 1, 1, 0.2f), "circle");
    overlay.btnClose = &close.AddComponent<engine::Button>();
    UILabel("Text", &close.transform(), Vector2(0, 0), Vector2(100, 100), "✕", 64, Color::White(),
            kCentre, kBold);

    // Kept after all the assignments above, so the overlay already has its screen, countdown, bar
    // and close button when it meets the host.
    overlay.Attach(host);
    return overlay;
}

}  // namespace kestra::scenes
