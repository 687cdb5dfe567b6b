// Builders of the start and loading screens, the health advice, the decor screen and decor room.
#pragma once

#include <string>

#include "engine/math.h"

namespace kestra::engine {
class Canvas;
class GameObject;
class Scene;
class Transform;
}  // namespace kestra::engine

namespace kestra {
class Health;
class SceneController;
class UILoading;
namespace Pelmore::DecoHouse {
class ManagerDecorRoom;
class UIDecoController;
}  // namespace Pelmore::DecoHouse
}  // namespace kestra

namespace kestra::scenes {

// A portrait screen canvas (1080×1920 reference) for screens that do not sit on the HUD's.
engine::Canvas& BuildStatesCanvas(const std::string& name, int sortingOrder = 0);

// The game-state manager and the scene controller, both kept across scene loads.
SceneController& BuildStateManagers();

struct LoadingScreenSettings {
    std::string logoSprite = "kestra_logo";
    std::string backdropSprite;  // empty: a plain warm backdrop
    engine::Color backdrop = engine::Color::FromHex("#f6d9a6");
    // Where the loading screen's own camera stands (it looks at nothing but the start screen).
    engine::Vector3 cameraPosition{0, 10, -10};
};

// The loading screen: backdrop, pulsing logo, progress bar with its fill, the percentage and its
// own camera. It hides itself on its first frame.
UILoading& BuildLoadingScreen(engine::Canvas& canvas, const LoadingScreenSettings& settings = {});

struct StartScreenSettings {
    std::string startSprite = "btn_start";
};

// The start button (StartGame of the loading screen) and the publisher buttons with the music
// switch; the loading screen is told which of them to hide when play starts.
engine::GameObject& BuildStartScreen(engine::Canvas& canvas, UILoading& loading,
                                     const StartScreenSettings& settings = {});

// The advice screen of the "health" scene.
Health& BuildHealthScreen(engine::Canvas& canvas);

struct DecorScreenSettings {
    // The income cap, seconds.
    float timeMax = 21600.0f;
};

// The decor screen: back button, idle income box, room tabs, the slide-up panel with the card
// list and the (hidden) card template. It starts hidden; the decor state shows it.
Pelmore::DecoHouse::UIDecoController& BuildDecorScreen(engine::Canvas& canvas,
                                                       const DecorScreenSettings& settings = {});

struct DecorRoomSettings {
    engine::Vector3 position{0, 0, 0};
};

// The decor room: floor and walls, the five room anchors and the two camera views.
Pelmore::DecoHouse::ManagerDecorRoom& BuildDecorRoom(engine::Transform* parent,
                                                     const DecorRoomSettings& settings = {});

// Scene builders, for registering with the scene manager.
void BuildHealthScene(engine::Scene& scene);
void BuildDecorRoomScene(engine::Scene& scene);

}  // namespace kestra::scenes
