/*
 * Builds the trade side of the farm: the order house, the storage house, the customer template
 * with its manager, and the order, storage and customer panels. The builders share one pattern:
 * take a lifecycle hold, make a root, add the game component to it, then create the children and
 * store pointers to them in the component's fields. Small helpers supply the zone circle, the
 * solid box, the framed window and the repeated rows and cards. Child order, child names and list
 * order matter, because components and caption helpers find parts by them. The order board is also
 * handed to the canvas's UIController when there is one, and the manager builds its own customer
 * template.
 */
#include "scenes/trade_builders.h"

#include <functional>
#include <string>
#include <utility>

#include "core/data_tables.h"
#include "core/ui_controller.h"
#include "engine/anim/animator.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "scenes/builder_kit.h"
#include "trade/customer_controller.h"
#include "trade/customer_manager.h"
#include "trade/item_oder.h"
#include "trade/oder_house.h"
#include "trade/storage_house.h"
#include "trade/ui_customer.h"
#include "trade/ui_oder.h"
#include "trade/ui_storage_house.h"
#include "ui/base_ui.h"
#include "ui/card_row_layout.h"
#include "world/rotate_to_camera.h"

namespace kestra::scenes {

using engine::Color;
using engine::GameObject;
using engine::MeshPart;
using engine::PrimitiveShape;
using engine::Vector2;
using engine::Vector3;
using namespace workshop;

namespace {

using namespace palette::trade;

// Shared by the order cards and the customer panel, so a renamed sprite changes in both places at
// once.
const char* const kGoldIcon = "gold_coin";
const char* const kExpIcon = "exp_star";

// The flat ring on the ground that marks a building's zone.
engine::Transform& GroundCircle(engine::Transform& parent, const Vector3& local, float radius) {
    // The circle's origin stays at the given point and only the mesh part is raised by 0.02, which
    // keeps the disc just above the ground while callers can pass y 0.
    GameObject& circle = Child("Circle", parent, local);
    AddMesh(circle, {Part(PrimitiveShape::Cylinder, kCircle, {0, 0.02f, 0},
                          {radius * 2, 0.03f, radius * 2})});
    // A marker painted on the ground should not darken the ground around it. AddMesh has to run
    // first, since the renderer is fetched from the circle here.
    circle.GetComponent<engine::MeshRenderer>()->castShadow = false;
    return circle.transform();
}

// The solid footprint of a building, so the farmer and the customers walk around it.
void Solid(GameObject& root, const Vector3& center, const Vector3& size) {
    // The collider gets a child of its own, apart from the trigger zone the building builders put
    // on the root. The child sits at the root's origin, so center is measured from the building's
    // foot: a centre height of 1.0 with a height of 2.0 makes a box that stands exactly on the
    // ground.
    GameObject& body = Child("Body", root.transform(), {0, 0, 0});
    auto& box = body.AddComponent<engine::BoxCollider>();
    box.center = center;
    box.size = size;
}

// --- interface --------------------------------------------------------------------------------

// A framed window with its keyed title on a wooden header.
engine::Transform& Window(GameObject& root, const Vector2& size, const std::string& title,
                          const std::string& titleKey) {
    engine::Transform& window = FramedWindow(root, size);
    KeyText(WindowTitle(window, "Title", title), titleKey);
    return window;
}

// A product row on its pale pill: icon at child 0, "have/need" text at child 1.
GameObject& ProductRow(const std::string& name, engine::Transform& parent, const Vector2& pos,
                       const Vector2& size) {
    GameObject& row = UIElement(name, &parent, pos, size);
    // The pill is an image on the row itself and not a child, which is what leaves index 0 free
    // for the icon.
    AddImage(row, kPanel, "bar", kNoHit);
    // The icon is a square as tall as the row, set in by a tenth of that height, and the label
    // takes the rest. For a 360 by 85 row the icon is centred at -129 and ends at -86.5; the label
    // is 258 wide, centred at 42.5, so it starts at -86.5 and ends 8.5 short of the right edge.
    // The row must be wider than 1.2 times its height, or nothing is left for the label.
    UIImage("Icon", &row.transform(), {-size.x * 0.5f + size.y * 0.6f, 0}, {size.y, size.y},
            kWhite);
    UILabel("Count", &row.transform(), {size.y * 0.5f, 0}, {size.x - size.y * 1.2f, size.y}, "0/0",
            40, kTextDark, kCentre, kBold);
    return row;
}

// Makes one card and fills its ItemOder as the parts appear, so the component needs no search for
// them. The component sits on the card's background image, which means that hiding that object
// hides the whole card. The caller hides the card and adds it to the board's list.
ItemOder& BuildOrderCard(engine::Transform& parent, int index, const Vector2& pos, UIOder& board) {
    const Vector2 size{440, 500};
    engine::Image& back =
        UIImage("ItemOder" + std::to_string(index), &parent, pos, size, kCard, "panel_round");
    engine::Transform& card = back.transform();
    auto& item = card.gameObject().AddComponent<ItemOder>();
    item.UIOder = &board;
    item.colorNotEnough = kNotEnough;
    item.colorEnough = kEnough;
    // A raised button once the order can be delivered, a flat bar while it cannot.
    item.spr_enough = "button_round";
    // Set before the claim button is built, because the button takes its first sprite from this
    // field.
    item.spr_notEnough = "bar_wait";

    // "Order 1" in the player's language: the keyed word ends just left of the middle, the
    // card's number starts just right of it.
    KeyText(UILabel("Name", &card, {-96, 210}, {208, 60}, "Order", 40, kTextDark, kCentre,
                    LabelStyle{false, true, engine::TextAnchor::MiddleRight}),
            "order_card");
    // The word's box ends at 8 (-96 + 104) and the number's begins at 16 (108 - 92), so the two
    // aligned texts keep a gap of 8 units whatever the length of the translated word. The index
    // counts from 0, so card 0 shows 1.
    UILabel("Number", &card, {108, 210}, {184, 60}, std::to_string(index + 1), 40, kTextDark,
            kCentre, LabelStyle{false, true, engine::TextAnchor::MiddleLeft});
    // Rows are 95 apart and 85 tall, which leaves 10 units between them: row 0 is centred at 120,
    // row 1 at 25. They are pushed in the same order, so a place in listItemProducts is also the
    // line's place on the card.
    for (int r = 0; r < kMaxOrderLines; ++r) {
        GameObject& row = ProductRow("Product" + std::to_string(r), card,
                                     {0, 120.0f - 95.0f * static_cast<float>(r)}, {360, 85});
        item.listItemProducts.push_back(&row);
    }
    // The reward pill sits clear of the claim button and its shadow under it.
    const float rewardY = -110;
    // The pill covers -142 to -78 and the claim button starts at -160, so 18 units stay free
    // between them. The button ends at -232, and the card at -250 leaves the same 18 units for its
    // shadow.
    UIImage("RewardPill", &card, {0, rewardY}, {400, 64}, kPanel, "bar", kCentre, kNoHit);
    UIImage("Gold", &card, {-170, rewardY}, {56, 56}, kWhite, kGoldIcon, kCentre, kHitIcon);
    item.txtGold = &UILabel("TxtGold", &card, {-80, rewardY}, {130, 56}, "0", 38, kTextDark);
    UIImage("Exp", &card, {40, rewardY}, {56, 56}, kWhite, kExpIcon, kCentre, kHitIcon);
    item.txtExp = &UILabel("TxtExp", &card, {130, rewardY}, {130, 56}, "0", 38, kTextDark);

    engine::Button& claim =
        RaisedButton("BtnClaim", card, {0, -196}, {320, 72}, farmhouse::kLeaf, "OK", "Label", 40);
    // The caption is looked up by the name given to RaisedButton just above, so the two strings
    // have to change together.
    KeyCaption(claim.gameObject(), "btn_ok", "Label");
    // A new card begins with the flat bar and so reads as not deliverable until the sprite is
    // changed.
    claim.GetComponent<engine::Image>()->sprite = item.spr_notEnough;
    item.btnClaim = &claim;

    // The cover sits last so it lies over the card and takes the pointer while it shows.
    engine::Image& cover = UIImage("NextOder", &card, {0, 0}, size, kCover, "panel_round");
    UIImage("Hourglass", &cover.transform(), {0, 60}, {110, 110}, kStraw);
    UILabel("Text", &cover.transform(), {0, -70}, {400, 80}, "", 42, kWhite);
    cover.gameObject().SetActive(false);
    // The cover is stored after being switched off, so a fresh card shows its order and not the
    // waiting state.
    item.objNextOder = &cover.gameObject();
    return item;
}

// The storage grid's row template: background, name, icon, stock, sell button.
GameObject& StorageRowTemplate(engine::Transform& content) {
    // This has to match the cell size of the grid in BuildStoragePanel, 210 by 270, or the cards
    // overlap or drift apart.
    const Vector2 size{210, 270};
    engine::Image& back = UIImage("Item", &content, {0, 0}, size, kPanelEdge, "panel_round");
    engine::Transform& row = back.transform();
    // The frame is 12 units smaller both ways, so the darker background shows as a rim of 6 units.
    // The children's order is fixed: Frame 0, Name 1, Icon 2, Stock 3, BtnSell 4. A shadow sibling
    // drawn before the button would push it to 5, and a new part is best added at the end.
    UIImage("Frame", &row, {0, 0}, size - Vector2(12, 12), kCard, "panel_round");
    UILabel("Name", &row, {0, 105}, {200, 50}, "", 32, kTextDark);
    UIImage("Icon", &row, {0, 20}, {120, 120}, kWhite);
    UILabel("Stock", &row, {60, -45}, {90, 46}, "0", 34, kTextDark);
    // No raised shadow here: the row's parts are found by their place in it.
    engine::Button& sell =
        UIButton("BtnSell", &row, {0, -98}, {176, 60}, farmhouse::kHoney, "button_round");
    KeyText(UILabel("Label", &sell.transform(), {0, 0}, {160, 50}, "Sell", 34, kWhite), "btn_sell");
    return back.gameObject();
}

}  // namespace

// --- buildings --------------------------------------------------------------------------------

OderHouse& BuildOderHouse(engine::Transform* parent, const OderHouseSettings& s) {
    // Declared before everything else, so it is destroyed last: the hold covers the whole wiring
    // and ends only when the component's fields are filled. The other builders rely on the same
    // order, so keep it as the first line.
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject(s.name, parent);
    root.transform().SetPosition(s.position);
    auto& house = root.AddComponent<OderHouse>();

    // With no look given the model stays an empty child, while the solid box, the markers, the
    // circle and the trigger zone are still built.
    GameObject& model = Child("Model", root.transform(), {0, 0, 0});
    // Building looks are in farm units.
    if (s.look != nullptr) AddMesh(model, LookParts(*s.look, 1.0f), true);
    Solid(root, {0, 1.0f, 0}, {3.3f, 2.0f, 1.3f});

    // One marker per card above the stall, each a little board with its tick.
    for (int i = 0; i < s.markers; ++i) {
        // Centres the row of markers on the stall whatever their number: three stand at -0.55, 0
        // and 0.55, two at -0.275 and 0.275. The count is converted to float before the
        // subtraction, so an even count keeps its half step. Each board is 0.48 wide, which leaves
        // 0.07 between neighbours.
        const float x =
            (static_cast<float>(i) - (static_cast<float>(s.markers) - 1) * 0.5f) * 0.55f;
        GameObject& marker = Child("Oder" + std::to_string(i), root.transform(), {x, 3.6f, 0});
        // The pale face reaches forward to z -0.03, while the wider dark board behind it begins at
        // 0 and shows as a rim of 0.03 on each side.
        AddMesh(marker,
                {Part(PrimitiveShape::Box, kMarker, {0, 0, 0}, {0.42f, 0.42f, 0.06f}),
                 Part(PrimitiveShape::Box, kWoodDark, {0, 0, 0.02f}, {0.48f, 0.48f, 0.04f})});
        GameObject& ready = Child("Ready", marker.transform(), {0, 0, -0.05f});
        // Two thin boxes turned against each other, a short one and a long one, form the tick. At
        // z -0.05 and 0.04 deep they end at -0.03, right on the marker's face, so the tick stands
        // in front of it and is not buried.
        AddMesh(ready, {Part(PrimitiveShape::Box, kReady, {-0.06f, -0.03f, 0}, {0.08f, 0.2f, 0.04f},
                             {0, 0, 40}),
                        Part(PrimitiveShape::Box, kReady, {0.06f, 0.03f, 0}, {0.08f, 0.34f, 0.04f},
                             {0, 0, -35})});
        // Switched off separately from its marker, so that showing a marker does not show the tick
        // with it.
        ready.SetActive(false);
        marker.SetActive(false);
        // The place in this list is the marker's number, with the lowest x first.
        house.ItemOder.push_back(&marker);
    }

    // The zone lies in front of the solid box: half its depth of 1.3, a gap of 0.2, then half the
    // zone. With a zone 2 deep the centre is at -1.85 and the zone runs from -2.85 to -0.85. If
    // the depth passed to Solid changes, the 0.65 must follow, or the zone slides into the box or
    // away from it.
    const float zoneZ = -0.65f - s.zoneSize.y * 0.5f - 0.2f;
    // The circle's diameter is the zone's width, and the depth plays no part. In a zone that is
    // not square the ring and the trigger therefore cover different ground.
    house.objCircle = &GroundCircle(root.transform(), {0, 0, zoneZ}, s.zoneSize.x * 0.5f);
    house.posZoom = &Child("PosZoom", root.transform(), {0, 1.5f, 0}).transform();
    AddTriggerZone(root, {0, 1.0f, zoneZ}, {s.zoneSize.x, 2.0f, s.zoneSize.y});
    return house;
}

StorageHouse& BuildStorageHouse(engine::Transform* parent, const StorageHouseSettings& s) {
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject(s.name, parent);
    root.transform().SetPosition(s.position);
    auto& house = root.AddComponent<StorageHouse>();

    GameObject& model = Child("Model", root.transform(), {0, 0, 0});
    if (s.look != nullptr) AddMesh(model, LookParts(*s.look, 1.0f), true);
    Solid(root, {0, 1.5f, 0}, {4.0f, 3.0f, 3.0f});

    // Works as for the order house, with 1.5 as half of this building's depth of 3.0. A zone 2
    // deep is centred at -2.7 and ends at -1.7, 0.2 short of the wall.
    const float zoneZ = -1.5f - s.zoneSize.y * 0.5f - 0.2f;
    house.objCircle = &GroundCircle(root.transform(), {0, 0, zoneZ}, s.zoneSize.x * 0.5f);
    house.posZoom = &Child("PosZoom", root.transform(), {0, 1.5f, 0}).transform();
    AddTriggerZone(root, {0, 1.0f, zoneZ}, {s.zoneSize.x, 2.0f, s.zoneSize.y});
    return house;
}

// --- customers --------------------------------------------------------------------------------

CustomerController& BuildCustomerTemplate(engine::Transform* parent,
                                          const CustomerTemplateSettings& s) {
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject(s.name, parent);
    // A template: only its pooled copies walk.
    root.SetActive(false);
    auto& agent = root.AddComponent<engine::NavMeshAgent>();
    agent.speed = s.speed;
    agent.angularSpeed = 360.0f;
    root.AddComponent<engine::Animator>();
    auto& customer = root.AddComponent<CustomerController>();
    customer.agent = &agent;
    customer.anim = root.GetComponent<engine::Animator>();
    customer.Mat_Random = s.looks;
    customer.colorNotEnough = kNotEnough;
    customer.colorEnough = kEnough;

    // Slot 0: skin, hair and trousers; slot 1: the shirt, drawn anew for every visit.
    GameObject& body = Child("Body", root.transform(), {0, 0, 0});
    // The parts overlap slightly in height so that no gap shows between them: the legs reach 0.8,
    // the torso runs from 0.775 to 1.525 and the head from 1.5 to 2.0. With an empty looks list
    // the shirt falls back to blue, and that test has to come before looks[0] is read, as there is
    // no first element then.
    auto& mesh = AddMesh(
        body, {
                  Part(PrimitiveShape::Box, kTrousers, {-0.15f, 0.4f, 0}, {0.22f, 0.8f, 0.25f}),
                  Part(PrimitiveShape::Box, kTrousers, {0.15f, 0.4f, 0}, {0.22f, 0.8f, 0.25f}),
                  Part(PrimitiveShape::Box, kSkin, {0, 1.75f, 0}, {0.5f, 0.5f, 0.5f}),
                  Part(PrimitiveShape::Box, kHair, {0, 2.02f, 0.03f}, {0.54f, 0.12f, 0.54f}),
                  Part(PrimitiveShape::Box, s.looks.empty() ? kBlue : s.looks[0], {0, 1.15f, 0},
                       {0.65f, 0.75f, 0.35f}),
                  Part(PrimitiveShape::Box, s.looks.empty() ? kBlue : s.looks[0],
                       {-0.42f, 1.15f, 0}, {0.16f, 0.65f, 0.2f}),
                  Part(PrimitiveShape::Box, s.looks.empty() ? kBlue : s.looks[0], {0.42f, 1.15f, 0},
                       {0.16f, 0.65f, 0.2f}),
              });
    customer.meshChar = &mesh;
    // Entry 0 is the skin and entry 1 the shirt, starting with the same colour the shirt parts
    // were just built with.
    customer.materials = {kSkin, s.looks.empty() ? kBlue : s.looks[0]};
    // Runs parallel to the seven parts above. The head (part 2) points to material 0, the torso
    // and both sleeves (parts 4 to 6) to material 1; the trousers and hair carry -1, which is no
    // index into materials. Adding, removing or moving a part needs the same change here, or a new
    // shirt colour lands on the wrong part.
    customer.partSlots = {-1, -1, 0, -1, 1, 1, 1};

    // The head markers: the wish bubble with its rows and the "ready" tick. Each row is a
    // label standing on the farm, facing the camera whichever way the customer walks: a
    // plate turned with the customer showed edge on along the road, and blank.
    GameObject& bubble = Child("ListMaterial", root.transform(), {0, 2.9f, 0});
    for (int r = 0; r < s.bubbleRows; ++r) {
        // Centres the rows on the bubble with row 0 on top: two rows stand at 0.43 and -0.43,
        // three at 0.86, 0 and -0.86.
        const float y =
            ((static_cast<float>(s.bubbleRows) - 1) * 0.5f - static_cast<float>(r)) * 0.86f;
        const Vector2 size(180, 64);
        GameObject& row =
            WorldCanvas("Row" + std::to_string(r), bubble.transform(), {0, y, 0}, size, 80.0f);
        AddImage(row, kWhite, "panel_round", kNoHit);
        // The icon covers -76 to -20 and the count -20 to 80, so they meet without overlapping
        // inside the plate's 180 units. As in ProductRow, the icon is child 0 and the count child
        // 1.
        UIImage("Icon", &row.transform(), Vector2(-48, 0), Vector2(56, 56), kWhite, "", kCentre,
                kIcon);
        UILabel("Count", &row.transform(), Vector2(30, 0), Vector2(100, 56), "0/0", 36, kTextDark,
                kCentre, kBold);
    }
    bubble.SetActive(false);
    customer.objListMaterial = &bubble;

    // Hangs at the same height as the wish bubble, clear of the hair, which ends at 2.08. The two
    // share one spot and both start hidden, so they are meant to show in turn. The tick sits at z
    // -0.1, the front of the flattened ball, so it is not swallowed by it.
    GameObject& ready = Child("NotiComplete", root.transform(), {0, 2.9f, 0});
    AddMesh(ready, {Part(PrimitiveShape::Sphere, kReady, {0, 0, 0}, {0.6f, 0.6f, 0.2f}),
                    Part(PrimitiveShape::Box, kWhite, {-0.07f, -0.04f, -0.1f}, {0.08f, 0.2f, 0.04f},
                         {0, 0, 40}),
                    Part(PrimitiveShape::Box, kWhite, {0.07f, 0.03f, -0.1f}, {0.08f, 0.34f, 0.04f},
                         {0, 0, -35})});
    // Its tick faces the camera too.
    ready.AddComponent<RotateToCamera>();
    ready.SetActive(false);
    customer.objNotiComplete = &ready;

    // The farmer's zone: he talks to a customer by walking up to it.
    AddTriggerZone(root, {0, 1.0f, 0}, {2.2f, 2.0f, 2.2f});
    return customer;
}

// Turns plain positions into child objects whose transforms the manager keeps. The order of both
// vectors is preserved, so entry i of each list matches point i. An empty vector gives an empty
// list, and the customer template is made either way.
CustomerManager& BuildCustomerManager(engine::Transform* parent,
                                      const std::vector<Vector3>& spawnPoints,
                                      const std::vector<Vector3>& waitingSpots) {
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject("CustomerManager", parent);
    auto& manager = root.AddComponent<CustomerManager>();
    for (size_t i = 0; i < spawnPoints.size(); ++i) {
        GameObject& spawn =
            engine::CreateGameObject("PosSpawn" + std::to_string(i), &root.transform());
        spawn.transform().SetPosition(spawnPoints[i]);
        manager.posSpawn.push_back(&spawn.transform());
    }
    for (size_t i = 0; i < waitingSpots.size(); ++i) {
        GameObject& spot =
            engine::CreateGameObject("PosWait" + std::to_string(i), &root.transform());
        spot.transform().SetPosition(waitingSpots[i]);
        AddMesh(spot, {Part(PrimitiveShape::Cylinder, kStraw, {0, 0.02f, 0}, {1.0f, 0.03f, 1.0f})},
                true);
        // The waiting pads lie flat on the ground like the zone circles and cast no shadow for the
        // same reason.
        spot.GetComponent<engine::MeshRenderer>()->castShadow = false;
        manager.ListPosWait.push_back(PosWait{&spot.transform(), nullptr});
    }
    // Built with the default settings and left inactive under the manager. Its builder takes a
    // hold of its own, which ends while this one still lasts, so the manager is complete before
    // the outer hold is released.
    manager.prefCustomer = &BuildCustomerTemplate(&root.transform()).gameObject();
    return manager;
}

// --- panels -----------------------------------------------------------------------------------

UIOder& BuildOrderBoardPanel(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UIOder", &canvas.transform());
    BaseUI& popup = PopupRoot(root, false, true, true);
    auto& board = root.AddComponent<UIOder>();
    board.popup = &popup;
    // The tutorial order: six eggs and a loaf of bread.
    board.FirstOder.nameOder = "oder 0";
    board.FirstOder.ProductNeed = {ItemOderNeed{kProductEgg, 0, 6},
                                   ItemOderNeed{kProductBread, 0, 1}};

    engine::Transform& window = Window(root, {1000, 1700}, "Orders", "panel_orders_title");
    for (int i = 0; i < kMaxOrdersOnBoard; ++i) {
        // Even cards go to the left column and odd ones to the right. The cards are 440 wide, so
        // centres at -235 and 235 leave 30 units between them. The row comes from whole-number
        // division: cards 0 and 1 stand at 440, cards 2 and 3 at -90, again 30 apart for a height
        // of 500.
        const float x = i % 2 == 0 ? -235.0f : 235.0f;
        const float y = 440.0f - 530.0f * static_cast<float>(i / 2);
        ItemOder& card = BuildOrderCard(window, i, {x, y}, board);
        card.gameObject().SetActive(false);
        // Every card is made up front and starts hidden; its place in the list matches the number
        // printed on it, less one.
        board.listItemOder.push_back(&card.gameObject());
    }
    // The handler outlives this function, so it copies a pointer to the popup, which stays on the
    // root object.
    BaseUI* popupPtr = &popup;
    CloseButton(window, [popupPtr] { popupPtr->HidePopup(true); });
    // Through the scene: the controller on this canvas is not awake (and not the instance) yet.
    if (auto* controller = canvas.GetComponent<UIController>()) controller->UIOder = &board;
    return board;
}

// Two popups share one root: the stock list and, inside it, the sell popup. The sell popup is
// created after the list's window and so draws over it, but it keeps its own shown or hidden
// state, which is why the two are tied together at the end.
UIStorageHouse& BuildStoragePanel(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UIStorageHouse", &canvas.transform());
    BaseUI& popup = PopupRoot(root, false, true, true);
    auto& storage = root.AddComponent<UIStorageHouse>();
    storage.popup = &popup;

    engine::Transform& window = Window(root, {1000, 1500}, "Storage", "panel_storage_title");
    GameObject& content = UIElement("Content", &window, {0, -40}, {920, 1300});
    auto& grid = content.AddComponent<CardRowLayout>();
    // Four cells of 210 with three gaps of 18 take 894 of the content's 920 units. A fifth column
    // or a wider cell needs a wider content box.
    grid.cellSize = {210, 270};
    grid.spacing = {18, 18};
    grid.columns = 4;
    storage.tfContent = &content.transform();
    storage.Item = &StorageRowTemplate(content.transform());

    // The sell popup over the list.
    GameObject& sellRoot = UIStretch("PopupSell", &root.transform());
    BaseUI& sellPopup = PopupRoot(sellRoot, false, false, true);
    sellPopup.soundClose = false;
    storage.popupSell = &sellPopup;
    engine::Transform& sell = Window(sellRoot, {800, 760}, "Sell", "panel_sell_title");
    storage.icon = &UIImage("Icon", &sell, {0, 170}, {180, 180}, kWhite);
    storage.txtCount = &UILabel("TxtCount", &sell, {0, 40}, {200, 70}, "1", 56, kTextDark);
    engine::Image& barBack = UIImage("Bar", &sell, {0, -50}, {540, 56}, kCard, "bar");
    engine::Image& fill =
        UIImage("Fill", &barBack.transform(), {0, 0}, {540, 56}, farmhouse::kLeaf, "bar");
    // A filled image is cut off at its fill amount and not resized, so it can have the bar's full
    // size and still show any share of it, without squeezing its rounded ends.
    fill.type = engine::ImageType::Filled;
    fill.fillMethod = engine::FillMethod::Horizontal;
    storage.imgFill = &fill;
    // Created after the fill and beside it, so the text lies over the coloured part and is not cut
    // along with it.
    storage.txtCountFill =
        &UILabel("TxtCountFill", &barBack.transform(), {0, 0}, {300, 46}, "1/1", 36, kTextDark);
    storage.txtPrice = &UILabel("TxtPrice", &sell, {0, -130}, {500, 70}, "", 46, kTextDark);

    // Copied into the handlers below, which run after this function has returned. In
    // BtnChangeCount false is the minus button and true the plus. Both buttons stand at 335 from
    // the middle and begin at 287, 17 units clear of the bar's end at 270.
    UIStorageHouse* s = &storage;
    RaisedButton("BtnMinus", sell, {-335, -50}, {96, 96}, farmhouse::kHoney, "-", "Label", 60,
                 [s] { s->BtnChangeCount(false); });
    RaisedButton("BtnPlus", sell, {335, -50}, {96, 96}, farmhouse::kHoney, "+", "Label", 60,
                 [s] { s->BtnChangeCount(true); });
    engine::Button& max = RaisedButton("BtnMax", sell, {-160, -255}, {270, 110}, kBlue, "Max",
                                       "Label", 46, [s] { s->BtnMax(); });
    KeyCaption(max.gameObject(), "btn_max", "Label");
    engine::Button& sellBtn =
        RaisedButton("BtnSell", sell, {160, -255}, {270, 110}, farmhouse::kLeaf, "Sell", "Label",
                     46, [s] { s->Sell(); });
    KeyCaption(sellBtn.gameObject(), "btn_sell", "Label");
    BaseUI* sellPtr = &sellPopup;
    // Closes only the sell popup; the list behind it stays open.
    CloseButton(sell, [sellPtr] { sellPtr->HidePopup(true); });

    BaseUI* popupPtr = &popup;
    // Hiding the list hides the sell popup as well. Otherwise it would keep its shown state and be
    // there again when the list next opens.
    popup.eventHide.push_back([sellPtr] { sellPtr->HidePopup(false); });
    CloseButton(window, [popupPtr] { popupPtr->HidePopup(true); });
    return storage;
}

// Fills the panel's fields with the texts, product rows and both answer buttons. Neither button
// gets a click handler here; the panel receives them as pointers.
UICustomer& BuildCustomerPanel(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UICustomer", &canvas.transform());
    BaseUI& popup = PopupRoot(root, false, true, true);
    auto& panel = root.AddComponent<UICustomer>();
    panel.popup = &popup;
    panel.colorNotEnough = kNotEnough;
    panel.colorEnough = kEnough;

    // A speech box in the lower part of the screen, under the customer's close-up: a wooden rim
    // round a cream face, the customer's name on a tag over its top edge, what they want on the
    // left, what they pay on the right and the two answers under them.
    GameObject& edge = UIPanel("Edge", &root.transform(), {0, -560}, {1000, 660}, kPanelEdge);
    engine::Transform& window =
        UIImage("Box", &edge.transform(), {0, 0}, {972, 632}, kPanel, "panel_round").transform();
    UIPanel("NameTag", &window, {-215, 6}, {470, 100}, farmhouse::kHoney, kTop, false, 6);
    // A sibling of the tag and not its child, so it repeats the tag's position and anchor; move
    // both together. It comes after the tag to be drawn over it, and is 20 units narrower at each
    // end.
    panel.txtName = &UILabel("TxtName", &window, {-215, 6}, {430, 84}, "", 50, kWhite, kTop, kBold);

    UIImage("WantCard", &window, {-236, 34}, {440, 340}, kCard, "card", kCentre, kNoHit);
    KeyText(UILabel("Want", &window, {-236, 170}, {400, 54}, "", 36, kTextDark), "label_want");
    // Rows are 90 apart and 84 tall: the first is centred at 96, the second at 6, and a third
    // would end at -126, still above the card's lower edge at -136.
    for (int r = 0; r < kMaxOrderLines; ++r) {
        GameObject& row = ProductRow("Product" + std::to_string(r), window,
                                     {-236, 96.0f - 90.0f * static_cast<float>(r)}, {360, 84});
        // Hidden from the start, so a line the customer does not need never shows its placeholder
        // 0/0.
        row.SetActive(false);
        panel.listProduct.push_back(&row);
    }

    UIImage("RewardCard", &window, {236, 34}, {440, 340}, kCard, "card", kCentre, kNoHit);
    KeyText(UILabel("Reward", &window, {236, 170}, {400, 54}, "Reward", 36, kTextDark),
            "label_reward");
    // The coin and experience pills copy the size and heights of the first two product rows, 96
    // and 6, so both sides of the box line up. A change to the row spacing has to be repeated
    // here.
    UIImage("CoinPill", &window, {236, 96}, {360, 84}, kPanel, "bar", kCentre, kNoHit);
    UIImage("Coin", &window, {120, 96}, {70, 70}, kWhite, kGoldIcon, kCentre, kHitIcon);
    panel.txtCoin =
        &UILabel("TxtCoin", &window, {266, 96}, {200, 76}, "0", 48, kTextDark, kCentre, kBold);
    UIImage("ExpPill", &window, {236, 6}, {360, 84}, kPanel, "bar", kCentre, kNoHit);
    UIImage("Exp", &window, {120, 6}, {70, 70}, kWhite, kExpIcon, kCentre, kHitIcon);
    panel.txtExp =
        &UILabel("TxtExp", &window, {266, 6}, {200, 76}, "0", 48, kTextDark, kCentre, kBold);

    // The caption stays the button's first child: the panel writes "sell" or "wait" into it, in
    // the player's language.
    panel.btnSell = &RaisedButton("BtnSell", window, {236, -226}, {420, 124}, farmhouse::kLeaf,
                                  LocalizationManager::Phrase("btn_sell"), "Caption", 52);
    engine::Button& refuse = RaisedButton("BtnRefuse", window, {-236, -226}, {420, 124},
                                          farmhouse::kBerry, "X", "Caption", 52);
    // This caption always says the same thing, so it can be tied to one key, unlike the sell
    // button's, which the panel rewrites.
    KeyCaption(refuse.gameObject(), "btn_refuse", "Caption");
    panel.btnRefuse = &refuse;
    return panel;
}

}  // namespace kestra::scenes
