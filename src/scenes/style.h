// How every scene looks, in one place: the interface palettes (farmhouse for the HUD and
// screens, workshop for the buildings' panels), the interface metrics (anchors, image, label and
// button styles) and the palette of each part of the world. Near twins are kept apart on purpose
// where they are drawn differently. Buildings themselves take their colours from their looks in
// data/looks.json.
#pragma once

#include "engine/math.h"
#include "engine/ui/text.h"

namespace kestra::scenes {

// --- palettes ---------------------------------------------------------------------------------

// The farmhouse look of the HUD, the screens and their popups: cream panels, wood trim,
// leaf-green actions, honey gold.
namespace farmhouse {
inline const engine::Color kCream = engine::Color::FromHex("#fff4dc");
inline const engine::Color kWood = engine::Color::FromHex("#c98b52");
inline const engine::Color kWoodDark = engine::Color::FromHex("#8a5a33");
inline const engine::Color kLeaf = engine::Color::FromHex("#7cb45b");
inline const engine::Color kHoney = engine::Color::FromHex("#f2b84b");
inline const engine::Color kBerry = engine::Color::FromHex("#e0714f");
inline const engine::Color kSky = engine::Color::FromHex("#8fc7e8");
inline const engine::Color kInk = engine::Color::FromHex("#4a3426");
inline constexpr engine::Color kShade{0, 0, 0, 0.35f};
}  // namespace farmhouse

// The work buildings (machines, pens, stalls, storage) and their panels: warm low-poly timber,
// parchment windows with wooden edges.
namespace workshop {
inline constexpr engine::Color kWood{0.62f, 0.42f, 0.24f};
inline constexpr engine::Color kWoodDark{0.45f, 0.29f, 0.16f};
inline constexpr engine::Color kStraw{0.93f, 0.80f, 0.45f};
inline constexpr engine::Color kDim{0, 0, 0, 0.45f};
inline constexpr engine::Color kPanel{0.99f, 0.94f, 0.82f};
inline constexpr engine::Color kPanelEdge{0.74f, 0.5f, 0.3f};
inline constexpr engine::Color kCard{0.96f, 0.86f, 0.68f};
inline constexpr engine::Color kGreen{0.42f, 0.75f, 0.3f};
inline constexpr engine::Color kRed{0.86f, 0.2f, 0.16f};
inline constexpr engine::Color kOrange{0.96f, 0.6f, 0.16f};
inline constexpr engine::Color kBlue{0.3f, 0.62f, 0.9f};
inline constexpr engine::Color kTextDark{0.3f, 0.2f, 0.12f};
// Amounts the player has, and has not, enough of.
inline constexpr engine::Color kEnough{0.25f, 0.55f, 0.2f};
inline constexpr engine::Color kNotEnough{0.85f, 0.2f, 0.15f};
}  // namespace workshop

// --- interface metrics -------------------------------------------------------------------------

// Anchor points in the parent's rectangle.
inline const engine::Vector2 kCentre{0.5f, 0.5f};
inline const engine::Vector2 kTop{0.5f, 1.0f};
inline const engine::Vector2 kBottom{0.5f, 0.0f};
inline const engine::Vector2 kLeft{0.0f, 0.5f};
inline const engine::Vector2 kRight{1.0f, 0.5f};
inline const engine::Vector2 kTopLeft{0.0f, 1.0f};
inline const engine::Vector2 kTopRight{1.0f, 1.0f};
inline const engine::Vector2 kBottomLeft{0.0f, 0.0f};
inline const engine::Vector2 kBottomRight{1.0f, 0.0f};

// How an image meets the pointer and fits its sprite; the common case is a plain hit area.
struct ImageStyle {
    bool raycastTarget = true;
    bool preserveAspect = false;
};
// Decoration the pointer passes through.
inline constexpr ImageStyle kNoHit{false, false};
// A sprite kept in its own proportions, the pointer passing through.
inline constexpr ImageStyle kIcon{false, true};
// A sprite kept in its own proportions that still takes the pointer.
inline constexpr ImageStyle kHitIcon{true, true};

// How a label draws; the common case is a plain one shrinking its font to fit. Labels never
// take the pointer.
struct LabelStyle {
    bool bold = false;
    bool bestFit = true;
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
};
inline constexpr LabelStyle kBold{true, true};

// How a rounded button with a caption and an icon looks.
struct ButtonStyle {
    // A "<name>Shadow" sibling drawn first, 8 units lower, shown and hidden with the button.
    bool shadow = false;
    engine::Color captionColor = farmhouse::kInk;
    LabelStyle caption{};
    // Of a caption alone; under an icon it is always 30.
    int fontSize = 40;
    // How much of the button a caption alone covers.
    float captionFill = 1.0f;
    // Squashes when tapped; off for buttons whose scale the game itself sets.
    bool squash = true;
};
// The HUD's raised buttons: shadowed, with bold white captions.
inline const ButtonStyle kRaisedButton{true, engine::Color::White(), kBold, 44, 0.9f};
// The same for a button whose scale the game sets itself (it never squashes).
inline const ButtonStyle kRaisedStill{true, engine::Color::White(), kBold, 44, 0.9f, false};

// --- the world's palettes ------------------------------------------------------------------

namespace palette {

// Crops, trees and their timers.
namespace crops {
// Warm farm palette.
inline const engine::Color kSoil = engine::Color::FromHex("#8d6e4a");
inline const engine::Color kSoilFurrow = engine::Color::FromHex("#6d4c33");
inline const engine::Color kSprout = engine::Color::FromHex("#7cb342");
inline const engine::Color kLeaf = engine::Color::FromHex("#6aa84f");
inline const engine::Color kLeafDark = engine::Color::FromHex("#4f8a3c");
inline const engine::Color kTrunk = engine::Color::FromHex("#8b5a2b");
inline const engine::Color kGrain = engine::Color::FromHex("#e8c547");
inline const engine::Color kFruitRed = engine::Color::FromHex("#c0392b");
inline const engine::Color kBarBack = engine::Color::FromHex("#4a3728");
inline const engine::Color kBarFill = engine::Color::FromHex("#f4c430");
}  // namespace crops

// Machines, pens and their panels.
namespace buildings {
// Warm low-poly palette.
inline constexpr engine::Color kSmoke{0.88f, 0.88f, 0.9f};
inline constexpr engine::Color kWhite{0.97f, 0.95f, 0.9f};
inline constexpr engine::Color kBlack{0.15f, 0.13f, 0.12f};
inline constexpr engine::Color kPink{0.95f, 0.68f, 0.66f};
inline constexpr engine::Color kSleep{0.55f, 0.72f, 0.95f};
inline constexpr engine::Color kBarBack{0.25f, 0.2f, 0.16f};
inline constexpr engine::Color kBarFill{0.55f, 0.85f, 0.35f};
// Interface.
inline constexpr engine::Color kRowLocked{0.8f, 0.76f, 0.7f};
inline constexpr engine::Color kTileLocked{0.9f, 0.87f, 0.82f};
inline constexpr engine::Color kGemPurple{0.62f, 0.42f, 0.9f};
inline constexpr engine::Color kGrey{0.6f, 0.58f, 0.55f};
inline constexpr engine::Color kPure = engine::Color::White();
}  // namespace buildings

// The open ground: grass, paths, fences, the farmhouse.
namespace ground {
// Warm low-poly palette of the open ground.
inline constexpr engine::Color kGrass{0.55f, 0.74f, 0.36f};
inline constexpr engine::Color kGrassDark{0.45f, 0.65f, 0.3f};
inline constexpr engine::Color kDirt{0.82f, 0.66f, 0.44f};
inline constexpr engine::Color kFenceWood{0.66f, 0.45f, 0.27f};
inline constexpr engine::Color kFencePost{0.5f, 0.33f, 0.2f};
inline constexpr engine::Color kTrunk{0.48f, 0.32f, 0.2f};
inline constexpr engine::Color kLeaf{0.33f, 0.6f, 0.3f};
inline constexpr engine::Color kLeafLight{0.5f, 0.72f, 0.32f};
inline constexpr engine::Color kRock{0.68f, 0.66f, 0.62f};
inline constexpr engine::Color kWater{0.4f, 0.68f, 0.88f};
inline constexpr engine::Color kFlowerRed{0.92f, 0.38f, 0.36f};
inline constexpr engine::Color kFlowerYellow{0.98f, 0.84f, 0.35f};
inline constexpr engine::Color kCircle{1.0f, 0.95f, 0.6f, 0.7f};
}  // namespace ground

// The decor room.
namespace decor_room {
// The decor room's own colours: honey floor boards, sage wainscot under striped cream paper.
inline const engine::Color kBoardLight = engine::Color::FromHex("#d8a068");
inline const engine::Color kBoardDark = engine::Color::FromHex("#cb9059");
inline const engine::Color kWallpaper = engine::Color::FromHex("#f7e8cc");
inline const engine::Color kWallStripe = engine::Color::FromHex("#efdbb7");
inline const engine::Color kWainscot = engine::Color::FromHex("#a9bf91");
inline const engine::Color kWainscotGroove = engine::Color::FromHex("#93ab7c");
inline const engine::Color kTrim = engine::Color::FromHex("#fff6e4");
inline const engine::Color kCurtainFold = engine::Color::FromHex("#c95e40");
inline const engine::Color kDoorPanel = engine::Color::FromHex("#b57a47");
inline const engine::Color kPane = engine::Color::FromHex("#a3d6f2");
inline const engine::Color kGlare = engine::Color::FromHex("#e2f3fb");
inline const engine::Color kPot = engine::Color::FromHex("#d9774e");
inline const engine::Color kPotRim = engine::Color::FromHex("#bf6140");
inline const engine::Color kLeafDark = engine::Color::FromHex("#5f9945");
inline const engine::Color kRugEdge = engine::Color::FromHex("#c8644a");
inline const engine::Color kRugField = engine::Color::FromHex("#f3dcb2");
inline const engine::Color kRugBand = engine::Color::FromHex("#d98a5f");
inline const engine::Color kRugMiddle = engine::Color::FromHex("#f0c987");
}  // namespace decor_room

// The order house, the stall, customers and their panels.
namespace trade {
// Warm low-poly palette.
inline constexpr engine::Color kCream{0.97f, 0.93f, 0.82f};
inline constexpr engine::Color kSkin{0.96f, 0.78f, 0.62f};
inline constexpr engine::Color kHair{0.35f, 0.22f, 0.12f};
inline constexpr engine::Color kTrousers{0.28f, 0.32f, 0.45f};
inline constexpr engine::Color kCircle{1.0f, 0.95f, 0.6f, 0.7f};
inline constexpr engine::Color kReady{0.35f, 0.8f, 0.3f};
inline constexpr engine::Color kMarker{0.98f, 0.92f, 0.75f};
// Interface.
inline constexpr engine::Color kWhite{1, 1, 1};
inline constexpr engine::Color kCover{0.25f, 0.2f, 0.16f, 0.85f};
}  // namespace trade

// The farmer, his tools and the plot signs.
namespace farmer {
inline const engine::Color kSkin = engine::Color::FromHex("#f1c27d");
inline const engine::Color kOveralls = engine::Color::FromHex("#3f6fb5");
inline const engine::Color kShirt = engine::Color::FromHex("#d9534f");
inline const engine::Color kStraw = engine::Color::FromHex("#e9c46a");
inline const engine::Color kStrawBand = engine::Color::FromHex("#b5651d");
inline const engine::Color kBoots = engine::Color::FromHex("#5d4037");
inline const engine::Color kBurlap = engine::Color::FromHex("#c8a165");
inline const engine::Color kSeed = engine::Color::FromHex("#8d6e4a");
inline const engine::Color kWood = engine::Color::FromHex("#a47148");
inline const engine::Color kWoodDark = engine::Color::FromHex("#7a5230");
inline const engine::Color kSteel = engine::Color::FromHex("#b0bec5");
inline const engine::Color kCan = engine::Color::FromHex("#4caf50");
inline const engine::Color kSleep = engine::Color::FromHex("#fafafa");
inline const engine::Color kSignBoard = engine::Color::FromHex("#fff4dc");
inline const engine::Color kSignInk = engine::Color::FromHex("#4a3426");
inline const engine::Color kSignLevel = engine::Color::FromHex("#a23b2a");
inline const engine::Color kButtonMain = engine::Color::FromHex("#7cb342");
inline const engine::Color kButtonGem = engine::Color::FromHex("#8e6bbf");
inline const engine::Color kButtonAds = engine::Color::FromHex("#f39c12");
}  // namespace farmer

// The symbols drawn on buttons.
namespace symbols {
// Symbols sit on coloured buttons: a warm white with a brown edge reads on all of them.
inline const engine::Color kIvory = engine::Color::FromHex("#fffaf0");
inline const engine::Color kEdge = engine::Color::FromHex("#7a4e2d");
inline const engine::Color kRed = engine::Color::FromHex("#e0483e");
inline const engine::Color kGreen = engine::Color::FromHex("#5dbb4a");
inline const engine::Color kGlass = engine::Color::FromHex("#9fd8f5");
inline const engine::Color kSkin = engine::Color::FromHex("#f6cfa6");
}  // namespace symbols

// The rewarded video.
namespace video {
inline const engine::Color kBackdrop = engine::Color(0.04f, 0.03f, 0.06f, 0.92f);
inline const engine::Color kSun = engine::Color::FromHex("#ffd45e");
inline const engine::Color kTrack = engine::Color(1, 1, 1, 0.25f);
}  // namespace video

// The HUD.
namespace hud {
// The dim behind the HUD's popups, warmer than the workshop's.
inline const engine::Color kDim = engine::Color(0.1f, 0.07f, 0.04f, 0.55f);
}  // namespace hud

// Effects and the settings panel.
namespace effects {
inline const engine::Color kGold = engine::Color::FromHex("#f5c542");
}  // namespace effects

}  // namespace palette

}  // namespace kestra::scenes
