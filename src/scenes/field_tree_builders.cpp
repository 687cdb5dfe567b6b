/*
 * Turns settings into wired crop fields and fruit trees, and builds the timer bar that both carry.
 * The bar's Image holds the fill only as a number: TimerBarFill turns it into the scale of a mesh,
 * while TimerLabel ignores it and reads the seconds from a BaseFarm found among its parents. That
 * search runs as soon as the label is made, so a controller has to be on the root before its bar
 * is built. The field and tree builders end by handing the bar and its Image to their controller.
 */
#include "scenes/field_tree_builders.h"

#include "scenes/builder_kit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/currency_manager.h"
#include "engine/camera/virtual_camera.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "farm/acceleration_fruit.h"
#include "farm/item_on_field.h"
#include "farm/tree_controller.h"

namespace kestra::scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshPart;
using engine::MeshRenderer;
using engine::PrimitiveShape;
using engine::Vector2;
using engine::Vector3;

using namespace palette::crops;

}  // namespace

// --- timer label ---------------------------------------------------------------------------------

TimerLabel& AddTimerLabel(GameObject& bar, float length) {
    engine::LifecycleHold hold;
    // The canvas gets 100 units of width per world unit of bar, but no less than 200: a 2.4 bar
    // gives 240, while a 1.6 bar would give 160 and is widened to 200.
    const Vector2 size(std::max(length * 100.0f, 200.0f), 64);
    GameObject& canvas = scenes::WorldCanvas("TimeLeft", bar.transform(), {0, 0.5f, 0}, size);
    scenes::UIPanel("Back", &canvas.transform(), Vector2(0, 0), size,
                    Color(0.2f, 0.14f, 0.1f, 0.8f), scenes::kCentre, false, 4.0f);
    engine::Text& text =
        scenes::UILabel("Text", &canvas.transform(), Vector2(0, 0), Vector2(size.x - 16, 56), "",
                        46, Color::White(), scenes::kCentre, scenes::kBold);
    auto& label = canvas.AddComponent<TimerLabel>();
    label.text = &text;
    // The countdown is known now, while its object is built: a timer that starts hidden never
    // runs Start to look for it.
    label.FindCountdown();
    return label;
}

std::string TimerLabel::TextFor(float secondsLeft) {
    // Rounding up keeps the last second visible: 0.2 seconds left is converted as 1, and 0 appears
    // only once the countdown has run out. A negative time counts as 0.
    return CurrencyManager::ConvertTime(static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f))));
}

void TimerLabel::Start() {
    // Another try for a label whose search found nothing while it was built; with `farm` already
    // set it changes nothing.
    FindCountdown();
}

void TimerLabel::FindCountdown() {
    // The walk starts at the parent, so from the label's canvas it passes the bar and then the
    // root of the field or tree. The test on `farm` both keeps a countdown that was given and
    // stops at the nearest one found.
    for (engine::Transform* t = transform().parent(); farm == nullptr && t != nullptr;
         t = t->parent())
        farm = t->gameObject().GetComponent<BaseFarm>();
}

void TimerLabel::LateUpdate(float /*dt*/) {
    if (farm == nullptr || text == nullptr) return;
    // This has to round the same way as TextFor, or the text would lag behind its own number: 79.6
    // and 79.1 both give 80, so nothing is rewritten between them.
    const int seconds = static_cast<int>(std::ceil(std::max(farm->time, 0.0f)));
    // The first pass gets through because `shownSeconds_` starts at -1 and `seconds` is never
    // negative. An emptied text is written again even when the second has not changed.
    if (seconds == shownSeconds_ && !text->text.empty()) return;
    shownSeconds_ = seconds;
    std::string now = TextFor(farm->time);
    if (text->text != now) text->text = std::move(now);
}

// --- timer bar -----------------------------------------------------------------------------------

GameObject& BuildTimerBar(engine::Transform& parent, const Vector3& localPosition, float length,
                          engine::Image*& imageOut, Color back, Color fillColor) {
    GameObject& bar = engine::CreateGameObject("Timer", &parent);
    bar.transform().SetLocalPosition(localPosition);
    AddMesh(bar, {Part(PrimitiveShape::Box, back, {0, 0, 0}, {length + 0.1f, 0.22f, 0.08f})});

    GameObject& fill = engine::CreateGameObject("Fill", &bar.transform());
    // Puts the fill's front face at z -0.08, ahead of the back plate's face at -0.04, so the plate
    // does not cover it. Apply sets the same z again on each call, so a new offset has to go in
    // both places.
    fill.transform().SetLocalPosition({0, 0, -0.05f});
    auto& image = fill.AddComponent<engine::Image>();
    image.type = engine::ImageType::Filled;
    image.fillMethod = engine::FillMethod::Horizontal;
    image.fillOrigin = 0;
    image.color = fillColor;
    image.SetFillAmount(0.0f);
    AddMesh(fill, {Part(PrimitiveShape::Box, fillColor, {0.5f, 0, 0}, {1.0f, 0.16f, 0.06f})});
    auto& follow = fill.AddComponent<TimerBarFill>();
    follow.image = &image;
    follow.fullLength = length;
    // Without this call the fill would keep its unscaled one-unit box until the first LateUpdate.
    follow.Apply();
    imageOut = &image;
    AddTimerLabel(bar, length);
    return bar;
}

void TimerBarFill::LateUpdate(float /*dt*/) {
    Apply();
}

void TimerBarFill::Apply() {
    // A missing image is drawn as an empty bar.
    const float fill = image != nullptr ? image->fillAmount() : 0.0f;
    // The mesh's unit box sits on [0, 1] along x, so scaling x grows it from the left end.
    transform().SetLocalPosition({-fullLength * 0.5f, 0, -0.05f});
    // With a length of 2.4 and a fill of 0.5, the left end sits at -1.2 and the scale is 1.2, so
    // the bar reaches from -1.2 to 0. The small floor keeps the scale of an empty bar above zero,
    // where the transform could no longer be inverted.
    transform().SetLocalScale({std::max(fill * fullLength, 0.0001f), 1, 1});
}

// --- crop field ----------------------------------------------------------------------------------

FieldController& BuildCropField(engine::Transform* parent, const CropFieldSettings& s) {
    // Lives until the function returns, so it is still in place when the controller gets its plots
    // and timer.
    engine::LifecycleHold hold;
    // Zero or negative counts become 1, so a field has at least one plot and the sizes below stay
    // positive for a positive spacing.
    const int columns = std::max(1, s.columns);
    const int rows = std::max(1, s.rows);
    const float width = static_cast<float>(columns) * s.spacing;
    const float depth = static_cast<float>(rows) * s.spacing;

    GameObject& root = engine::CreateGameObject(s.name, parent);
    root.transform().SetPosition(s.position);

    // The field's border of soil, under the plots.
    AddMesh(root,
            {Part(PrimitiveShape::Box, kSoilFurrow, {0, 0.03f, 0},
                  {width + 0.4f, 0.06f, depth + 0.4f})},
            true);

    // Three columns and two rows at 1.6 measure 4.8 by 3.2, which makes this zone 6.8 by 5.2, one
    // unit wider on each side. Centred at height 1 and 2 tall, it stands on the ground.
    auto& zone = root.AddComponent<engine::BoxCollider>();
    zone.isTrigger = true;
    // A step of margin around the plots: the panel opens before the farmer reaches a plot.
    zone.size = {width + 2.0f, 2.0f, depth + 2.0f};
    zone.center = {0, 1.0f, 0};

    auto& field = root.AddComponent<FieldController>();
    field.idProduct = s.idProduct;
    field.isTut = s.isTut;
    field.currentStatus = s.initialState;

    // The remaining 18% is the gap between plots: at a spacing of 1.6 a plot is 1.312 wide, with
    // 0.288 to the next. The plot zones use the same size, so neighbouring zones do not overlap.
    const float plotSize = s.spacing * 0.82f;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Row order: with three columns, row 1 and column 2 give 5. The plot's name, its entry
            // in `plotTutorial` and its place in `ListItemOnField` all follow this index.
            const int index = r * columns + c;
            GameObject& plot =
                engine::CreateGameObject("Plot_" + std::to_string(index), &root.transform());
            // Centres the grid on the root: three columns at 1.6 stand at x -1.6, 0 and 1.6, two
            // rows at z -0.8 and 0.8. Row 0 has the lowest z.
            plot.transform().SetLocalPosition(
                {(static_cast<float>(c) - static_cast<float>(columns - 1) * 0.5f) * s.spacing, 0,
                 (static_cast<float>(r) - static_cast<float>(rows - 1) * 0.5f) * s.spacing});
            AddMesh(plot,
                    {Part(PrimitiveShape::Box, kSoil, {0, 0.08f, 0}, {plotSize, 0.16f, plotSize}),
                     Part(PrimitiveShape::Box, kSoilFurrow, {0, 0.17f, -plotSize * 0.25f},
                          {plotSize * 0.9f, 0.04f, 0.1f}),
                     Part(PrimitiveShape::Box, kSoilFurrow, {0, 0.17f, plotSize * 0.25f},
                          {plotSize * 0.9f, 0.04f, 0.1f})},
                    true);
            auto& plotZone = plot.AddComponent<engine::BoxCollider>();
            plotZone.isTrigger = true;
            plotZone.size = {plotSize, 2.0f, plotSize};
            plotZone.center = {0, 1.0f, 0};

            GameObject& young = engine::CreateGameObject("Young", &plot.transform());
            AddMesh(young,
                    {Part(PrimitiveShape::Cone, kSprout, {-0.2f, 0.3f, 0}, {0.14f, 0.26f, 0.14f}),
                     Part(PrimitiveShape::Cone, kSprout, {0.2f, 0.3f, 0}, {0.14f, 0.26f, 0.14f}),
                     Part(PrimitiveShape::Cone, kLeaf, {0, 0.32f, 0.15f}, {0.14f, 0.3f, 0.14f})});
            young.SetActive(false);

            GameObject& grown = engine::CreateGameObject("Grown", &plot.transform());
            if (s.cropLook != nullptr) {
                // The 0.16 offset is the top of the soil box, whose centre is at 0.08 and whose
                // height is 0.16.
                AddMesh(grown, LookParts(*s.cropLook, plotSize * 0.8f, {0, 0.16f, 0}));
            } else {
                AddMesh(
                    grown,
                    {Part(PrimitiveShape::Cylinder, kLeaf, {0, 0.45f, 0}, {0.1f, 0.6f, 0.1f}),
                     Part(PrimitiveShape::Sphere, kGrain, {0, 0.8f, 0}, {0.25f, 0.35f, 0.25f})});
            }
            grown.SetActive(false);

            auto& item = plot.AddComponent<ItemOnField>();
            // The item can tell the two models apart only by their place here: young first, grown
            // second. Both were switched off above.
            item.objStatus = {&young, &grown};
            item.isTut = index < static_cast<int>(s.plotTutorial.size()) &&
                         s.plotTutorial[static_cast<size_t>(index)];
            item.fieldController = &field;
            field.ListItemOnField.push_back(&item);
        }
    }

    engine::Image* fill = nullptr;
    // The bar stands 0.3 beyond the low-z edge of the plots, at z -1.9 for a depth of 3.2, and is
    // capped at 2.4 so that a wide field does not get an overlong one.
    field.objTimer = &BuildTimerBar(root.transform(), {0, 2.0f, -depth * 0.5f - 0.3f},
                                    std::min(width, 2.4f), fill, kBarBack, kBarFill);
    field.imgTime = fill;
    return field;
}

// --- fruit tree ----------------------------------------------------------------------------------

TreeController& BuildFruitTree(engine::Transform* parent, const FruitTreeSettings& s) {
    engine::LifecycleHold hold;

    GameObject& root = engine::CreateGameObject(s.name, parent);
    root.transform().SetPosition(s.position);

    auto& zone = root.AddComponent<engine::SphereCollider>();
    zone.isTrigger = true;
    zone.radius = s.zoneRadius;
    zone.center = {0, 1.0f, 0};

    GameObject& trunk = engine::CreateGameObject("Trunk", &root.transform());
    AddMesh(trunk, {Part(PrimitiveShape::Cylinder, kTrunk, {0, 0.8f, 0}, {0.35f, 1.6f, 0.35f})},
            true);

    // The crown turns about its base when shaken, so it pivots where it meets the trunk.
    GameObject& crown = engine::CreateGameObject("Crown", &root.transform());
    crown.transform().SetLocalPosition({0, 1.5f, 0});
    AddMesh(crown,
            {Part(PrimitiveShape::Sphere, kLeaf, {0, 0.9f, 0}, {2.0f, 1.7f, 2.0f}),
             Part(PrimitiveShape::Sphere, kLeafDark, {0.55f, 0.6f, 0.3f}, {1.1f, 0.9f, 1.1f}),
             Part(PrimitiveShape::Sphere, kLeafDark, {-0.6f, 0.7f, -0.2f}, {1.0f, 0.9f, 1.0f})});

    // Makes a new part list on each call; the hanging fruit and the drop template built below
    // share it and so look alike.
    auto fruitParts = [&] {
        if (s.fruitLook != nullptr) return LookParts(*s.fruitLook, 0.38f, {0, -0.15f, 0});
        return std::vector<MeshPart>{
            Part(PrimitiveShape::Sphere, kFruitRed, {0, 0, 0}, {0.3f, 0.3f, 0.3f})};
    };

    auto& tree = root.AddComponent<TreeController>();
    tree.idProduct = s.idProduct;
    tree.timeTap = s.timeTap;
    tree.objShake = &crown.transform();

    // Fruit hang on the front half of the crown, where the close view sees them.
    const int count = std::max(0, s.fruitCount);
    for (int i = 0; i < count; ++i) {
        // Places each fruit in the middle of its share of a 140 degree arc: five fruit get -56,
        // -28, 0, 28 and 56 degrees, and a single one hangs at 0.
        const float a = (static_cast<float>(i) + 0.5f) / static_cast<float>(std::max(count, 1));
        const float angle = (-70.0f + 140.0f * a) * engine::math::kDeg2Rad;
        // Even fruit hang at 0.5 and odd ones at 1.0 above the crown's pivot, so neighbours are
        // staggered.
        const float height = 0.5f + 0.5f * static_cast<float>(i % 2);
        GameObject& fruit =
            engine::CreateGameObject("Fruit_" + std::to_string(i), &crown.transform());
        // The minus on the cosine turns angle 0 towards -z, the side where the camera view and the
        // timer bar also stand. As children of the crown, the fruit move with it when it shakes.
        fruit.transform().SetLocalPosition(
            {std::sin(angle) * 0.95f, height, -std::cos(angle) * 0.95f});
        AddMesh(fruit, fruitParts());
        tree.listFruitOnTree.push_back(&fruit);
    }

    if (s.fruitTemplate != nullptr) {
        // A supplied template is used as it is: nothing here moves it, changes it or switches it
        // off.
        tree.prefFruit = s.fruitTemplate;
    } else {
        GameObject& drop = engine::CreateGameObject("FruitDrop", &root.transform());
        AddMesh(drop, fruitParts());
        auto& body = drop.AddComponent<engine::Rigidbody>();
        body.useGravity = true;
        auto& shape = drop.AddComponent<engine::SphereCollider>();
        shape.radius = 0.15f;
        drop.AddComponent<accelerationFruit>();
        // Only a pattern for dropped fruit, so it stays inactive; left active, its body would be
        // subject to gravity.
        drop.SetActive(false);
        tree.prefFruit = &drop;
    }

    GameObject& view = engine::CreateGameObject("CameraView", &root.transform());
    // High and well to the side: the farmer stands in front of the tree, and the view must
    // look past him at the trunk and the fruit.
    view.transform().SetLocalPosition({4.6f, 8.4f, -4.4f});
    auto& cam = view.AddComponent<engine::VirtualCamera>();
    // Above the farm's follow camera while the harvest lasts.
    cam.priority = 50;
    cam.lookAt = &crown.transform();
    // Starts switched off, so that the high priority does not bring in the close view before a
    // harvest.
    view.SetActive(false);
    tree.CameraView = &view;

    engine::Image* fill = nullptr;
    tree.objTimer =
        &BuildTimerBar(root.transform(), {0, 4.2f, -0.8f}, 1.6f, fill, kBarBack, kBarFill);
    tree.imgTimer = fill;
    // Hidden at first, unlike the field's timer. The label inside has already found the tree by
    // now, because the TreeController was added before the bar; keep that order.
    tree.objTimer->SetActive(false);
    return tree;
}

}  // namespace kestra::scenes
