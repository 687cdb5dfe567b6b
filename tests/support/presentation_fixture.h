// Test helpers for effects, sounds and texts: a camera, a canvas with the wallet and a HUD
// stand-in (storage button and the three counters), and the effect manager as the game builds it.
#pragma once

#include <string>

#include "support/test_world.h"

namespace kestra::engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace kestra::engine

namespace kestra {
class BaseUI;
class EffectManager;
class UIController;
class UIMain;
}  // namespace kestra

namespace kestra::testing {

class PresentationWorld {
  public:
    TestWorld world;

    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    UIController* wallet = nullptr;
    UIMain* hud = nullptr;
    BaseUI* storagePanel = nullptr;  // the storage button's own frame
    EffectManager* fx = nullptr;

    engine::RectTransform* storeHouse = nullptr;
    engine::RectTransform* iconGold = nullptr;
    engine::RectTransform* iconExp = nullptr;
    engine::RectTransform* iconGem = nullptr;

    // Data manager on the shipped data, camera looking at the origin, canvas, wallet, HUD stand-in
    // and the effect manager built from the shipped data; then one frame, so every first frame has
    // run.
    void Build();
};

}  // namespace kestra::testing
