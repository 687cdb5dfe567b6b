// Builders of the crop fields and fruit trees of the farm: models, zones, timers and wiring.
#pragma once

#include "scenes/builder_kit.h"

#include <string>
#include <vector>

#include "core/data_tables.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh_renderer.h"
#include "farm/base_farm.h"
#include "farm/field_controller.h"

namespace kestra::engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class TreeController;

}  // namespace kestra

namespace kestra::scenes {

// The world-space timer bar: a mesh bar that grows with the fill of the timer's Image, so the
// countdown shows on the farm without a world-space canvas.
class TimerBarFill : public engine::Component {
    KESTRA_COMPONENT(TimerBarFill)
    KESTRA_FIELDS(image, fullLength)
  public:
    engine::Image* image = nullptr;
    // Length of the full bar along x, world units; the bar grows from its left end.
    float fullLength = 1.0f;

    TimerBarFill() = default;

    void LateUpdate(float dt) override;
    // Puts the bar in line with the fill now.
    void Apply();
};

// The time left on the countdown of the farm object a timer bar belongs to, written over the
// bar ("1m 20s"), so a player reads how long to wait and not only how far it has come.
class TimerLabel : public engine::Component {
    KESTRA_COMPONENT(TimerLabel)
    KESTRA_FIELDS(farm, text)
  public:
    // The countdown read; the nearest one up the hierarchy on the first frame when not given.
    BaseFarm* farm = nullptr;
    engine::Text* text = nullptr;

    TimerLabel() = default;

    void Start() override;
    void LateUpdate(float dt) override;
    // Takes the nearest countdown up the hierarchy, unless one is given.
    void FindCountdown();
    // The text for `secondsLeft` on the countdown.
    static std::string TextFor(float secondsLeft);

  private:
    // The whole seconds last written: the text changes once a second, not every frame.
    int shownSeconds_ = -1;
};

// Puts the time-left label over a timer bar `length` world units long.
TimerLabel& AddTimerLabel(engine::GameObject& bar, float length);

// A timer bar floating above a farm object, `length` world units long: the back plate, the fill
// whose Image the game sets (given back in `imageOut`) and the time-left label.
engine::GameObject& BuildTimerBar(engine::Transform& parent, const engine::Vector3& localPosition,
                                  float length, engine::Image*& imageOut, engine::Color back,
                                  engine::Color fill);

struct CropFieldSettings {
    std::string name = "Field";
    // Centre of the field on the ground. Fields and their plots save under their x and z: keep
    // them apart so no two keys run together to the same text.
    engine::Vector3 position{0, 0, 0};
    int idProduct = kProductWheat;
    int columns = 3;
    int rows = 2;
    // Centre to centre of neighbouring plots.
    float spacing = 1.6f;
    bool isTut = false;
    // The state of a field that has no save.
    StatusField initialState = StatusField::free;
    // Per plot, in row order; plots past the end are not tutorial plots.
    std::vector<bool> plotTutorial;
    // The crop's look (from the game data); null draws plain sprouts and heads.
    const ModelLook* cropLook = nullptr;
};

// A field with columns × rows plots, each with its soil patch, young and grown crop and zone.
FieldController& BuildCropField(engine::Transform* parent, const CropFieldSettings& settings);

struct FruitTreeSettings {
    std::string name = "FruitTree";
    engine::Vector3 position{0, 0, 0};
    int idProduct = 5;
    int fruitCount = 5;
    float timeTap = 0.5f;
    // The fruit's look (from the game data); null draws a plain red fruit.
    const ModelLook* fruitLook = nullptr;
    // Template of the dropped fruit; null builds one here (a falling body with
    // accelerationFruit).
    engine::GameObject* fruitTemplate = nullptr;
    // Radius of the farmer's zone around the trunk.
    float zoneRadius = 2.2f;
};

// A tree with its trunk, the crown that shakes, fruit on it, the dropped-fruit template, the
// close view, the timer bar and the zone.
TreeController& BuildFruitTree(engine::Transform* parent, const FruitTreeSettings& settings);

}  // namespace kestra::scenes
