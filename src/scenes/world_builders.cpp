#include "scenes/world_builders.h"

#include "scenes/builder_kit.h"

#include <cmath>
#include <utility>

#include "core/player_pref_save.h"
#include "engine/anim/animator.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"
#include "world/camera_overview.h"
#include "world/joystick.h"
#include "world/player_controller.h"
#include "world/rotate_to_camera.h"
#include "world/ui_action.h"
#include "world/ui_tree.h"

namespace kestra::scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshPart;
using engine::MeshRenderer;
using engine::PrimitiveShape;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

using namespace palette::farmer;

// Counts and world labels keep the font size they are given.
constexpr LabelStyle kFixedBold{true, false};

// Where each of the eleven buttons sits: the deed in the middle, gems on the left,
// advertisements on the right, so a set shown together never overlaps.
enum class Slot { Main, Gem, Ads };

struct ButtonLook {
    const char* name;
    const char* icon;
    Slot slot;
    // Its count (child 2) is a price in gems.
    bool paysGems = false;
};

constexpr ButtonLook kButtons[UIAction::kButtonCount] = {
    {"BtnSeed", "icon_seed", Slot::Main},
    {"BtnWater", "icon_water", Slot::Main, true},
    {"BtnHarvest", "icon_sickle", Slot::Main},
    {"BtnAnimalEat", "icon_feed", Slot::Main},
    {"BtnAnimalHarvest", "icon_collect", Slot::Main},
    {"BtnReduceTimeAnimalGem", "icon_gem", Slot::Gem, true},
    {"BtnHarvestTree", "icon_tree", Slot::Main},
    {"BtnHarvestAds", "icon_ads", Slot::Ads},
    {"BtnReduceTimeAnimalAds", "icon_ads", Slot::Ads},
    {"BtnReduceTimeFruitGem", "icon_gem", Slot::Gem, true},
    {"BtnReduceTimeFruitAds", "icon_ads", Slot::Ads},
};

// Follow and aim share one target, so moving that transform is enough to reframe the shot. With
// `shown` false the object starts inactive and stays so until something switches it on.
engine::VirtualCamera& AddVirtualCamera(const char* name, Transform& parent, int priority,
                                        Transform* follow, const Vector3& offset, bool shown) {
    GameObject& obj = engine::CreateGameObject(name, &parent);
    auto& cam = obj.AddComponent<engine::VirtualCamera>();
    cam.priority = priority;
    cam.follow = follow;
    cam.lookAt = follow;
    cam.followOffset = offset;
    cam.fieldOfView = 60.0f;
    obj.SetActive(shown);
    return cam;
}

// Behind the target and above it, looking down at `pitch` degrees from `distance` away.
Vector3 OffsetFor(float pitchDegrees, float distance) {
    // Splits the distance into height and setback, so the offset keeps the length `distance` at
    // any pitch. For 52 degrees and 24 units the height is 24 * 0.788 = 18.9 and the setback 24 *
    // 0.616 = 14.8, giving (0, 18.9, -14.8).
    const float rad = pitchDegrees * engine::math::kDeg2Rad;
    return Vector3(0, distance * std::sin(rad), -distance * std::cos(rad));
}

// The customer close-up: the farmer stands face to face with the customer, so the view looks at
// the pair from one side of the line between them (the side towards the front of the farm),
// and neither hides the other.
class SideOnView : public engine::Component {
    KESTRA_COMPONENT(SideOnView)
    KESTRA_FIELDS(cam, look, pitch, distance, lead)
  public:
    engine::VirtualCamera* cam = nullptr;
    Transform* look = nullptr;
    float pitch = 58.0f;
    float distance = 13.0f;
    // How far short of the customer the view aims, towards the camera.
    float lead = 2.4f;

    void OnEnable() override {
        if (cam == nullptr || cam->follow == nullptr) return;
        Vector3 toward(0, 0, -1);
        const GameManager* gm = GameManager::instance;
        if (gm != nullptr && gm->player != nullptr) {
            Vector3 between = cam->follow->position() - gm->player->position();
            between.y = 0;
            if (glm::length(between) > 0.3f) {
                between = glm::normalize(between);
                Vector3 side(between.z, 0, -between.x);
                if (side.z > 0 || (side.z == 0 && side.x < 0)) side = -side;
                toward = glm::normalize(side + Vector3(0, 0, -0.5f));
            }
        }
        const float rad = pitch * engine::math::kDeg2Rad;
        cam->followOffset =
            toward * (distance * std::cos(rad)) + Vector3(0, distance * std::sin(rad), 0);
        if (look != nullptr) look->SetLocalPosition(toward * lead);
    }
};

// One face of a plot's sign: a cream plate with its icon and the text the plot writes.
engine::Text& PlotSignFace(const std::string& name, Transform& sign, const std::string& icon,
                           const Color& ink, int fontSize) {
    const Vector2 size(300, 110);
    GameObject& face = WorldCanvas(name, sign, Vector3(0, 1.85f, 0), size, 80.0f);
    UIPanel("Plate", &face.transform(), Vector2(0, 0), size, kSignBoard, kCentre, false, 6.0f);
    UIImage("Icon", &face.transform(), Vector2(55, 0), Vector2(90, 90), Color::White(), icon, kLeft,
            kIcon);
    return UILabel("Text", &face.transform(), Vector2(45, 0), Vector2(190, 90), "", fontSize, ink,
                   kCentre, kBold);
}

}  // namespace

// The root's origin is at the farmer's feet, and the heights below are measured from there.
// PlayerController comes last because its fields point at the mover, the animator, the work
// collider, the tools and the sleep effect, which must exist first.
PlayerController& BuildFarmer(Transform* parent, const FarmerSettings& settings) {
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject(settings.name, parent);
    root.SetTag("MainPlayer");
    root.transform().SetPosition(settings.position);

    auto& mover = root.AddComponent<engine::CharacterController>();
    // A capsule 2 high centred at y = 1 runs from 0 to 2, so its foot lies exactly at the root's
    // position. Change the height and the centre together, or he will float or sink.
    mover.height = 2.0f;
    mover.radius = 0.45f;
    mover.center = Vector3(0, 1, 0);
    auto& anim = root.AddComponent<engine::Animator>();

    // The body is one mesh on a child of its own. The boots are 0.24 high and centred at 0.12, so
    // their soles rest on y = 0, level with the foot of the capsule.
    GameObject& model = Child("Model", root.transform(), Vector3(0, 0, 0));
    AddMesh(model,
            {
                Part(PrimitiveShape::Box, kBoots, {-0.17f, 0.12f, 0.02f}, {0.22f, 0.24f, 0.34f}),
                Part(PrimitiveShape::Box, kBoots, {0.17f, 0.12f, 0.02f}, {0.22f, 0.24f, 0.34f}),
                Part(PrimitiveShape::Box, kOveralls, {-0.17f, 0.5f, 0}, {0.22f, 0.6f, 0.26f}),
                Part(PrimitiveShape::Box, kOveralls, {0.17f, 0.5f, 0}, {0.22f, 0.6f, 0.26f}),
                Part(PrimitiveShape::Box, kOveralls, {0, 1.05f, 0}, {0.62f, 0.6f, 0.38f}),
                Part(PrimitiveShape::Box, kShirt, {0, 1.42f, 0}, {0.64f, 0.2f, 0.4f}),
                Part(PrimitiveShape::Box, kShirt, {-0.42f, 1.15f, 0}, {0.18f, 0.56f, 0.2f}),
                Part(PrimitiveShape::Box, kShirt, {0.42f, 1.15f, 0}, {0.18f, 0.56f, 0.2f}),
                Part(PrimitiveShape::Sphere, kSkin, {-0.42f, 0.82f, 0}, {0.16f, 0.16f, 0.16f}),
                Part(PrimitiveShape::Sphere, kSkin, {0.42f, 0.82f, 0}, {0.16f, 0.16f, 0.16f}),
                Part(PrimitiveShape::Sphere, kSkin, {0, 1.78f, 0}, {0.5f, 0.5f, 0.5f}),
                Part(PrimitiveShape::Cylinder, kStraw, {0, 2.0f, 0}, {0.85f, 0.05f, 0.85f}),
                Part(PrimitiveShape::Cylinder, kStrawBand, {0, 2.06f, 0}, {0.44f, 0.08f, 0.44f}),
                Part(PrimitiveShape::Cone, kStraw, {0, 2.2f, 0}, {0.42f, 0.3f, 0.42f}),
            });

    // The work collider: fields switch it on while he stands in them.
    GameObject& action = Child("ColliderAction", root.transform(), Vector3(0, 0, 0));
    // The tag is repeated here because the collider sits on this child: a check of the touched
    // object's own tag would not see the one on the root.
    action.SetTag("MainPlayer");
    auto& actionBox = action.AddComponent<engine::BoxCollider>();
    // A trigger, so it reports contact without blocking him. The box reaches 0.6 to each side, a
    // little past the capsule's radius of 0.45, and covers the same height from 0 to 2.
    actionBox.isTrigger = true;
    actionBox.center = Vector3(0, 1, 0);
    actionBox.size = Vector3(1.2f, 2.0f, 1.2f);

    // The three tools hang from this one point beside the right hand, whose sphere is at (0.42,
    // 0.82, 0). They would overlap if shown together, and nothing in this builder hides them:
    // showing one at a time is up to the user of FarmTools.
    const Vector3 hand(0.48f, 0.8f, 0.22f);
    GameObject& seedBag = Child("SeedBag", root.transform(), hand);
    AddMesh(seedBag, {
                         Part(PrimitiveShape::Box, kBurlap, {0, -0.15f, 0}, {0.3f, 0.34f, 0.24f}),
                         Part(PrimitiveShape::Cone, kBurlap, {0, 0.07f, 0}, {0.2f, 0.12f, 0.18f}),
                         Part(PrimitiveShape::Sphere, kSeed, {0, 0.02f, 0}, {0.12f, 0.06f, 0.1f}),
                     });
    GameObject& sickle = Child("Sickle", root.transform(), hand);
    AddMesh(sickle, {
                        Part(PrimitiveShape::Cylinder, kWoodDark, {0, 0, 0}, {0.06f, 0.32f, 0.06f}),
                        Part(PrimitiveShape::Box, kSteel, {0.0f, 0.2f, 0.14f},
                             {0.04f, 0.05f, 0.34f}, {-20, 0, 0}),
                        Part(PrimitiveShape::Box, kSteel, {0.0f, 0.12f, 0.3f},
                             {0.04f, 0.18f, 0.05f}, {25, 0, 0}),
                    });
    GameObject& can = Child("WateringCan", root.transform(), hand);
    AddMesh(can, {
                     Part(PrimitiveShape::Cylinder, kCan, {0, -0.1f, 0}, {0.3f, 0.3f, 0.3f}),
                     Part(PrimitiveShape::Cylinder, kCan, {0, -0.02f, 0.25f}, {0.06f, 0.34f, 0.06f},
                          {60, 0, 0}),
                     Part(PrimitiveShape::Box, kCan, {0, 0.1f, -0.05f}, {0.04f, 0.12f, 0.22f}),
                 });

    // Placed at 2.55 to clear the hat, whose cone is centred at 2.2 with a height of 0.3 and so
    // ends at 2.35.
    GameObject& sleep = Child("Zz", root.transform(), Vector3(0.35f, 2.55f, 0));
    AddMesh(
        sleep,
        {
            // A big Z and a small one above it.
            Part(PrimitiveShape::Box, kSleep, {0, 0.2f, 0}, {0.3f, 0.05f, 0.05f}),
            Part(PrimitiveShape::Box, kSleep, {0, 0, 0}, {0.05f, 0.44f, 0.05f}, {0, 0, -45}),
            Part(PrimitiveShape::Box, kSleep, {0, -0.2f, 0}, {0.3f, 0.05f, 0.05f}),
            Part(PrimitiveShape::Box, kSleep, {0.3f, 0.5f, 0}, {0.18f, 0.04f, 0.04f}),
            Part(PrimitiveShape::Box, kSleep, {0.3f, 0.38f, 0}, {0.04f, 0.27f, 0.04f}, {0, 0, -45}),
            Part(PrimitiveShape::Box, kSleep, {0.3f, 0.26f, 0}, {0.18f, 0.04f, 0.04f}),
        })
        .castShadow = false;
    // The letters are nearly flat, built in the x-y plane, and would shrink to a thin line from
    // the side, so they are turned with the camera.
    sleep.AddComponent<RotateToCamera>();

    auto& player = root.AddComponent<PlayerController>();
    player.joystick = settings.joystick;
    player.controller = &mover;
    player.anim = &anim;
    player.colliderAction = &action;
    // Both speed fields start from the same setting. A change to the starting speed has to reach
    // both, or they will disagree from the first frame.
    player.speed = settings.speed;
    player._speed = settings.speed;
    player.gravity = settings.gravity;
    player.timeSleep = settings.timeSleep;
    // The index is the tool's identity for code that picks from this array: 0 is the seed bag, 1
    // the sickle, 2 the watering can. Reordering would put the wrong tool in his hand.
    player.FarmTools[0] = &seedBag;
    player.FarmTools[1] = &sickle;
    player.FarmTools[2] = &can;
    player.fxSleep = &sleep;
    return player;
}

// The root stretches over the whole canvas, while the base and the smaller knob are both centred
// in it, so at rest the knob sits in the middle of the base.
Joystick& BuildJoystick(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("Joystick", &canvas.transform());

    // Neither part takes the pointer: a press on a button must still reach the button.
    engine::Image& base = UIImage("Center", &root.transform(), Vector2(0, 0), Vector2(260, 260),
                                  Color(1, 1, 1, 0.45f), "joystick_base", kCentre, kNoHit);
    engine::Image& knob = UIImage("Knob", &root.transform(), Vector2(0, 0), Vector2(120, 120),
                                  Color(1, 1, 1, 0.85f), "joystick_knob", kCentre, kNoHit);

    // The component gets the two rect transforms, not the images, since it is their places that it
    // works with. Both images are left active here; hiding them until a press is the component's
    // task.
    auto& joy = root.AddComponent<Joystick>();
    joy.center = base.rectTransform();
    joy.knob = knob.rectTransform();
    joy.range = 0.5f;
    joy.fixedJoystick = false;
    return joy;
}

UIAction& BuildActionPanel(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    // Along the bottom edge.
    GameObject& root = UIStretch("UIAction", &canvas.transform(), Vector2(0, 0), Vector2(1, 0),
                                 Vector2(0, 520), kBottom);
    BaseUI& popup = PopupRoot(root, false, false, false);

    auto& panel = root.AddComponent<UIAction>();
    panel.popup = &popup;
    for (const ButtonLook& look : kButtons) {
        const float x =
            look.slot == Slot::Main ? 0.0f : (look.slot == Slot::Gem ? -300.0f : 300.0f);
        const Color color = look.slot == Slot::Main
                                ? kButtonMain
                                : (look.slot == Slot::Gem ? kButtonGem : kButtonAds);
        auto& button = UIButton(look.name, &root.transform(), Vector2(x, 280), Vector2(240, 240),
                                color, "ui_button_round", kBottom);
        GameObject& obj = button.gameObject();

        UIImage("Icon", &obj.transform(), Vector2(0, 15), Vector2(150, 150), Color::White(),
                look.icon, kCentre, kNoHit);
        for (const char* count : {"CountFeed", "Count"})
            UILabel(count, &obj.transform(), Vector2(0, -80), Vector2(220, 60), "", 44,
                    Color::White(), kCentre, kFixedBold);
        // What the count of a gem speed-up counts: gems, not seconds.
        if (look.paysGems) {
            engine::Transform* count = obj.transform().Find("Count");
            UIImage("Gem", count, Vector2(-62, 0), Vector2(54, 54), Color::White(), "icon_gem",
                    kCentre, kNoHit);
        }

        obj.SetActive(false);
        panel.listBtnAction.push_back(&button);
    }
    return panel;
}

// The panel covers the whole canvas, with the hand placed 420 above the bottom edge.
UITree& BuildTreePanel(engine::Canvas& canvas) {
    engine::LifecycleHold hold;
    GameObject& root = UIStretch("UITree", &canvas.transform());
    BaseUI& popup = PopupRoot(root, false, false, false);
    // The panel starts fully transparent rather than inactive, so it can be faded in through the
    // group. The group is used without a null check: PopupRoot must have set it by now.
    popup.canvasGroup->alpha = 0.0f;

    // A tapping hand over the lower screen: tap the tree to shake the fruit down.
    UIImage("Hand", &root.transform(), Vector2(0, 420), Vector2(200, 200), Color::White(),
            "icon_tap", kBottom, kNoHit);

    auto& tree = root.AddComponent<UITree>();
    tree.Popup = &popup;
    return tree;
}

CameraOverview& BuildCameraRig(Transform* parent, Transform& player) {
    engine::CameraBrain::Get();
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject("CameraRig", parent);

    GameObject& follow = engine::CreateGameObject("CameraFollowPoint", &root.transform());
    follow.transform().SetPosition(player.position());

    // Portrait screens show more depth than width: a steep look keeps the farmer low-centre
    // with the farm ahead of him in view.
    // Far enough back that the farmer's neighbours (the next field, the building across the
    // road) are in view on a phone held upright.
    const Vector3 mainOffset = OffsetFor(52, 24);
    auto& mainCam = AddVirtualCamera("CM_Main", root.transform(), 10, &player, mainOffset, true);
    // The close-ups look down steeply, over the farmer standing in front of what he visits, and
    // aim at the ground a few steps short of it: the building or the customer then stands in the
    // upper part of the picture, above the panel that opens with the view.
    auto& building = AddVirtualCamera("CM_Building", root.transform(), 20, &follow.transform(),
                                      OffsetFor(55, 17), false);
    building.lookAt = &Child("BuildingLook", follow.transform(), Vector3(0, 0, -4.1f)).transform();
    auto& customer = AddVirtualCamera("CM_Customer", root.transform(), 25, &follow.transform(),
                                      OffsetFor(58, 13), false);
    customer.lookAt = &Child("CustomerLook", follow.transform(), Vector3(0, 0, -2.4f)).transform();
    auto& sideOn = customer.gameObject().AddComponent<SideOnView>();
    sideOn.cam = &customer;
    sideOn.look = customer.lookAt;
    auto& tutorial = AddVirtualCamera("CM_Tutorial", root.transform(), 30, &follow.transform(),
                                      mainOffset, false);

    GameObject& camObj = engine::CreateGameObject("Main Camera", &root.transform());
    camObj.SetTag("MainCamera");
    camObj.transform().SetPosition(player.position() + mainOffset);
    camObj.transform().LookAt(player.position());
    camObj.AddComponent<engine::Camera>().fieldOfView = 60.0f;

    auto& director = root.AddComponent<CameraOverview>();
    director.mainCam = &mainCam;
    director.virtualCamera = &building;
    director.virtualCameraCustomer = &customer;
    director.tutorialCamera = &tutorial;
    director.posCameraFollow = &follow.transform();
    director.targetFov = 60.0f;
    return director;
}

UnlockItem& BuildUnlockPlot(Transform* parent, const PlotSettings& settings) {
    engine::LifecycleHold hold;
    GameObject& root = engine::CreateGameObject(settings.name, parent);
    root.transform().SetPosition(settings.position);

    auto& zone =
        AddTriggerZone(root, Vector3(0, 1, 0), Vector3(settings.size.x, 2.0f, settings.size.y));

    // Child 0: a low fence round the footprint while the plot is for sale.
    const float hx = settings.size.x * 0.5f;
    const float hz = settings.size.y * 0.5f;
    GameObject& fence = Child("Fence", root.transform(), Vector3(0, 0, 0));
    std::vector<MeshPart> rails;
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f})
            rails.push_back(Part(PrimitiveShape::Box, kWoodDark, {sx * hx, 0.35f, sz * hz},
                                 {0.14f, 0.7f, 0.14f}));
    }
    for (float sz : {-1.0f, 1.0f})
        rails.push_back(
            Part(PrimitiveShape::Box, kWood, {0, 0.45f, sz * hz}, {settings.size.x, 0.1f, 0.06f}));
    for (float sx : {-1.0f, 1.0f})
        rails.push_back(
            Part(PrimitiveShape::Box, kWood, {sx * hx, 0.45f, 0}, {0.06f, 0.1f, settings.size.y}));
    AddMesh(fence, std::move(rails), true);

    // Child 1: the sign on the near edge. Its post stands in the world; the faces are labels
    // turned to the camera and drawn over the farm, so the price (child 1) or the level needed
    // (child 2) reads from the play camera wherever the plot lies.
    GameObject& sign = Child("Sign", root.transform(), Vector3(0, 0, -hz));
    GameObject& board = Child("Board", sign.transform(), Vector3(0, 0, 0));
    AddMesh(board,
            {
                Part(PrimitiveShape::Cylinder, kWoodDark, {0, 0.6f, 0.05f}, {0.12f, 1.2f, 0.12f}),
                Part(PrimitiveShape::Box, kWood, {0, 1.2f, 0.05f}, {0.5f, 0.12f, 0.12f}),
            });
    PlotSignFace("Price", sign.transform(), "icon_gold", kSignInk, 64);
    PlotSignFace("Level", sign.transform(), "icon_lock", kSignLevel, 52);

    auto& item = root.AddComponent<UnlockItem>();
    item.collider = &zone;
    item.typeUnlock = settings.typeUnlock;
    item.price = settings.price;
    item.levelUnlock = settings.levelUnlock;
    item.isTut = settings.isTut;
    item.objUnlock = settings.objUnlock;
    item.objLock = &sign;
    item.listLockFollow = {&fence};
    item.listUnlockFollow = settings.listUnlockFollow;

    // A working object that is still for sale never wakes before the plot hides it.
    if (settings.objUnlock != nullptr && !settings.isTut &&
        !PlayerPrefSave::CheckUnlockItem(settings.name))
        settings.objUnlock->SetActive(false);
    return item;
}

}  // namespace kestra::scenes
