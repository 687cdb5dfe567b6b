#include "scenes/farm_layout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/data_tables.h"
#include "decor/main_house.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "farm/animal_controller.h"
#include "farm/field_controller.h"
#include "farm/machine_controller.h"
#include "farm/tree_controller.h"
#include "scenes/builder_kit.h"
#include "scenes/field_tree_builders.h"
#include "scenes/hud_builders.h"
#include "scenes/pen_machine_builders.h"
#include "scenes/trade_builders.h"
#include "scenes/world_builders.h"
#include "trade/oder_house.h"
#include "trade/storage_house.h"
#include "ui/chest_on_map.h"
#include "world/unlock_item.h"

namespace kestra::scenes {

using engine::Color;
using engine::GameObject;
using engine::MeshPart;
using engine::PrimitiveShape;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

using namespace scenes::palette::ground;

// The rows of the farm the buildings and the pond keep to, bottom (near the start) to top; the
// working objects stand where data/farm.json puts them, in the same rows.
constexpr float kRowStart = -31.0f;
constexpr float kRowTrade = -19.0f;
constexpr float kRoadZ = -10.5f;
constexpr float kRowTop = 35.0f;
// Columns: two on each side of the middle road.
constexpr float kFarLeft = -21.0f;
constexpr float kLeft = -9.0f;
constexpr float kFarRight = 21.0f;

GameObject& Child(const std::string& name, Transform& parent, const Vector3& local) {
    GameObject& obj = engine::CreateGameObject(name, &parent);
    obj.transform().SetLocalPosition(local);
    return obj;
}

engine::BoxCollider& SolidBox(GameObject& obj, const Vector3& center, const Vector3& size) {
    auto& box = obj.AddComponent<engine::BoxCollider>();
    box.isTrigger = false;
    box.center = center;
    box.size = size;
    return box;
}

Vector3 At(const LookVec3& p) {
    return Vector3(p.x, p.y, p.z);
}

const ModelLook* LookOfProduct(const GameData& data, int id) {
    return data.FindLook(data.dataProduct.listProduct.at(static_cast<size_t>(id)).obj.name);
}

// The plot that sells `working`: the working object stays hidden until the plot is bought.
UnlockItem& PlotFor(Transform& parent, const FarmPlot& plot, TypeUnlock type, GameObject& working,
                    const Vector3& position, Vector2 size, bool isTut = false) {
    working.SetActive(false);
    PlotSettings s;
    s.name = plot.name;
    s.position = position;
    s.typeUnlock = type;
    s.price = plot.price;
    s.levelUnlock = plot.levelUnlock;
    s.isTut = isTut;
    s.objUnlock = &working;
    s.size = size;
    return BuildUnlockPlot(&parent, s);
}

// --- ground, roads, fences ------------------------------------------------------------------

void BuildGround(Transform& farm) {
    GameObject& ground = Child("Ground", farm, {0, 0, 0});
    std::vector<MeshPart> parts = {
        Part(PrimitiveShape::Box, kGrass, {0, -0.1f, 0},
             {kFarmHalfWidth * 2 + 8, 0.2f, kFarmHalfDepth * 2 + 8}),
    };
    // Darker patches break up the lawn so the eye reads distance.
    const Vector3 kPatches[] = {{-15, 0, -25}, {15, 0, 5}, {-15, 0, 17}, {15, 0, 29}, {-26, 0, 0}};
    for (const Vector3& p : kPatches)
        parts.push_back(
            Part(PrimitiveShape::Cylinder, kGrassDark, {p.x, 0.005f, p.z}, {7.0f, 0.01f, 5.0f}));
    AddMesh(ground, std::move(parts), true);
    // Customers find their way over the whole lawn; buildings cut themselves out as obstacles.
    auto& surface = ground.AddComponent<engine::NavSurface>();
    surface.center = Vector3(0, 0, 0);
    surface.size = Vector2(kFarmHalfWidth * 2, kFarmHalfDepth * 2);
}

void BuildRoads(Transform& farm) {
    GameObject& roads = Child("Roads", farm, {0, 0, 0});
    std::vector<MeshPart> parts = {
        // The middle road from the gate to the main house.
        Part(PrimitiveShape::Box, kDirt, {0, 0.01f, -6.0f}, {3.5f, 0.02f, 76.0f}),
        // The customers' road across the farm.
        Part(PrimitiveShape::Box, kDirt, {0, 0.011f, kRoadZ}, {58.0f, 0.02f, 3.0f}),
        // Side lanes between the rows.
        Part(PrimitiveShape::Box, kDirt, {0, 0.011f, 5.0f}, {50.0f, 0.02f, 1.6f}),
        Part(PrimitiveShape::Box, kDirt, {0, 0.011f, 17.0f}, {50.0f, 0.02f, 1.6f}),
        Part(PrimitiveShape::Box, kDirt, {0, 0.011f, 29.0f}, {50.0f, 0.02f, 1.6f}),
    };
    AddMesh(roads, std::move(parts), true);
    roads.GetComponent<engine::MeshRenderer>()->castShadow = false;
}

// The fence round the farm, solid so nobody walks off the edge; a gap at the bottom is the gate.
void BuildBoundaryFence(Transform& farm) {
    GameObject& fence = Child("FarmFence", farm, {0, 0, 0});
    std::vector<MeshPart> parts;
    const float w = kFarmHalfWidth;
    const float d = kFarmHalfDepth;
    auto rail = [&](Vector3 a, Vector3 b) {
        const Vector3 mid = (a + b) * 0.5f;
        const Vector3 len = b - a;
        const Vector3 scale(std::abs(len.x) + 0.1f, 0.12f, std::abs(len.z) + 0.1f);
        parts.push_back(Part(PrimitiveShape::Box, kFenceWood, {mid.x, 0.45f, mid.z}, scale));
        parts.push_back(Part(PrimitiveShape::Box, kFenceWood, {mid.x, 0.85f, mid.z}, scale));
    };
    auto posts = [&](Vector3 a, Vector3 b) {
        const float length = glm::length(b - a);
        const int n = static_cast<int>(length / 3.0f);
        for (int i = 0; i <= n; ++i) {
            const Vector3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(n));
            parts.push_back(
                Part(PrimitiveShape::Box, kFencePost, {p.x, 0.55f, p.z}, {0.22f, 1.1f, 0.22f}));
        }
    };
    const Vector3 sw(-w, 0, -d), se(w, 0, -d), nw(-w, 0, d), ne(w, 0, d);
    const Vector3 gateL(-3, 0, -d), gateR(3, 0, -d);
    for (auto [a, b] : {std::pair{nw, ne}, std::pair{sw, nw}, std::pair{se, ne},
                        std::pair{sw, gateL}, std::pair{gateR, se}}) {
        rail(a, b);
        posts(a, b);
    }
    AddMesh(fence, std::move(parts), true);
    SolidBox(fence, {0, 1, d}, {2 * w, 2, 0.4f});
    SolidBox(fence, {-w, 1, 0}, {0.4f, 2, 2 * d});
    SolidBox(fence, {w, 1, 0}, {0.4f, 2, 2 * d});
    SolidBox(fence, {(-w - 3) * 0.5f, 1, -d}, {w - 3, 2, 0.4f});
    SolidBox(fence, {(w + 3) * 0.5f, 1, -d}, {w - 3, 2, 0.4f});
    // The gate itself stays shut to the farmer: only customers come and go, from the spawns.
    SolidBox(fence, {0, 1, -d - 0.2f}, {6, 2, 0.4f});
}

// --- decoration -----------------------------------------------------------------------------

void ShadeTree(std::vector<MeshPart>& parts, Vector3 at, float size) {
    parts.push_back(Part(PrimitiveShape::Cylinder, kTrunk, {at.x, 0.6f * size, at.z},
                         {0.35f * size, 1.2f * size, 0.35f * size}));
    parts.push_back(Part(PrimitiveShape::Cone, kLeaf, {at.x, 1.7f * size, at.z},
                         {1.8f * size, 1.6f * size, 1.8f * size}));
    parts.push_back(Part(PrimitiveShape::Cone, kLeafLight, {at.x, 2.5f * size, at.z},
                         {1.3f * size, 1.3f * size, 1.3f * size}));
}

// Trees, bushes, rocks and flowers along the edges and in the gaps between rows: never on a
// road, never between the camera and a working object (the camera looks up the screen, so
// anything tall keeps to the sides or the very top).
void BuildDecoration(Transform& farm) {
    GameObject& decor = Child("Decoration", farm, {0, 0, 0});
    std::vector<MeshPart> parts;
    // Shade trees outside the side fences and along the top.
    for (float z = -40.0f; z <= 40.0f; z += 8.0f) {
        ShadeTree(parts, {-kFarmHalfWidth - 2.5f, 0, z}, 1.3f);
        ShadeTree(parts, {kFarmHalfWidth + 2.5f, 0, z + 4.0f}, 1.2f);
    }
    for (float x = -26.0f; x <= 26.0f; x += 7.0f)
        ShadeTree(parts, {x, 0, kFarmHalfDepth + 3}, 1.4f);
    // Bushes by the gate and the corners.
    const Vector3 kBushes[] = {{-5, 0, -42}, {5, 0, -42}, {-27, 0, -42}, {27, 0, -42},
                               {-27, 0, 42}, {27, 0, 42}, {-4, 0, 40},   {4, 0, 40}};
    for (const Vector3& b : kBushes) {
        parts.push_back(Part(PrimitiveShape::Sphere, kLeaf, {b.x, 0.5f, b.z}, {1.6f, 1.0f, 1.4f}));
        parts.push_back(
            Part(PrimitiveShape::Sphere, kLeafLight, {b.x + 0.5f, 0.7f, b.z}, {1.0f, 0.8f, 1.0f}));
    }
    // Rocks in the gaps beside the roads.
    const Vector3 kRocks[] = {{-15, 0, -38},  {15, 0, -40},   {-27, 0, -14}, {27, 0, -7},
                              {-15, 0, 5.5f}, {15, 0, 17.5f}, {-27, 0, 29}};
    for (const Vector3& r : kRocks)
        parts.push_back(
            Part(PrimitiveShape::Sphere, kRock, {r.x, 0.25f, r.z}, {1.1f, 0.5f, 0.8f}, {0, 30, 0}));
    // Flower strips along the middle road.
    for (float z = -40.0f; z <= 28.0f; z += 6.0f) {
        for (float x : {-2.6f, 2.6f}) {
            parts.push_back(Part(PrimitiveShape::Sphere,
                                 (static_cast<int>(z) / 6) % 2 == 0 ? kFlowerRed : kFlowerYellow,
                                 {x, 0.18f, z}, {0.35f, 0.3f, 0.35f}));
        }
    }
    AddMesh(decor, std::move(parts), true);

    // A pond in the free top-right corner.
    GameObject& pond = Child("Pond", farm, {kFarRight, 0, kRowTop});
    AddMesh(pond,
            {Part(PrimitiveShape::Cylinder, kRock, {0, 0.03f, 0}, {7.4f, 0.06f, 5.4f}),
             Part(PrimitiveShape::Cylinder, kWater, {0, 0.05f, 0}, {6.6f, 0.06f, 4.6f})},
            true);
    SolidBox(pond, {0, 0.5f, 0}, {6.6f, 1.0f, 4.6f});
}

// --- working objects ------------------------------------------------------------------------

FieldController& Field(Transform& farm, const GameData& data, const FarmField& f) {
    CropFieldSettings s;
    s.name = f.name;
    s.position = At(f.position);
    s.idProduct = f.idProduct;
    s.isTut = f.tutorial;
    // The tutorial field starts ripe: the very first deed is a harvest.
    s.initialState = f.tutorial ? StatusField::havest : StatusField::free;
    if (f.tutorial) s.plotTutorial.assign(6, true);
    s.cropLook = LookOfProduct(data, f.idProduct);
    FieldController& field = BuildCropField(&farm, s);
    PlotFor(farm, f.plot, TypeUnlock::Field, field.gameObject(), s.position, {6.0f, 4.6f},
            f.tutorial);
    return field;
}

void BuildFields(Transform& farm, const GameData& data, FarmObjects& out) {
    for (const FarmField& f : data.farm.fields) {
        FieldController& field = Field(farm, data, f);
        if (f.tutorial) {
            // Missions 0 and 1: sow and harvest the tutorial field.
            out.targetMissionLookat[0] = out.targetMissionLookat[1] = &field.transform();
            out.targetArrowLookat[0] = out.targetArrowLookat[1] = &field.transform();
        }
    }
}

void BuildTrees(Transform& farm, const GameData& data) {
    for (const FarmTree& t : data.farm.trees) {
        FruitTreeSettings s;
        s.name = t.name;
        s.position = At(t.position);
        s.idProduct = t.idProduct;
        s.fruitCount = t.fruitCount;
        s.fruitLook = LookOfProduct(data, t.idProduct);
        TreeController& tree = BuildFruitTree(&farm, s);
        PlotFor(farm, t.plot, TypeUnlock::Tree, tree.gameObject(), s.position, {5.0f, 5.0f});
    }
}

void BuildPens(Transform& farm, const GameData& data, FarmObjects& out) {
    for (const FarmPen& p : data.farm.pens) {
        AnimalPenSettings s;
        s.name = p.name;
        s.position = At(p.position);
        s.idFood = p.idFood;
        s.foodNeed = p.foodNeed;
        s.idProduct = p.idProduct;
        s.kind = p.animal == FarmAnimal::cow ? AnimalKind::cow : AnimalKind::hen;
        s.animalCount = p.animalCount;
        s.hut = data.FindLook(p.look);
        AnimalController& pen = BuildAnimalPen(&farm, s);
        UnlockItem& plot =
            PlotFor(farm, p.plot, TypeUnlock::Animal, pen.gameObject(), s.position, {7.6f, 7.6f});
        if (p.plot.name == kPlotHenHouse) {
            // Mission 2 buys the plot, mission 3 collects at the pen.
            out.targetMissionLookat[2] = out.targetArrowLookat[2] = &plot.transform();
            out.targetMissionLookat[3] = out.targetArrowLookat[3] = &pen.transform();
        }
    }
}

void BuildMachines(Transform& farm, const GameData& data, FarmObjects& out) {
    for (const FarmMachine& m : data.farm.machines) {
        MachineSettings s;
        s.name = m.name;
        s.position = At(m.position);
        s.look = data.FindLook(m.look);
        s.slots.clear();
        for (const FarmRecipe& recipe : m.recipes) {
            MachineSlotSettings slot;
            slot.idProduct = recipe.idProduct;
            for (const FarmMaterial& material : recipe.materials)
                slot.materials.push_back(ItemMaterial{material.idProduct, material.count});
            s.slots.push_back(std::move(slot));
        }
        MachineController& machine = BuildMachine(&farm, s);
        // The plot covers the oven and the counter zone in front of it.
        UnlockItem& plot = PlotFor(farm, m.plot, TypeUnlock::Factory, machine.gameObject(),
                                   s.position + Vector3(0, 0, -1.5f), {5.0f, 7.0f});
        if (m.plot.name == kPlotBakery) {
            // Mission 4 buys the bakery, mission 5 collects its bread.
            out.targetMissionLookat[4] = out.targetArrowLookat[4] = &plot.transform();
            out.targetMissionLookat[5] = out.targetArrowLookat[5] = &machine.transform();
        }
    }
}

void BuildTrade(Transform& farm, const GameData& data, FarmObjects& out) {
    OderHouseSettings oder;
    oder.name = kOderHouseName;
    oder.position = Vector3(kLeft, 0, kRowTrade);
    oder.look = data.FindLook(kLookOrderHouse);
    OderHouse& house = BuildOderHouse(&farm, oder);
    out.targetMissionLookat[6] = out.targetArrowLookat[6] = &house.transform();

    StorageHouseSettings storage;
    storage.name = kStorageHouseName;
    storage.position = Vector3(kFarLeft, 0, kRowTrade);
    storage.look = data.FindLook(kLookStorageHouse);
    BuildStorageHouse(&farm, storage);

    // The loader makes sure the chest's look is there.
    BuildChest(&farm, Vector3(kFarLeft, 0, kRowStart - 2.0f), *data.FindLook(kLookChest));

    // Waiting spots along the customers' road; the tutorial customer takes the fifth.
    for (float x : {-7.5f, -4.5f, -1.5f, 1.5f, 4.5f, 7.5f})
        out.customerSpots.push_back(Vector3(x, 0, kRoadZ));
    // They come in from both ends of the road.
    out.customerSpawns = {Vector3(-kFarmHalfWidth + 1.5f, 0, kRoadZ),
                          Vector3(kFarmHalfWidth - 1.5f, 0, kRoadZ)};
    out.signPosition = Vector3(10.5f, 0, kRoadZ - 2.5f);
}

// The farmhouse at the top of the middle road: the last tutorial stop and the way to the decor
// room. Nothing stands behind it, so it may be the tallest thing on the farm.
void BuildMainHouse(Transform& farm, const GameData& data, FarmObjects& out) {
    engine::LifecycleHold hold;
    GameObject& root = Child(kMainHouseName, farm, {0, 0, kRowTop + 1.0f});
    GameObject& model = Child("Model", root.transform(), {0, 0, 0});
    // The same look gives the house's icon; the loader makes sure there is one.
    AddMesh(model, LookParts(*data.FindLook(kLookMainHouse), 7.0f), true);
    SolidBox(root, {0, 2, 0}, {8, 4, 5});
    // The door step: walking onto it finishes the last mission and leads to the decor room.
    AddTriggerZone(root, {0, 1, -4.0f}, {4.0f, 2.0f, 3.0f});
    GameObject& circle = Child("Circle", root.transform(), {0, 0, -4.0f});
    AddMesh(circle, {Part(PrimitiveShape::Cylinder, kCircle, {0, 0.02f, 0}, {3.6f, 0.03f, 3.6f})});
    circle.GetComponent<engine::MeshRenderer>()->castShadow = false;
    auto& house = root.AddComponent<MainHouse>();
    house.objCircle = &circle;
    out.targetMissionLookat[8] = out.targetArrowLookat[8] = &root.transform();
}

}  // namespace

FarmObjects BuildFarmLayout(Transform* parent, const GameData& data) {
    engine::LifecycleHold hold;
    FarmObjects out;
    out.targetMissionLookat.assign(kMissionCount, nullptr);
    out.targetArrowLookat.assign(kMissionCount, nullptr);
    GameObject& root = engine::CreateGameObject("Farm", parent);
    out.root = &root;
    Transform& farm = root.transform();

    BuildGround(farm);
    BuildRoads(farm);
    BuildBoundaryFence(farm);
    BuildDecoration(farm);
    BuildFields(farm, data, out);
    BuildTrees(farm, data);
    BuildPens(farm, data, out);
    BuildMachines(farm, data, out);
    BuildTrade(farm, data, out);
    BuildMainHouse(farm, data, out);
    // On the middle road just below the tutorial field's row, facing the farm.
    out.farmerStart = Vector3(0, 0, kRowStart - 4.0f);
    return out;
}

std::vector<std::string> FarmObjectNames(const GameData& data) {
    const FarmContent& farm = data.farm;
    // Plots (save keys of the unlock state) in the order they open: by level, then by price.
    std::vector<const FarmPlot*> plots;
    for (const FarmField& f : farm.fields)
        plots.push_back(&f.plot);
    for (const FarmTree& t : farm.trees)
        plots.push_back(&t.plot);
    for (const FarmPen& p : farm.pens)
        plots.push_back(&p.plot);
    for (const FarmMachine& m : farm.machines)
        plots.push_back(&m.plot);
    std::stable_sort(plots.begin(), plots.end(), [](const FarmPlot* a, const FarmPlot* b) {
        return a->levelUnlock != b->levelUnlock ? a->levelUnlock < b->levelUnlock
                                                : a->price < b->price;
    });
    std::vector<std::string> names;
    for (const FarmPlot* plot : plots)
        names.push_back(plot->name);
    // Working objects behind them, in the order the farm builds them.
    for (const FarmField& f : farm.fields)
        names.push_back(f.name);
    for (const FarmTree& t : farm.trees)
        names.push_back(t.name);
    for (const FarmPen& p : farm.pens)
        names.push_back(p.name);
    for (const FarmMachine& m : farm.machines)
        names.push_back(m.name);
    // Buildings.
    for (const char* building : {kOderHouseName, kStorageHouseName, kMainHouseName, kChestName})
        names.push_back(building);
    return names;
}

}  // namespace kestra::scenes
