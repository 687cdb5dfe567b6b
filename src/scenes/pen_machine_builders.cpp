/*
 * Assembles the farm's animal pens and machines, the machine window, the popup for buying missing
 * products, and the game manager with its arrow and sign. Each public builder creates a root
 * object, adds the game component to it, then makes the children and stores pointers to them in
 * the component's fields, which is how the component reaches its parts later. Settings flow in by
 * const reference; the built component comes back by reference. The machine window's height
 * formula is shared by its builder and by a small component that refits it while the game runs.
 * Pens may read product icons from DataManager, so it should be filled before they are built.
 */
#include "scenes/pen_machine_builders.h"

#include "scenes/builder_kit.h"

#include <algorithm>
#include <string>

#include "core/data_manager.h"
#include "engine/anim/animator.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "farm/animal_auto_move.h"
#include "farm/item_ui_machine.h"
#include "farm/ui_machine.h"
#include "scenes/field_tree_builders.h"
#include "trade/ui_buy_more_product.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"

namespace kestra::scenes {

using engine::Color;
using engine::GameObject;
using engine::MeshPart;
using engine::PrimitiveShape;
using engine::Vector2;
using engine::Vector3;

using namespace workshop;

namespace {

using namespace palette::buildings;

// The timer above a pen or machine, hidden until it runs.
GameObject& TimerBar(engine::Transform& parent, const Vector3& localPosition, float length,
                     engine::Image*& imageOut) {
    // `imageOut` is a reference to the caller's pointer, so passing a field such as `pen.imgTime`
    // lets the bar's fill image be stored straight into the component.
    GameObject& bar = BuildTimerBar(parent, localPosition, length, imageOut, kBarBack, kBarFill);
    bar.SetActive(false);
    return bar;
}

// Gives an empty name when there is no data manager or the id is outside the list: with 10
// products, 0 to 9 are valid. The size is cast to int so that a negative id is compared as a
// signed number.
std::string ProductIcon(int id) {
    const DataManager* dm = DataManager::instance;
    if (dm == nullptr || id < 0 || id >= static_cast<int>(dm->dataProduct.listProduct.size()))
        return {};
    return dm->dataProduct.listProduct[static_cast<size_t>(id)].icon.name;
}

// --- animals --------------------------------------------------------------------------------

std::vector<MeshPart> HenParts() {
    // Animals are modelled facing +z with their feet at y = 0: the beak is at z 0.4, the tail at
    // -0.32. The beak's 90 degree turn tips the cone from up to forward.
    return {
        Part(PrimitiveShape::Sphere, kWhite, {0, 0.35f, 0}, {0.5f, 0.45f, 0.6f}),
        Part(PrimitiveShape::Sphere, kWhite, {0, 0.68f, 0.22f}, {0.28f, 0.28f, 0.28f}),
        Part(PrimitiveShape::Box, kRed, {0, 0.86f, 0.22f}, {0.05f, 0.1f, 0.14f}),
        Part(PrimitiveShape::Cone, kOrange, {0, 0.68f, 0.4f}, {0.08f, 0.12f, 0.08f}, {90, 0, 0}),
        Part(PrimitiveShape::Box, kWhite, {0, 0.45f, -0.32f}, {0.3f, 0.25f, 0.12f}, {-25, 0, 0}),
        Part(PrimitiveShape::Cylinder, kOrange, {-0.1f, 0.07f, 0}, {0.04f, 0.14f, 0.04f}),
        Part(PrimitiveShape::Cylinder, kOrange, {0.1f, 0.07f, 0}, {0.04f, 0.14f, 0.04f}),
    };
}

// The black patches are 0.02 thick and centred at x 0.36 and -0.36, just outside the body's half
// width of 0.35, so they lie on its sides and are not buried in it.
std::vector<MeshPart> CowParts() {
    std::vector<MeshPart> parts = {
        Part(PrimitiveShape::Box, kWhite, {0, 0.85f, 0}, {0.7f, 0.6f, 1.3f}),
        Part(PrimitiveShape::Box, kBlack, {0.36f, 0.95f, 0.2f}, {0.02f, 0.3f, 0.4f}),
        Part(PrimitiveShape::Box, kBlack, {-0.36f, 0.8f, -0.25f}, {0.02f, 0.25f, 0.35f}),
        Part(PrimitiveShape::Box, kWhite, {0, 1.1f, 0.8f}, {0.45f, 0.45f, 0.45f}),
        Part(PrimitiveShape::Box, kPink, {0, 0.98f, 1.05f}, {0.35f, 0.2f, 0.1f}),
        Part(PrimitiveShape::Cone, kWhite, {-0.18f, 1.42f, 0.8f}, {0.07f, 0.16f, 0.07f}),
        Part(PrimitiveShape::Cone, kWhite, {0.18f, 1.42f, 0.8f}, {0.07f, 0.16f, 0.07f}),
        Part(PrimitiveShape::Sphere, kPink, {0, 0.5f, -0.2f}, {0.25f, 0.15f, 0.25f}),
    };
    // Four legs from y 0 to 0.56; the body starts at 0.55, so they join it without a gap.
    for (float x : {-0.25f, 0.25f})
        for (float z : {-0.45f, 0.45f})
            parts.push_back(
                Part(PrimitiveShape::Box, kWhite, {x, 0.28f, z}, {0.16f, 0.56f, 0.16f}));
    return parts;
}

GameObject& BuildAnimal(engine::Transform& parent, AnimalKind kind, int index,
                        const Vector3& localPosition) {
    GameObject& animal = engine::CreateGameObject(
        std::string(kind == AnimalKind::cow ? "Cow" : "Hen") + std::to_string(index), &parent);
    animal.transform().SetLocalPosition(localPosition);
    // Each index adds 47 degrees, so neighbours face different ways: 0, 47, 94 and so on.
    animal.transform().SetLocalEulerAngles({0, 47.0f * static_cast<float>(index), 0});
    AddMesh(animal, kind == AnimalKind::cow ? CowParts() : HenParts());

    auto& agent = animal.AddComponent<engine::NavMeshAgent>();
    agent.speed = kind == AnimalKind::cow ? 0.9f : 1.2f;
    agent.angularSpeed = 240.0f;
    agent.stoppingDistance = 0.1f;

    // Height of the sleep bubbles, above the highest part of either model: the cow's horns end at
    // 1.5 and the hen's comb at 0.91.
    const float top = kind == AnimalKind::cow ? 1.8f : 1.1f;
    GameObject& fx = engine::CreateGameObject("FxSleep", &animal.transform());
    fx.transform().SetLocalPosition({0.2f, top, 0});
    AddMesh(fx, {
                    Part(PrimitiveShape::Sphere, kSleep, {0, 0, 0}, {0.1f, 0.1f, 0.1f}),
                    Part(PrimitiveShape::Sphere, kSleep, {0.15f, 0.2f, 0}, {0.14f, 0.14f, 0.14f}),
                    Part(PrimitiveShape::Sphere, kSleep, {0.32f, 0.44f, 0}, {0.18f, 0.18f, 0.18f}),
                });
    // Starts hidden; the pointer given to AnimalAutoMove below is how the effect is reached
    // afterwards.
    fx.SetActive(false);

    auto& move = animal.AddComponent<AnimalAutoMove>();
    move.fxSleep = &fx;
    return animal;
}

void BuildFence(engine::Transform& parent, const Vector2& size) {
    GameObject& fence = engine::CreateGameObject("Fence", &parent);
    // `size.y` is the depth along z, not a height. The posts stand on the corners, and the rails
    // run between them at two heights.
    const float hx = size.x * 0.5f;
    const float hz = size.y * 0.5f;
    std::vector<MeshPart> parts;
    for (float x : {-hx, hx})
        for (float z : {-hz, hz})
            parts.push_back(
                Part(PrimitiveShape::Box, kWoodDark, {x, 0.45f, z}, {0.18f, 0.9f, 0.18f}));
    for (float y : {0.35f, 0.7f}) {
        parts.push_back(Part(PrimitiveShape::Box, kWood, {0, y, hz}, {size.x, 0.1f, 0.08f}));
        parts.push_back(Part(PrimitiveShape::Box, kWood, {-hx, y, 0}, {0.08f, 0.1f, size.y}));
        parts.push_back(Part(PrimitiveShape::Box, kWood, {hx, y, 0}, {0.08f, 0.1f, size.y}));
        // The front is open in the middle: the farmer walks in there.
        const float side = (size.x - 2.0f) * 0.5f;
        // Two short rails leave a 2.0 gap in the front. A pen 6 wide gets rails of 2.0 centred at
        // x -2 and 2, open from -1 to 1. At a width of 2 or less nothing is left for them, and the
        // front stays fully open.
        if (side > 0.0f) {
            parts.push_back(
                Part(PrimitiveShape::Box, kWood, {-hx + side * 0.5f, y, -hz}, {side, 0.1f, 0.08f}));
            parts.push_back(
                Part(PrimitiveShape::Box, kWood, {hx - side * 0.5f, y, -hz}, {side, 0.1f, 0.08f}));
        }
    }
    AddMesh(fence, std::move(parts), true);
}

// --- interface --------------------------------------------------------------------------------

// A product picture on its tile, lifted to leave room for a name under it.
engine::Image& ProductTile(engine::Transform& face, const std::string& name, const Vector2& pos,
                           const Color& tile, const Color& tint, float lift) {
    // Tile and picture are siblings under the face, the tile made first. Just the picture is
    // returned, since that is what the row's component changes.
    UIImage(name + "Tile", &face, pos, {180, 210}, tile, "panel_round", kCentre, kNoHit);
    return UIImage(name, &face, pos + Vector2(0, lift), {140, 140}, tint);
}

// The running production's time on a progress pill: the fill at child 0, the time at child 1.
engine::Button& ProgressPill(engine::Transform& face, const Vector2& pos, const Vector2& size) {
    // Creation order sets the child numbers, so the fill has to be made before the time. The label
    // is inset by 24 and 8: a 240 by 68 pill leaves 216 by 60 for the text.
    engine::Button& pill = UIButton("BtnInProduce", &face, pos, size, kBarBack, "bar_track");
    UIFill("Progress", &pill.transform(), kBlue, "bar", kNoHit);
    UILabel("Time", &pill.transform(), {0, 0}, size - Vector2(24, 8), "", 36, kPure, kCentre,
            kBold);
    return pill;
}

// A raised gem button: its price label at child 0, the gem after it.
engine::Button& GemButton(const std::string& name, engine::Transform& parent, const Vector2& pos,
                          const Vector2& size, int fontSize, const std::string& priceName = "Price",
                          engine::Text** priceOut = nullptr) {
    GameObject& obj =
        MakeButton(name, &parent, pos, size, kGemPurple, "", nullptr, {}, kCentre, kRaisedButton);
    // Both parts are sized from the height so that they meet without overlapping. For a 240 by 84
    // button the gem is 67.2 wide; the price then ends at x 39.36, exactly where the gem begins.
    const float gem = size.y * 0.8f;
    engine::Text& price =
        UILabel(priceName, &obj.transform(), {-gem * 0.4f, 0}, {size.x - gem * 1.6f, size.y * 0.8f},
                "1", fontSize, kPure, kCentre, kBold);
    // Optional: callers that need the label itself pass the address of their own pointer.
    if (priceOut != nullptr) *priceOut = &price;
    UIImage("Gem", &obj.transform(), {size.x * 0.5f - gem * 0.7f, 0}, {gem, gem}, kPure, "icon_gem",
            kCentre, kHitIcon);
    return *obj.GetComponent<engine::Button>();
}

ItemUIMachine& BuildMachineRow(engine::Transform& parent, int index, float y, BaseUI& popup) {
    const Vector2 rowSize{900, 250};
    engine::Image& back = UIImage("Row" + std::to_string(index), &parent, {0, y}, rowSize, kCard,
                                  "panel_round", kTop);
    engine::Transform& row = back.transform();
    // The component sits on the row's own object, and the fields set through this function are its
    // links to both faces. Locked and unlocked faces are built for every row and fill the same
    // area, so they would cover each other if shown together.
    auto& item = row.gameObject().AddComponent<ItemUIMachine>();
    item.popupMachine = &popup;
    item.colorEnough = kEnough;
    item.colorNotEnough = kNotEnough;

    // Locked face: a grey well in the card, the product faded behind its lock, the level on a
    // pill.
    GameObject& lock = UIStretch("Lock", &row);
    // Ten units smaller on each side than the row, so a border of the card stays visible round the
    // well.
    UIImage("Back", &lock.transform(), {0, 0}, rowSize - Vector2(20, 20), kRowLocked, "card");
    item.iconProductLock = &ProductTile(lock.transform(), "IconProductLock", {-336, 0}, kTileLocked,
                                        {1, 1, 1, 0.55f}, 6);
    UIImage("LockMark", &lock.transform(), {-276, -36}, {84, 84}, kPure, "icon_lock", kCentre,
            kHitIcon);
    UIImage("InfoPill", &lock.transform(), {90, 0}, {520, 100}, kPanel, "bar", kCentre, kNoHit);
    item.txtInfoUnlock = &UILabel("TxtInfoUnlock", &lock.transform(), {90, 0}, {460, 84}, "", 48,
                                  kTextDark, kCentre, kBold);
    item.objLock = &lock;

    // Unlocked face: the product, its materials as tiles with have/need, the state's controls.
    GameObject& unlock = UIStretch("Unlock", &row);
    engine::Transform& face = unlock.transform();
    item.iconProduct = &ProductTile(face, "IconProduct", {-336, 0}, kPanel, kPure, 22);
    item.txtProduct =
        &UILabel("TxtProduct", &face, {-336, -74}, {164, 44}, "", 32, kTextDark, kCentre, kBold);
    // Cells are 116 wide and 126 apart, which leaves gaps of 10: centres at -168, -42, 84. The
    // last of these ends at x 142, and the buttons begin at 186, so a fourth cell would run into
    // them.
    for (int m = 0; m < kMaxRecipeMaterials; ++m) {
        // The icon and the count stay the tile's first two children.
        engine::Image& cell = UIImage("Material" + std::to_string(m), &face,
                                      {-168.0f + 126.0f * static_cast<float>(m), 0}, {116, 160},
                                      kPanel, "panel_round");
        UIImage("Icon", &cell.transform(), {0, 20}, {88, 88}, kPure);
        UILabel("Count", &cell.transform(), {0, -52}, {104, 40}, "0/0", 30, kTextDark, kCentre,
                kBold);
        // The list order is the cell order from left to right, so index m is the material's place
        // in the row.
        item.listItemMaterial.push_back(&cell.gameObject());
    }

    // Produce, wait and harvest share this spot and size, so they are alternatives: one state's
    // control is to be shown at a time.
    const Vector2 btnPos{306, 0};
    const Vector2 btnSize{240, 110};
    engine::Button& produce =
        RaisedButton("BtnProduce", face, btnPos, btnSize, farmhouse::kLeaf, "Produce", "Label", 44);
    // The last argument repeats the label name given to RaisedButton; rename one and the other has
    // to change too.
    KeyCaption(produce.gameObject(), "btn_produce", "Label");
    item.btnProduce = &produce;

    // The pill covers y 16 to 84 and the gem button below it -86 to -2, so these two fit together
    // while a production runs.
    item.btnInProduce = &ProgressPill(face, {btnPos.x, 50}, {240, 68});

    engine::Button& wait =
        RaisedButton("BtnWait", face, btnPos, btnSize, kGrey, "Waiting", "Label", 44);
    KeyCaption(wait.gameObject(), "btn_waiting", "Label");
    item.btnWait = &wait;

    engine::Button& harvest = RaisedButton("BtnHarvest", face, btnPos, btnSize, farmhouse::kHoney,
                                           "Collect", "Label", 44);
    KeyCaption(harvest.gameObject(), "btn_collect", "Label");
    item.btnHarvest = &harvest;

    item.btnUseGem = &GemButton("BtnUseGem", face, {btnPos.x, -44}, {240, 84}, 40);

    // Placed over the product tile's upper right corner, and made after the tile.
    item.iconComplete = &UIImage("IconComplete", &face, {-262, 88}, {64, 64}, kPure, "icon_tick",
                                 kCentre, kHitIcon);
    item.objUnlock = &unlock;
    return item;
}

// The machine window's rows: the first one's centre below the window's top, and the step.
constexpr float kMachineRowTop = 300.0f;
// The row's height of 250 plus a gap of 10; a change to `rowSize` in BuildMachineRow must be
// matched here.
constexpr float kMachineRowStep = 260.0f;

// Between the middle of the screen and the machine window's top.
constexpr float kMachineWindowGap = 60.0f;

// Room for the title on top, `rows` rows and a margin under them.
float MachineWindowHeight(int rows) {
    // Leaves 50 under the last row for any count. Three rows give 995: the third is centred at 820
    // and ends at 945. Zero counts as one row, so the window keeps a usable height of 475.
    return kMachineRowStep * static_cast<float>(std::max(rows, 1)) + 215.0f;
}

// Fits the machine window to the rows shown: the panel holds a row for the most slots a machine
// may have, and most machines have fewer.
class FitMachineWindow : public engine::Component {
    KESTRA_COMPONENT(FitMachineWindow)
    KESTRA_FIELDS(panel, window, edge)
  public:
    // Filled in by BuildMachinePanel and not owned. Without `panel` or `window` the update does
    // nothing; `edge` may stay null, and then just the window is resized.
    UIMachine* panel = nullptr;
    engine::RectTransform* window = nullptr;
    engine::RectTransform* edge = nullptr;

    // Recounts the rows on every call instead of waiting for a change, so nothing has to report
    // that a row was shown or hidden.
    void LateUpdate(float) override {
        if (panel == nullptr || window == nullptr) return;
        // The number of active rows alone sets the height, not their places. Shown rows must
        // therefore be the first ones in the list; a hidden row between them would leave a hole
        // and push the last one past the bottom.
        int shown = 0;
        for (const ItemUIMachine* row : panel->ListProduce)
            if (row != nullptr && row->gameObject().activeSelf()) ++shown;
        const float height = MachineWindowHeight(shown);
        // Rows hang from the window's top, so changing the height leaves their distance from the
        // title as it was.
        window->sizeDelta.y = height;
        // In the lower half, its top just under the middle: the close-up shows the machine
        // above it.
        const engine::Vector2 at(0, -kMachineWindowGap - height * 0.5f);
        // Moving the centre down by half the height keeps the top edge at -60. With three rows the
        // centre is at -557.5, with one at -297.5.
        window->SetAnchoredPosition(at);
        if (edge != nullptr) {
            // Twenty more than the window and on the same centre, so the frame shows 10 above and
            // 10 below.
            edge->sizeDelta.y = height + 20;
            edge->SetAnchoredPosition(at);
        }
    }
};

}  // namespace

// --- animal pen
// -----------------------------------------------------------------------------------

AnimalController& BuildAnimalPen(engine::Transform* parent, const AnimalPenSettings& s) {
    // Declared first and so destroyed last: the hold covers the creation of all the children and
    // the filling of the component's fields.
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject(s.name, parent);
    root.transform().SetPosition(s.position);

    GameObject& ground = engine::CreateGameObject("Straw", &root.transform());
    AddMesh(ground,
            {Part(PrimitiveShape::Box, kStraw, {0, 0.02f, 0}, {s.size.x, 0.04f, s.size.y}),
             Part(PrimitiveShape::Box, kWood, {s.size.x * 0.3f, 0.2f, s.size.y * 0.4f},
                  {1.4f, 0.3f, 0.5f})},
            true);
    BuildFence(root.transform(), s.size);
    if (s.hut != nullptr) {
        // Behind the animals as the camera looks, clear of the trough and the fence; the pen's
        // icon is the same look.
        GameObject& hut = engine::CreateGameObject("Hut", &root.transform());
        // The back left corner, worked out from the pen's size: a pen of 6 by 5 puts the hut at x
        // -1.7, z 1.45. The trough is on the right side, so the two stay apart.
        hut.transform().SetLocalPosition({-s.size.x * 0.5f + 1.3f, 0, s.size.y * 0.5f - 1.05f});
        AddMesh(hut, LookParts(*s.hut, 1.0f), true);
    }

    GameObject& pos = engine::CreateGameObject("PosProduct", &root.transform());
    // Just above the straw, whose top is at 0.04, so the two surfaces do not coincide.
    pos.transform().SetLocalPosition({0, 0.05f, 0});

    auto& pen = root.AddComponent<AnimalController>();
    pen.nameTarget = s.name;
    pen.idFood = s.idFood;
    pen.foodNeed = s.foodNeed;
    pen.idProduct = s.idProduct;
    pen.status = s.initialState;
    // An icon named in the settings wins; otherwise the product's own is looked up, which gives an
    // empty name if DataManager does not exist yet.
    pen.iconHarvest.name = s.iconHarvest.empty() ? ProductIcon(s.idProduct) : s.iconHarvest;
    pen.posProduct = &pos.transform();
    // Over the front rail, which is on the -z side. The call also fills `pen.imgTime`.
    pen.objTimer = &TimerBar(root.transform(), {0, 3.0f, -s.size.y * 0.5f}, 1.8f, pen.imgTime);

    // A negative count is treated as no animals.
    const int count = std::max(0, s.animalCount);
    for (int i = 0; i < count; ++i) {
        // Spreads the animals over the middle 60 percent of the width and alternates them between
        // two lines. Three in a pen 6 wide stand at x -1.8, 0 and 1.8. A single one takes 0.5, the
        // centre, which also avoids dividing by zero.
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.5f;
        const Vector3 at{(t - 0.5f) * s.size.x * 0.6f, 0, (i % 2 == 0 ? 0.6f : -0.6f)};
        GameObject& animal = BuildAnimal(root.transform(), s.kind, i, at);
        // Inside the fence, a body's width from the rails.
        if (auto* move = animal.GetComponent<AnimalAutoMove>()) {
            move->keepInArea = true;
            // World coordinates, equal to the root's position set above. It is a copy, so moving
            // the pen later would leave the animals roaming round the old place.
            move->areaCentre = s.position;
            // A pen 6 wide gives a half size of 2.3. The lower bound keeps small pens from getting
            // a negative area: a width of 1 would give -0.2 and becomes 0.1.
            move->areaHalfSize = {std::max(s.size.x * 0.5f - 0.7f, 0.1f),
                                  std::max(s.size.y * 0.5f - 0.7f, 0.1f)};
        }
        pen.listAnimal.push_back(&animal);
    }
    // One unit larger than the pen in both directions, so the zone reaches 0.5 beyond the fence on
    // each side.
    pen.collider = &AddTriggerZone(root, {0, 1, 0}, {s.size.x + 1.0f, 2.0f, s.size.y + 1.0f});
    return pen;
}

// --- machine
// --------------------------------------------------------------------------------------

MachineController& BuildMachine(engine::Transform* parent, const MachineSettings& s) {
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject(s.name, parent);
    root.transform().SetPosition(s.position);

    GameObject& body = engine::CreateGameObject("Oven", &root.transform());
    // The building is the machine's look, so its icon shows what the farm does; the counter the
    // products wait on is every machine's own.
    std::vector<MeshPart> parts;
    // Without a look the machine is just its counter, and the rest of the setup is unchanged.
    if (s.look != nullptr) parts = LookParts(*s.look, 1.0f);
    // The counter's top is at y 0.9 and its front at z -1.75. The product anchors and the trigger
    // zone below use these numbers, so they have to move with it.
    parts.push_back(Part(PrimitiveShape::Box, kWood, {0, 0.45f, -1.45f}, {2.4f, 0.9f, 0.6f}));
    AddMesh(body, std::move(parts), true);
    // The building stands in the farmer's way; its zone is in front of the counter.
    auto& solid = body.AddComponent<engine::BoxCollider>();
    solid.center = {0, 1.0f, 0};
    solid.size = {2.4f, 2.0f, 2.0f};

    auto& machine = root.AddComponent<MachineController>();
    machine.anim = &root.AddComponent<engine::Animator>();

    GameObject& smoke = engine::CreateGameObject("FxSmoke", &root.transform());
    smoke.transform().SetLocalPosition({0.7f, 3.4f, 0.4f});
    AddMesh(smoke,
            {
                Part(PrimitiveShape::Sphere, kSmoke, {0, 0, 0}, {0.35f, 0.35f, 0.35f}),
                Part(PrimitiveShape::Sphere, kSmoke, {0.15f, 0.4f, 0}, {0.45f, 0.45f, 0.45f}),
                Part(PrimitiveShape::Sphere, kSmoke, {-0.1f, 0.85f, 0.1f}, {0.55f, 0.55f, 0.55f}),
            });
    // Hidden at first, then handed to the controller through `objFx`.
    smoke.SetActive(false);
    machine.objFx = &smoke;
    machine.objTimer = &TimerBar(root.transform(), {0, 3.0f, -1.2f}, 1.8f, machine.imgTime);

    // One pass fills two lists in step: entry i of `listProduce` belongs to anchor i of
    // `listPosProduct`. Adding to one without the other would put products on the wrong places.
    const size_t n = s.slots.size();
    for (size_t i = 0; i < n; ++i) {
        ListProduce slot;
        slot.idProduct = s.slots[i].idProduct;
        slot.itemMaterials = s.slots[i].materials;
        machine.listProduce.push_back(std::move(slot));
        GameObject& anchor =
            engine::CreateGameObject("PosProduct" + std::to_string(i), &root.transform());
        // Centres the anchors on the counter, 0.7 apart: three slots give -0.7, 0 and 0.7, two
        // give -0.35 and 0.35. With no slots the loop does not run, so `n - 1` is not evaluated at
        // zero.
        const float x = (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * 0.7f;
        anchor.transform().SetLocalPosition({x, 0.92f, -1.45f});
        machine.listPosProduct.push_back(&anchor.transform());
    }
    // Half the zone's depth is subtracted so that its near side stays on the counter's front
    // whatever the size. A depth of 2 is centred at z -2.75 and covers -1.75 to -3.75.
    machine.collider = &AddTriggerZone(root, {0, 1.0f, -1.75f - s.zoneSize.y * 0.5f},
                                       {s.zoneSize.x, 2.0f, s.zoneSize.y});
    return machine;
}

// --- panels
// ---------------------------------------------------------------------------------------

UIMachine& BuildMachinePanel(engine::Canvas& canvas, int rows) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UIMachine", &canvas.transform());
    BaseUI& popup = PopupRoot(root, false, true, true);
    auto& panel = root.AddComponent<UIMachine>();
    panel.popup = &popup;

    // Sized for the full number of rows at first; FitMachineWindow later shrinks it to those in
    // use.
    engine::Transform& window = FramedWindow(root, {960, MachineWindowHeight(rows)});
    panel.txtTitle = &WindowTitle(window, "TxtTitle", "");

    // The button's callback outlives this function, so it captures a pointer to the component by
    // value and not the local reference.
    BaseUI* popupPtr = &popup;
    // The close-up ends with the hide, as it does when a collect closes the panel.
    CloseButton(window, [popupPtr] { popupPtr->HidePopup(true); });

    for (int i = 0; i < rows; ++i) {
        // Measured downwards from the window's top: -300, -560, -820.
        const float y = -kMachineRowTop - kMachineRowStep * static_cast<float>(i);
        panel.ListProduce.push_back(&BuildMachineRow(window, i, y, popup));
    }
    auto& fit = root.AddComponent<FitMachineWindow>();
    fit.panel = &panel;
    fit.window = &RectOf(window.gameObject());
    // The frame is found by its name under the root. If there is none, `fit.edge` stays null and
    // the frame is left out of the resizing.
    if (engine::Transform* edge = root.transform().Find("Edge"))
        fit.edge = &RectOf(edge->gameObject());
    return panel;
}

UIBuyMoreProduct& BuildBuyMorePopup(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UIBuyMoreProduct", &canvas.transform());
    BaseUI& popup = PopupRoot(root, false, true, true);
    auto& buy = root.AddComponent<UIBuyMoreProduct>();
    buy.popup = &popup;

    engine::Transform& window = FramedWindow(root, {760, 700});
    KeyText(WindowTitle(window, "Title", "Not enough!"), "panel_buy_more_title");
    // What is missing: the product on its tile and the amount bought on a pill, on one card.
    const float productY = 60;
    UIImage("ProductCard", &window, {0, productY}, {580, 270}, kCard, "panel_round", kCentre,
            kNoHit);
    UIImage("IconTile", &window, {-130, productY}, {220, 220}, kPanel, "panel_round", kCentre,
            kNoHit);
    // The popup gives the picture its sprite's own size; the scale makes that fill the tile.
    buy.icon = &UIImage("Icon", &window, {-130, productY}, {100, 100}, kPure);
    // Turns the 100 by 100 picture into 170 by 170, inside the 220 tile. A scale is used because
    // it survives a change of the picture's size.
    buy.icon->transform().SetLocalScale({1.7f, 1.7f, 1.0f});
    UIImage("CountPill", &window, {130, productY}, {220, 100}, kPanel, "bar", kCentre, kNoHit);
    buy.txtCountProduct = &UILabel("TxtCountProduct", &window, {130, productY}, {190, 84}, "", 60,
                                   kTextDark, kCentre, kBold);

    // The last argument makes the helper store its price label in `buy.txtCountGem`, so the popup
    // can write the cost there. The two buttons are 290 wide and centred at -165 and 165, which
    // leaves 40 between them.
    buy.btnGem =
        &GemButton("BtnGem", window, {-165, -205}, {290, 124}, 54, "TxtCountGem", &buy.txtCountGem);
    engine::Button& ads = RaisedButton("BtnAds", window, {165, -205}, {290, 124}, farmhouse::kLeaf,
                                       "Free", "Label", 54);
    KeyCaption(ads.gameObject(), "btn_free", "Label");
    buy.btnAds = &ads;

    BaseUI* popupPtr = &popup;
    CloseButton(window, [popupPtr] { popupPtr->HidePopup(true); });
    return buy;
}

// --- game manager
// ---------------------------------------------------------------------------------

GameManager& BuildGameManager(engine::Transform* parent, const GameManagerSettings& s) {
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject("GameManager", parent);
    auto& gm = root.AddComponent<GameManager>();
    // The player and the two look-at targets come from the settings as they are; nothing here
    // creates them.
    gm.player = s.player;
    gm.targetMissionLookat = s.targetMissionLookat;
    gm.targetArrowLookat = s.targetArrowLookat;

    // The arrow and the sign are children of `parent`, not of the manager's object, so moving or
    // hiding that object does not affect them.
    GameObject& arrow = engine::CreateGameObject("Arrow3D", parent);
    // The half turn points the cone down. Its tip is at y 0.05, so the object's position is
    // practically the spot it points at, and the shaft overlaps the cone's base slightly.
    AddMesh(arrow, {Part(PrimitiveShape::Cone, kRed, {0, 0.5f, 0}, {0.6f, 0.9f, 0.6f}, {180, 0, 0}),
                    Part(PrimitiveShape::Cylinder, kRed, {0, 1.3f, 0}, {0.25f, 0.8f, 0.25f})});
    arrow.SetActive(false);
    gm.objArrow = &arrow;

    GameObject& sign = engine::CreateGameObject("UnlockLevel4", parent);
    sign.transform().SetPosition(s.signPosition);
    // The board's front is at z -0.05, and the digit's bars reach from there to -0.07, so they
    // stand out from the wood instead of sharing its surface.
    AddMesh(sign,
            {
                Part(PrimitiveShape::Box, kWoodDark, {0, 0.7f, 0}, {0.15f, 1.4f, 0.15f}),
                Part(PrimitiveShape::Box, kWood, {0, 1.5f, 0}, {1.6f, 0.8f, 0.1f}),
                // A "4" of three bars on the board.
                Part(PrimitiveShape::Box, kWhite, {-0.12f, 1.6f, -0.06f}, {0.08f, 0.4f, 0.02f}),
                Part(PrimitiveShape::Box, kWhite, {0.0f, 1.45f, -0.06f}, {0.32f, 0.08f, 0.02f}),
                Part(PrimitiveShape::Box, kWhite, {0.1f, 1.5f, -0.06f}, {0.08f, 0.6f, 0.02f}),
            },
            true);
    gm.objUnlockLevel4 = &sign;
    return gm;
}

}  // namespace kestra::scenes
