// kestra-viewer: a small farm scene with a HUD, shown in a window or rendered to one PNG, to see
// the renderer and the desktop platform at work without the game.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/mesh_renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/glfw/glfw_window.h"
#include "engine/platform/glfw/openal_audio_device.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace kestra::engine;

namespace {

// An empty shot means the window mode; a file name means render frames, save the last one there
// and leave. The shot size also gives Input its first screen size in both modes. The defaults
// match the 1080 by 1920 reference resolution of the HUD.
struct ViewerOptions {
    std::string shot;
    int frames = 5;
    bool stats = false;
    int shotWidth = 1080;
    int shotHeight = 1920;
};

const char* kUsage =
    "usage: kestra-viewer [--shot FILE.png [--frames N] [--size WxH]] [--stats]\n"
    "  without --shot: opens the demo scene in a window\n";

// Fills o from left to right, so a repeated option keeps its last value. On false a message has
// already gone to stderr and o may be half changed, so the caller must not run with it.
bool ParseArgs(int argc, char** argv, ViewerOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures i by reference and moves it on, so the loop does not read the value as an
        // option of its own. The following argument is taken whatever it looks like, and null
        // comes back when there is none.
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kestra-viewer: %s needs a value\n", what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--shot") {
            const char* v = next("--shot");
            if (!v) return false;
            o.shot = v;
        } else if (a == "--frames") {
            const char* v = next("--frames");
            if (!v) return false;
            o.frames = std::atoi(v);
            // atoi gives 0 for text without a leading number, so this one test turns away words as
            // well as zero and negative counts. Run relies on at least one frame having been drawn
            // before it saves the picture.
            if (o.frames < 1) {
                std::fprintf(stderr, "kestra-viewer: --frames wants a number of at least 1\n");
                return false;
            }
        } else if (a == "--size") {
            const char* v = next("--size");
            // Both numbers must be read: "1080x1920" gives 2, while "1080" alone gives 1 and is
            // refused. The null test comes first because sscanf must not be handed a null string.
            if (!v || std::sscanf(v, "%dx%d", &o.shotWidth, &o.shotHeight) != 2 ||
                o.shotWidth < 16 || o.shotHeight < 16) {
                std::fprintf(stderr, "kestra-viewer: --size wants WIDTHxHEIGHT\n");
                return false;
            }
        } else if (a == "--stats") {
            o.stats = true;
        } else {
            std::fprintf(stderr, "kestra-viewer: unknown option %s\n%s", a.c_str(), kUsage);
            return false;
        }
    }
    return true;
}

// --- props --------------------------------------------------------------------------------

Color Hex(const char* h) {
    return Color::FromHex(h);
}

// Builds one piece of a prop. Offset, scale and rotation are relative to the object that carries
// the part, so a look can be placed anywhere, and turned as a whole, through Prop.
MeshPart P(PrimitiveShape shape, const Color& c, Vector3 offset, Vector3 scale,
           Vector3 euler = Vector3(0)) {
    MeshPart p;
    p.shape = shape;
    p.color = c;
    p.offset = offset;
    p.scale = scale;
    p.rotationEuler = euler;
    return p;
}

constexpr PrimitiveShape kBox = PrimitiveShape::Box;
constexpr PrimitiveShape kCyl = PrimitiveShape::Cylinder;
constexpr PrimitiveShape kCone = PrimitiveShape::Cone;
constexpr PrimitiveShape kBall = PrimitiveShape::Sphere;

// Makes one object with a single MeshRenderer holding all its parts. Yaw is in degrees about the
// vertical axis. Pass isStatic as false for whatever moves or is turned later, as the sails are;
// the returned reference lets the caller add further components to it.
GameObject& Prop(const std::string& name, Vector3 pos, std::vector<MeshPart> parts,
                 bool isStatic = true, bool castShadow = true, float yaw = 0) {
    GameObject& obj = CreateGameObject(name);
    obj.transform().SetPosition(pos);
    obj.transform().SetLocalEulerAngles(Vector3(0, yaw, 0));
    auto& mr = obj.AddComponent<MeshRenderer>();
    mr.parts = std::move(parts);
    mr.isStatic = isStatic;
    mr.castShadow = castShadow;
    return obj;
}

// The front faces -z, the side the camera stands on. Door, trim and hatch sit at slightly
// different depths from -2.52 to -2.6, in front of the wall face at -2.5, so that flat pieces do
// not flicker against each other. The two roof slabs mirror each other in x and in tilt.
std::vector<MeshPart> BarnLook() {
    const Color red = Hex("#d4574a"), roof = Hex("#7d3f35"), trim = Hex("#fbf1e0"),
                door = Hex("#a8433a");
    return {
        P(kBox, Hex("#b9a48a"), {0, 0.15f, 0}, {6.4f, 0.3f, 5.4f}),
        P(kBox, red, {0, 2.0f, 0}, {6, 3.6f, 5}),
        P(kBox, roof, {-1.55f, 4.45f, 0}, {3.7f, 0.35f, 5.6f}, {0, 0, 32}),
        P(kBox, roof, {1.55f, 4.45f, 0}, {3.7f, 0.35f, 5.6f}, {0, 0, -32}),
        P(kBox, red, {0, 4.0f, 0}, {3.6f, 1.9f, 4.9f}, {0, 0, 45}),
        P(kBox, door, {0, 1.45f, -2.52f}, {2.4f, 2.6f, 0.1f}),
        P(kBox, trim, {0, 1.45f, -2.6f}, {0.14f, 2.6f, 0.06f}),
        P(kBox, trim, {0, 1.45f, -2.6f}, {3.3f, 0.14f, 0.06f}, {0, 0, 46}),
        P(kBox, trim, {0, 1.45f, -2.6f}, {3.3f, 0.14f, 0.06f}, {0, 0, -46}),
        P(kBox, trim, {0, 2.82f, -2.58f}, {2.7f, 0.18f, 0.08f}),
        P(kBox, trim, {0, 4.1f, -2.56f}, {1.0f, 0.8f, 0.06f}),
        P(kBox, Hex("#6b4a3a"), {0, 4.1f, -2.6f}, {0.7f, 0.55f, 0.04f}),
    };
}

// Every offset and size is multiplied by s, so a tree grows from its foot at y = 0 and stays on
// the ground at any scale.
std::vector<MeshPart> TreeLook(float s, const Color& leaf) {
    const Color trunk = Hex("#8a5f3e");
    Color light = leaf;
    // The highlight is the leaf colour with more red and green, capped at 1: a red of 0.95 would
    // become 1.064 and is held at 1. Blue and alpha stay as they were.
    light.r = std::min(1.0f, leaf.r * 1.12f);
    light.g = std::min(1.0f, leaf.g * 1.1f);
    return {
        P(kCyl, trunk, {0, 0.9f * s, 0}, {0.45f * s, 1.8f * s, 0.45f * s}),
        P(kBall, leaf, {0, 2.4f * s, 0}, {2.3f * s, 2.0f * s, 2.3f * s}),
        P(kBall, light, {0.55f * s, 3.1f * s, -0.2f * s}, {1.5f * s, 1.4f * s, 1.5f * s}),
        P(kBall, leaf, {-0.6f * s, 2.9f * s, 0.35f * s}, {1.3f * s, 1.2f * s, 1.3f * s}),
    };
}

// The three cones overlap in height, so no gap shows between the tiers. For s = 1 the lowest spans
// 0.8 to 2.6 and the next one starts at 1.9.
std::vector<MeshPart> PineLook(float s) {
    const Color dark = Hex("#4f9a52"), mid = Hex("#63ad5c");
    return {
        P(kCyl, Hex("#8a5f3e"), {0, 0.5f * s, 0}, {0.4f * s, 1.0f * s, 0.4f * s}),
        P(kCone, dark, {0, 1.7f * s, 0}, {2.4f * s, 1.8f * s, 2.4f * s}),
        P(kCone, mid, {0, 2.7f * s, 0}, {1.8f * s, 1.6f * s, 1.8f * s}),
        P(kCone, dark, {0, 3.55f * s, 0}, {1.2f * s, 1.3f * s, 1.2f * s}),
    };
}

std::vector<MeshPart> FenceLook(int posts, float spacing) {
    const Color wood = Hex("#f0dcc0"), shade = Hex("#d9bf9c");
    std::vector<MeshPart> parts;
    // The gaps number one fewer than the posts. A single post gives a length of 0 and stands at
    // the origin.
    const float len = spacing * static_cast<float>(posts - 1);
    for (int i = 0; i < posts; ++i) {
        const float x = -len * 0.5f + spacing * static_cast<float>(i);
        parts.push_back(P(kBox, wood, {x, 0.55f, 0}, {0.22f, 1.1f, 0.22f}));
        parts.push_back(P(kCone, wood, {x, 1.2f, 0}, {0.3f, 0.22f, 0.3f}, {0, 45, 0}));
    }
    parts.push_back(P(kBox, shade, {0, 0.75f, 0}, {len, 0.14f, 0.08f}));
    parts.push_back(P(kBox, shade, {0, 0.4f, 0}, {len, 0.14f, 0.08f}));
    return parts;
}

// One tuft of three stalks, each with an ear tilted by the same angle as its stalk. It serves both
// the field, where BuildWorld copies it many times, and the wheat icon, so a change here shows in
// both.
std::vector<MeshPart> WheatLook() {
    const Color stalk = Hex("#d9b23f"), ear = Hex("#f4cf58");
    return {
        P(kCyl, stalk, {0, 0.35f, 0}, {0.07f, 0.7f, 0.07f}),
        P(kCyl, stalk, {0.16f, 0.3f, 0.06f}, {0.06f, 0.6f, 0.06f}, {0, 0, -12}),
        P(kCyl, stalk, {-0.15f, 0.3f, -0.05f}, {0.06f, 0.6f, 0.06f}, {0, 0, 12}),
        P(kBall, ear, {0, 0.82f, 0}, {0.2f, 0.42f, 0.2f}),
        P(kBall, ear, {0.22f, 0.7f, 0.06f}, {0.17f, 0.36f, 0.17f}, {0, 0, -12}),
        P(kBall, ear, {-0.2f, 0.7f, -0.05f}, {0.17f, 0.36f, 0.17f}, {0, 0, 12}),
    };
}

// The cylinders are turned 90 degrees about x so that their round faces look along z. The inner
// disc is thinner but shifted: it reaches z = -0.13 against -0.11 for the rim, and so stands out
// on the -z side only.
std::vector<MeshPart> CoinLook() {
    return {
        P(kCyl, Hex("#f2b632"), {0, 0, 0}, {1, 0.22f, 1}, {90, 0, 0}),
        P(kCyl, Hex("#ffd45c"), {0, 0, -0.06f}, {0.72f, 0.14f, 0.72f}, {90, 0, 0}),
    };
}

// The pieces meet without gaps: the lower cone, turned over to point down, ends at y = 0, the
// girdle fills 0 to 0.24 and the flat upper cone goes on to 0.42.
std::vector<MeshPart> GemLook() {
    const Color top = Hex("#6fd3f7"), bottom = Hex("#3aa0e0");
    return {
        P(kCyl, top, {0, 0.12f, 0}, {1.0f, 0.24f, 1.0f}),
        P(kCone, Hex("#9ae4ff"), {0, 0.33f, 0}, {0.9f, 0.18f, 0.9f}),
        P(kCone, bottom, {0, -0.42f, 0}, {1.0f, 0.84f, 1.0f}, {180, 0, 0}),
    };
}

// The darker ball is a little smaller but shifted by 0.05, so it comes through the lighter one low
// down and towards +x and +z, which reads as shading.
std::vector<MeshPart> EggLook() {
    return {P(kBall, Hex("#fff3dd"), {0, 0, 0}, {0.8f, 1.0f, 0.8f}),
            P(kBall, Hex("#f6e3c1"), {0.05f, -0.05f, 0.05f}, {0.78f, 0.95f, 0.78f})};
}

// Turns the windmill's sails: a dynamic object among the static farm.
class Spin : public Component {
    KESTRA_COMPONENT(Spin)
    KESTRA_FIELDS(degreesPerSecond)
  public:
    float degreesPerSecond = 40;
    // The step is scaled by dt, so the speed does not depend on the frame rate: at 40 degrees a
    // second a full turn takes 9 seconds, and a step of 1/60 second adds about 0.67 degrees.
    void Update(float dt) override {
        Vector3 e = transform().localEulerAngles();
        e.z += degreesPerSecond * dt;
        transform().SetLocalEulerAngles(e);
    }
};

void BuildWorld() {
    // Lives until the function returns, so the hold spans the making of every object and component
    // below. Keep it ahead of the first CreateGameObject.
    LifecycleHold hold;
    GameObject& camObj = CreateGameObject("Main Camera");
    camObj.SetTag("MainCamera");
    auto& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 42;
    cam.backgroundColor = Hex("#a9dcf2");
    // Camera and target share x = 1.2, the middle of the path, so the view has no sideways turn.
    // It is 30 up and 27.5 back from the target, which makes it look down at about 47 degrees.
    camObj.transform().SetPosition(Vector3(1.2f, 30, -20));
    camObj.transform().LookAt(Vector3(1.2f, 0, 7.5f));

    // The slab is 0.5 thick and centred at -0.25, which puts its top at y = 0, the height the
    // props stand on. Ground and paths cast no shadow, having nothing below them to receive one.
    Prop("Ground", {0, -0.25f, 8}, {P(kBox, Hex("#a6cb66"), {0, 0, 0}, {70, 0.5f, 90})}, true,
         false);
    Prop("Path", {1.2f, 0.01f, 2}, {P(kBox, Hex("#ecd3a4"), {0, 0, 0}, {2.6f, 0.04f, 30})}, true,
         false);
    // Where the two paths cross, their tops would lie in the same plane and flicker. The extra
    // 0.002 of height puts this one at 0.032 over 0.03 for the other.
    Prop("PathCross", {-3, 0.012f, 4.5f}, {P(kBox, Hex("#ecd3a4"), {0, 0, 0}, {10, 0.04f, 2.2f})},
         true, false);

    Prop("Barn", {-5.2f, 0, 10.5f}, BarnLook(), true, true, 18);
    Prop("Silo", {-1.3f, 0, 13},
         {P(kCyl, Hex("#e9e2d4"), {0, 2.6f, 0}, {2.2f, 5.2f, 2.2f}),
          P(kBall, Hex("#8fb3c9"), {0, 5.2f, 0}, {2.25f, 1.6f, 2.25f}),
          P(kBox, Hex("#c9c0b0"), {0, 2.6f, -1.05f}, {0.3f, 5, 0.2f})});

    // A field of wheat in rows on tilled soil.
    std::vector<MeshPart> field = {P(kBox, Hex("#a5693f"), {0, 0.08f, 0}, {7.4f, 0.3f, 5.6f}),
                                   P(kBox, Hex("#8e5634"), {0, 0.1f, 0}, {7.0f, 0.3f, 5.2f})};
    // Four rows of six tufts, centred on the soil: x runs from -2.9 to 2.9 and z from -1.8 to 1.8,
    // inside the 7.0 by 5.2 inner bed. All go into one parts list, 2 + 24 * 6 = 146 parts, so the
    // whole field is a single static object.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 6; ++col) {
            // The tufts start at y = 0.22, just under the bed's top at 0.25, so the stalks look
            // rooted and do not float.
            const Vector3 at(-2.9f + 1.16f * static_cast<float>(col), 0.22f,
                             -1.8f + 1.2f * static_cast<float>(row));
            for (MeshPart part : WheatLook()) {
                // The tuft is enlarged about its own foot before it is moved into place; scaling
                // after the move would spread the rows as well. The same factor on all axes leaves
                // the tilt of the stalks correct.
                part.offset = part.offset * 1.25f + at;
                part.scale *= 1.25f;
                field.push_back(part);
            }
        }
    }
    Prop("Field_1", {5.5f, 0, 2.5f}, field);
    // The second field has just been sown: small sprouts.
    std::vector<MeshPart> sown = {P(kBox, Hex("#a5693f"), {0, 0.08f, 0}, {7.4f, 0.3f, 5.6f}),
                                  P(kBox, Hex("#8e5634"), {0, 0.1f, 0}, {7.0f, 0.3f, 5.2f})};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 6; ++col) {
            // A cone is placed by its middle: at 0.4 with a height of 0.45 it starts at 0.175,
            // below the soil's top at 0.25, and its tip shows above.
            const Vector3 at(-2.9f + 1.16f * static_cast<float>(col), 0.4f,
                             -1.8f + 1.2f * static_cast<float>(row));
            sown.push_back(P(kCone, Hex("#7cc35a"), at, {0.35f, 0.45f, 0.35f}));
        }
    }
    Prop("Field_2", {5.5f, 0, 9.5f}, sown);

    Prop("Fence_A", {-4.5f, 0, -1.5f}, FenceLook(7, 1.3f));
    Prop("Fence_B", {-7.9f, 0, 1.4f}, FenceLook(5, 1.3f), true, true, 90);

    Prop("Tree_1", {-10, 0, 16}, TreeLook(1.3f, Hex("#6db352")));
    Prop("Tree_2", {11.2f, 0, 13.5f}, TreeLook(1.1f, Hex("#7cbf55")));
    Prop("Tree_3", {-6.2f, 0, -4.6f}, TreeLook(0.9f, Hex("#74b957")));
    Prop("Pine_1", {11.5f, 0, 20}, PineLook(1.2f));
    Prop("Pine_2", {-9.6f, 0, 6.2f}, PineLook(1.0f));
    Prop("Bush_1", {2.8f, 0, -3.6f},
         {P(kBall, Hex("#6fb451"), {0, 0.45f, 0}, {1.4f, 1.0f, 1.2f}),
          P(kBall, Hex("#f29bb0"), {0.3f, 0.85f, -0.3f}, {0.25f, 0.25f, 0.25f}),
          P(kBall, Hex("#fff1a8"), {-0.35f, 0.8f, -0.25f}, {0.22f, 0.22f, 0.22f})});

    // Windmill: a static tower with sails that turn.
    Prop("Windmill", {7.6f, 0, 15.2f},
         {P(kCyl, Hex("#f3e6cf"), {0, 3, 0}, {2.4f, 6, 2.4f}),
          P(kCone, Hex("#c2543f"), {0, 6.9f, 0}, {3.0f, 1.8f, 3.0f})},
         true, true, 0);
    // The sails are an object of their own because the tower is static and only they turn. They
    // hang at z = 13.8, in front of the tower, whose radius of 1.2 about z = 15.2 ends at 14.0.
    GameObject& sails =
        Prop("Sails", {7.6f, 5.6f, 13.8f},
             {P(kBox, Hex("#fbf5ea"), {0, 0, 0}, {0.5f, 6.4f, 0.12f}),
              P(kBox, Hex("#fbf5ea"), {0, 0, 0}, {6.4f, 0.5f, 0.12f}),
              P(kCyl, Hex("#8a5f3e"), {0, 0, 0.2f}, {0.5f, 0.4f, 0.5f}, {90, 0, 0})},
             false, false, 0);
    // Spin turns the whole object about z, so the blades and the hub must stay centred on its
    // origin.
    sails.AddComponent<Spin>();

    // The farmer, and a hen: things that move are merged each frame.
    Prop("Farmer", {1.2f, 0, -2.2f},
         {P(kCyl, Hex("#3f7cc4"), {0, 0.55f, 0}, {0.55f, 0.9f, 0.45f}),
          P(kBox, Hex("#e95d4f"), {0, 1.25f, 0}, {0.72f, 0.7f, 0.5f}),
          P(kBall, Hex("#f5c9a0"), {0, 1.95f, 0}, {0.6f, 0.6f, 0.6f}),
          P(kCyl, Hex("#f2c14e"), {0, 2.2f, 0}, {0.95f, 0.08f, 0.95f}),
          P(kCyl, Hex("#f2c14e"), {0, 2.36f, 0}, {0.5f, 0.3f, 0.5f})},
         false, true, 20);
    Prop("Hen", {-2.5f, 0, 1.0f},
         {P(kBall, Hex("#fffaf0"), {0, 0.4f, 0}, {0.6f, 0.55f, 0.75f}),
          P(kBall, Hex("#fffaf0"), {0, 0.75f, -0.3f}, {0.35f, 0.35f, 0.35f}),
          P(kBox, Hex("#e24b3b"), {0, 0.97f, -0.3f}, {0.08f, 0.16f, 0.2f}),
          P(kCone, Hex("#f2a93b"), {0, 0.74f, -0.52f}, {0.12f, 0.14f, 0.12f}, {-90, 0, 0})},
         false, true, -30);

    Prop("Hen_2", {-5.6f, 0, 2.2f},
         {P(kBall, Hex("#f0b36a"), {0, 0.4f, 0}, {0.6f, 0.55f, 0.75f}),
          P(kBall, Hex("#f0b36a"), {0, 0.75f, -0.3f}, {0.35f, 0.35f, 0.35f}),
          P(kBox, Hex("#e24b3b"), {0, 0.97f, -0.3f}, {0.08f, 0.16f, 0.2f}),
          P(kCone, Hex("#f2a93b"), {0, 0.74f, -0.52f}, {0.12f, 0.14f, 0.12f}, {-90, 0, 0})},
         false, true, 40);

    // Golden sparkles over the ripe field.
    GameObject& fx = CreateGameObject("Sparkles");
    // The same x and z as Field_1. If the field moves, this emitter and the label below must move
    // with it.
    fx.transform().SetPosition(Vector3(5.5f, 1.6f, 2.5f));
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.shape = ParticleShape::Sphere;
    ps.shapeRadius = 3.0f;
    ps.startLifetime = 1.6f;
    // At 14 a second and 1.6 seconds of life, about 22 sparkles are alive once it has settled. The
    // default shot of 5 frames covers only 0.083 seconds, about one sparkle, so ask for more
    // frames to see them.
    ps.emissionRate = 14;
    ps.startSpeed = {0.2f, 0.6f};
    ps.startSize = {0.22f, 0.4f};
    ps.startColor = Color(1.0f, 0.93f, 0.55f, 0.9f);
    ps.gravityModifier = -0.05f;
    // A fixed seed, together with the fixed time step of the shot mode, helps two pictures of the
    // same scene come out alike.
    ps.randomSeed = 7;

    // A label over the field, in the world, turned to the camera.
    GameObject& labelCanvas = CreateUIObject("FieldLabel");
    auto& lc = labelCanvas.AddComponent<Canvas>();
    lc.renderMode = RenderMode::WorldSpace;
    labelCanvas.GetComponent<RectTransform>()->sizeDelta = Vector2(380, 96);
    labelCanvas.transform().SetPosition(Vector3(5.5f, 3.4f, 2.5f));
    // Canvas units become world units here: 380 by 96 at 0.012 is a label about 4.56 wide and 1.15
    // high. Sizes and the font below stay in canvas units.
    labelCanvas.transform().SetLocalScale(Vector3(0.012f));
    GameObject& bubble = CreateUIObject("Bubble", &labelCanvas.transform());
    auto* br = bubble.GetComponent<RectTransform>();
    br->sizeDelta = Vector2(380, 96);
    auto& bi = bubble.AddComponent<Image>();
    bi.sprite = "panel";
    bi.color = Hex("#fff7e8");
    GameObject& lt = CreateUIObject("Text", &bubble.transform());
    lt.GetComponent<RectTransform>()->sizeDelta = Vector2(360, 86);
    auto& ltxt = lt.AddComponent<Text>();
    ltxt.text = "Lúa mì 3:20";
    ltxt.fontSize = 40;
    ltxt.bold = true;
    ltxt.color = Hex("#6b4427");
}

// Both anchors are set to one point, so the element does not stretch with its parent and size is
// its real size in canvas units. Position counts from that anchor: {0.5, 1} with {0, -100} is 100
// below the middle of the top edge.
GameObject& UiElement(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                      Vector2 size) {
    GameObject& obj = CreateUIObject(name, parent);
    auto* rt = obj.GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return obj;
}

Image& AddImage(GameObject& obj, const std::string& sprite, const Color& c) {
    auto& img = obj.AddComponent<Image>();
    img.sprite = sprite;
    img.color = c;
    return img;
}

// Always anchors to the middle of the parent, so pos is an offset from the parent's centre.
Text& AddLabel(GameObject& parent, const std::string& name, Vector2 pos, Vector2 size,
               const std::string& text, int fontSize, const Color& c, bool bold = false,
               TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject& obj = UiElement(name, &parent.transform(), {0.5f, 0.5f}, pos, size);
    auto& t = obj.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = c;
    t.bold = bold;
    t.alignment = align;
    // Text must not catch taps: a label lies over its button or card, and the press has to reach
    // what is underneath.
    t.raycastTarget = false;
    return t;
}

// Borrowed pointers into the HUD, null until BuildHud sets them. The harvest button's handler uses
// the first and the window loop in Run the second; neither may be used once the HUD's objects are
// gone.
Image* g_progress = nullptr;
Image* g_timer = nullptr;

void BuildHud() {
    LifecycleHold hold;
    const Color cream = Hex("#fff6e6"), ink = Hex("#5a3a22"), wood = Hex("#f3d7a7");
    GameObject& root = CreateUIObject("HUD");
    root.AddComponent<Canvas>().sortingOrder = 10;
    auto& scaler = root.AddComponent<CanvasScaler>();
    // All HUD sizes below are written for this resolution. At 1080 by 1920 a canvas unit is one
    // pixel; at 540 by 960 both ratios are 0.5, so everything is drawn at half size.
    scaler.referenceResolution = Vector2(1080, 1920);
    scaler.matchWidthOrHeight = 0.5f;

    // Top bar: wallet on the left and right, the name in the middle.
    GameObject& bar = UiElement("TopBar", &root.transform(), {0.5f, 1}, {0, -100}, {1020, 150});
    AddImage(bar, "panel", cream);
    GameObject& coinPill =
        UiElement("GoldPill", &bar.transform(), {0.5f, 0.5f}, {-330, 0}, {300, 92});
    AddImage(coinPill, "pill", Hex("#f3e2c2"));
    GameObject& coin =
        UiElement("IconGold", &coinPill.transform(), {0.5f, 0.5f}, {-110, 0}, {104, 104});
    AddImage(coin, "icon/coin", Color::White());
    AddLabel(coinPill, "txtGold", {30, 0}, {210, 80}, "12,5K", 50, ink, true);
    GameObject& gemPill = UiElement("GemPill", &bar.transform(), {0.5f, 0.5f}, {330, 0}, {300, 92});
    AddImage(gemPill, "pill", Hex("#f3e2c2"));
    GameObject& gem =
        UiElement("IconGem", &gemPill.transform(), {0.5f, 0.5f}, {-110, 0}, {100, 100});
    AddImage(gem, "icon/gem", Color::White());
    AddLabel(gemPill, "txtGem", {30, 0}, {210, 80}, "348", 50, ink, true);
    AddLabel(bar, "Title", {0, 0}, {380, 90}, "Kestra Farm", 48, Hex("#c2543f"), true);

    // Level badge under the bar.
    GameObject& level = UiElement("Level", &root.transform(), {0, 1}, {110, -245}, {130, 130});
    AddImage(level, "circle", Hex("#7cc15a"));
    AddLabel(level, "txtLevel", {0, 0}, {120, 100}, "7", 64, Color::White(), true);

    // Mission card: the task in Vietnamese and Chinese, and its progress.
    GameObject& card = UiElement("Mission", &root.transform(), {0.5f, 1}, {70, -300}, {760, 230});
    AddImage(card, "panel", Hex("#fffaf1"));
    GameObject& wheat =
        UiElement("IconWheat", &card.transform(), {0.5f, 0.5f}, {-290, 20}, {140, 140});
    AddImage(wheat, "icon/wheat", Color::White());
    AddLabel(card, "txtTask", {70, 60}, {560, 64}, "Thu hoạch lúa mì", 46, ink, true,
             TextAnchor::MiddleLeft);
    AddLabel(card, "txtTaskZh", {70, 0}, {560, 56}, "收获小麦 · 12/20", 40, Hex("#8a6a4c"), false,
             TextAnchor::MiddleLeft);
    GameObject& track = UiElement("Track", &card.transform(), {0.5f, 0.5f}, {70, -62}, {560, 40});
    AddImage(track, "bar", Hex("#e7d5b8"));
    // The fill has the same size and centre as its track, and only the fill amount shortens what
    // is seen. Change the two sizes together.
    GameObject& fill = UiElement("Fill", &track.transform(), {0.5f, 0.5f}, {0, 0}, {560, 40});
    Image& fi = AddImage(fill, "bar", Hex("#78c257"));
    fi.type = ImageType::Filled;
    fi.fillMethod = FillMethod::Horizontal;
    // 0.6 is the 12/20 of the task line and the 60% written over the bar. All three are set by
    // hand here.
    fi.SetFillAmount(0.6f);
    g_progress = &fi;
    AddLabel(track, "txtPercent", {0, 0}, {200, 40}, "60%", 30, Color::White(), true);

    // Bottom: a big action button and a round timer button with a radial fill.
    GameObject& action =
        UiElement("BtnHarvest", &root.transform(), {0.5f, 0}, {-90, 190}, {520, 150});
    AddImage(action, "button", Hex("#f39a3d"));
    auto& button = action.AddComponent<Button>();
    AddLabel(action, "Text", {0, 6}, {480, 110}, "Thu hoạch", 58, Color::White(), true);
    // Each click adds a tenth. A bar that has reached 1 starts again at 0.1 and not at 0, so a
    // click always leaves something visible.
    button.onClick.AddPersistentListener([] {
        if (g_progress)
            g_progress->SetFillAmount(
                g_progress->fillAmount() >= 1 ? 0.1f : g_progress->fillAmount() + 0.1f);
    });

    GameObject& round = UiElement("BtnTimer", &root.transform(), {0.5f, 0}, {300, 190}, {170, 170});
    AddImage(round, "circle", Hex("#fff6e6"));
    round.AddComponent<Button>();
    // The ring is a full disc of 150 with a white disc of 118 laid over it, which leaves a rim 16
    // wide. The order matters: the inner disc has to come after the ring, and the egg after both.
    GameObject& ring = UiElement("Ring", &round.transform(), {0.5f, 0.5f}, {0, 0}, {150, 150});
    Image& ri = AddImage(ring, "circle_flat", Hex("#5fb7e5"));
    ri.type = ImageType::Filled;
    ri.fillMethod = FillMethod::Radial360;
    ri.fillOrigin = 2;
    // The shot mode keeps this amount. In the window mode Run replaces it on every frame.
    ri.SetFillAmount(0.7f);
    g_timer = &ri;
    GameObject& inner = UiElement("Inner", &round.transform(), {0.5f, 0.5f}, {0, 0}, {118, 118});
    AddImage(inner, "circle_flat", Color::White());
    GameObject& egg = UiElement("IconEgg", &round.transform(), {0.5f, 0.5f}, {0, 0}, {92, 92});
    AddImage(egg, "icon/egg", Color::White());

    (void)wood;
}

// Gives the exit code: 0 when all went well, 1 when the window, the renderer or the saving of the
// picture failed. Window, renderer and scene are set up in that order, since each needs the one
// before.
int Run(const ViewerOptions& opt) {
    // Declared first and so destroyed last, after the audio device, the renderer and the window.
    Runtime rt;
    Debug::SetEcho(true);
    Input::Get().SetScreenSize(opt.shotWidth, opt.shotHeight);

    glfw::WindowOptions wo;
    if (!opt.shot.empty()) {
        // The window is only half the shot's size, since the frame itself is rendered at the full
        // size and then presented scaled. Without vsync the frames need not wait for the display.
        wo.width = opt.shotWidth / 2;
        wo.height = opt.shotHeight / 2;
        wo.vsync = false;
    }
    std::string error;
    auto window = glfw::Window::Open(wo, error);
    if (!window) {
        std::fprintf(stderr, "kestra-viewer: %s\n", error.c_str());
        return 1;
    }
    // Made after the window because it needs the window's GL context, and declared after it so
    // that it is destroyed first.
    render::Renderer renderer;
    render::RendererOptions ro;
    ro.desktopGL = window->desktopGL();
    if (!renderer.Init(ro, error)) {
        std::fprintf(stderr, "kestra-viewer: renderer: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<glfw::OpenAlAudioDevice> audio;
    // A shot needs no sound. Open may give null, and the viewer then runs on without setting a
    // device.
    if (opt.shot.empty()) {
        audio = glfw::OpenAlAudioDevice::Open();
        if (audio) SetAudioDevice(audio.get());
    }

    // The atlas gets pointers to these lists, so they are named locals that live until Run
    // returns.
    const std::vector<MeshPart> coin = CoinLook(), gem = GemLook(), wheat = WheatLook(),
                                egg = EggLook();
    // Drawn before the HUD is built, whose images use the same names with "icon/" in front, such
    // as "icon/coin". A new icon needs an entry here and a matching sprite name there.
    renderer.RenderIconAtlas({{"coin", &coin}, {"gem", &gem}, {"wheat", &wheat}, {"egg", &egg}});
    BuildWorld();
    BuildHud();

    int code = 0;
    if (!opt.shot.empty()) {
        for (int i = 0; i < opt.frames; ++i) {
            window->PollEvents();
            // Set again after each poll, so that the step works with the shot's size and not with
            // that of the smaller window.
            Input::Get().SetScreenSize(opt.shotWidth, opt.shotHeight);
            // A fixed step makes the scene's time depend on the frame count and not on the
            // machine's speed: --frames 60 is one second, in which the sails turn 40 degrees.
            rt.Step(1.0f / 60.0f);
            renderer.RenderFrame(opt.shotWidth, opt.shotHeight);
            renderer.Present(window->viewport(), window->framebufferWidth(),
                             window->framebufferHeight());
            window->SwapBuffers();
        }
        if (!renderer.SaveScreenshot(opt.shot, error)) {
            std::fprintf(stderr, "kestra-viewer: %s\n", error.c_str());
            code = 1;
        } else {
            std::printf("wrote %s (%dx%d)\n", opt.shot.c_str(), opt.shotWidth, opt.shotHeight);
        }
    } else {
        // Taken after the scene is built, so the first step does not include the loading time.
        auto last = std::chrono::steady_clock::now();
        double sinceStats = 0;
        while (!window->shouldClose() && !rt.quitRequested()) {
            window->PollEvents();
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            rt.Step(dt);
            if (g_timer)
                g_timer->SetFillAmount(std::fmod(static_cast<float>(rt.time()) * 0.1f, 1.0f));
            // Read anew on each frame, so a resized window is followed. The scene is rendered at
            // the viewport's size, while Present also needs the whole framebuffer.
            const render::Viewport vp = window->viewport();
            renderer.RenderFrame(vp.width, vp.height);
            renderer.Present(vp, window->framebufferWidth(), window->framebufferHeight());
            window->SwapBuffers();
            sinceStats += dt;
            if (opt.stats && sinceStats >= 2.0) {
                // Back to zero and not down by 2, so a long stall gives one line and not a burst
                // of them.
                sinceStats = 0;
                std::printf("draw calls %d, triangles %ld\n", renderer.stats().drawCalls,
                            renderer.stats().triangles);
            }
        }
    }
    // Printed in both modes, about the last frame drawn. It has to come before Shutdown, as it
    // reads from the renderer.
    if (opt.stats) {
        const RenderStats& s = renderer.stats();
        std::printf(
            "draw calls %d, triangles %ld (static objects %d in %d batches, dynamic %d, "
            "particles %d, ui quads %d) on %s\n",
            s.drawCalls, s.triangles, s.staticObjects, s.staticBatches, s.dynamicObjects,
            s.particles, s.uiQuads, window->glVersion());
    }
    // The device belongs to a local pointer that is freed when Run returns, so it is taken out of
    // use first. The renderer shuts down while the window and its context still exist.
    SetAudioDevice(nullptr);
    renderer.Shutdown();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    ViewerOptions opt;
    // Help is looked for before anything is parsed, so it wins wherever it stands: "--frames 0
    // --help" prints the usage and exits with 0. Bad options end with 2, which sets them apart
    // from the 1 of a failed run.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s", kUsage);
            return 0;
        }
    }
    if (!ParseArgs(argc, argv, opt)) return 2;
    return Run(opt);
}
