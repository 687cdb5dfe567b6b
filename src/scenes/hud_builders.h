// Builders of the gameplay canvas and its HUD panels: top bar, notices, level-up, missions,
// reward popups, gem shop, and the treasure chest on the farm.
#pragma once

#include "engine/math.h"

namespace kestra::engine {
class Canvas;
class GameObject;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class ChestOnMap;
struct ModelLook;
class NotiManager;
class UIGemShop;
class UILevelUp;
class UIMain;
class UIMission;
class UIRewardGem;
class UIRewardGold;

}  // namespace kestra

namespace kestra::scenes {

// The portrait gameplay canvas (1080×1920 reference, scaled with the screen, matching the
// width) that every panel goes on. It carries the UIController (the wallet), whose canvas
// field points at it, and an event system for the pointer.
engine::Canvas& BuildHudCanvas(engine::Transform* parent = nullptr);

struct MainHudSettings {
    // Shown at start (the frame's isShow).
    bool isShow = true;
    // The shop the "+" beside the gems opens; none leaves the button out.
    UIGemShop* gemShop = nullptr;
};

// The HUD: top bar with gold, gems and the level badge (fill bar, "exp/need" text), the
// storage button, zoom, decor, remove-ads and test buttons, and the groups AllButtonUI,
// UIFarm, UIDecor and AllUITutorial. Also sets UIController::instance->UIMain when there is
// one. The experience rule sits on the same object.
UIMain& BuildMainHud(engine::Canvas& canvas, const MainHudSettings& settings = {});

// The floating notice label with its start and end points.
NotiManager& BuildNotice(engine::Canvas& canvas);

// The level-up popup: level number, gold and gem reward entries, the card template (image at
// child 0, caption at child 2) and the card row.
UILevelUp& BuildLevelUpPopup(engine::Canvas& canvas);

// The mission panel (icon, description, progress bar and text, tick) and the on-screen guide
// arrow (its child 0 is the arrow image that bobs).
UIMission& BuildMissionPanel(engine::Canvas& canvas);

struct RewardPopups {
    UIRewardGem* gem = nullptr;
    UIRewardGold* gold = nullptr;
};
// The gem reward popup (chest) and the gold reward popup (plot without gold).
RewardPopups BuildRewardPopups(engine::Canvas& canvas);

// The gem shop: four packs with their prices, buy buttons and the wait panel.
UIGemShop& BuildGemShop(engine::Canvas& canvas);

// The treasure chest drawn from its look (in farm units): body ("Chest"), the look's lid parts on
// the hinged lid ("Lid"), and a trigger zone on the root.
ChestOnMap& BuildChest(engine::Transform* parent, const engine::Vector3& position,
                       const ModelLook& look);

}  // namespace kestra::scenes
