/*
 * Models icons as lists of coloured primitives and pairs each list with a sprite name. Flat
 * symbols lie in the x-y plane and are put together from small disc and bar builders, where a
 * smaller z is nearer the viewer; details go on at negative z after the outline is made, so they
 * get no rim of their own. Solid things such as the seed bag stand on y = 0 instead and skip the
 * outline. InterfaceIcons collects these with models borrowed from the game data, and AtlasIcons
 * puts the data's looks in front of that list.
 */
#include "scenes/interface_icons.h"

#include <cmath>
#include <utility>

#include "scenes/builder_kit.h"

namespace kestra::scenes {

namespace {

using engine::Color;
using engine::MeshPart;
using engine::PrimitiveShape;
using engine::Vector3;

constexpr PrimitiveShape kBox = PrimitiveShape::Box;
constexpr PrimitiveShape kCyl = PrimitiveShape::Cylinder;
constexpr PrimitiveShape kCone = PrimitiveShape::Cone;
constexpr PrimitiveShape kBall = PrimitiveShape::Sphere;

using namespace scenes::palette::symbols;

// A disc facing the viewer (a cylinder turned onto its side).
MeshPart Disc(const Color& c, float x, float y, float diameter, float z = 0, float depth = 0.12f) {
    // The turn about x points the cylinder's own y axis at the viewer, so the y scale is the depth
    // and x and z carry the diameter.
    return Part(kCyl, c, {x, y, z}, {diameter, depth, diameter}, {90, 0, 0});
}

// A bar in the picture plane, turned by `degrees` about the view axis.
MeshPart Bar(const Color& c, float x, float y, float length, float width, float degrees,
             float z = 0) {
    // Length runs along x before the turn: 0 degrees lies flat, 90 stands upright, and a positive
    // angle lifts the right end.
    return Part(kBox, c, {x, y, z}, {length, width, 0.12f}, {0, 0, degrees});
}

// Every symbol gets a darker copy a little larger behind it, so it keeps an outline.
std::vector<MeshPart> Outlined(std::vector<MeshPart> parts, float grow = 0.07f) {
    std::vector<MeshPart> out;
    out.reserve(parts.size() * 2);
    for (MeshPart p : parts) {
        MeshPart edge = p;
        edge.color = kEdge;
        // With the usual 0.12 depth a part's front is at z -0.06 and its edge's at 0.02, so where
        // parts overlap they hide each other's edges and one rim runs round the whole shape.
        edge.offset.z += 0.08f;
        // A disc shows its x and z scales to the viewer, so those must grow; growing y would only
        // thicken it. `grow` counts per side: a 0.72 disc with 0.07 gets a 0.86 edge.
        const bool disc = p.shape == kCyl && std::abs(p.rotationEuler.x) > 1.0f;
        if (disc) {
            edge.scale.x += grow * 2;
            edge.scale.z += grow * 2;
        } else {
            edge.scale.x += grow * 2;
            edge.scale.y += grow * 2;
        }
        out.push_back(edge);
    }
    for (const MeshPart& p : parts)
        out.push_back(p);
    return out;
}

std::vector<MeshPart> Gear() {
    std::vector<MeshPart> parts = {Disc(kIvory, 0, 0, 0.72f)};
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.0f;
        const float rad = a * 3.14159265f / 180.0f;
        parts.push_back(Bar(kIvory, 0.42f * std::cos(rad), 0.42f * std::sin(rad), 0.22f, 0.2f, a));
    }
    std::vector<MeshPart> out = Outlined(parts);
    out.push_back(Disc(kEdge, 0, 0, 0.28f, -0.05f));
    return out;
}

std::vector<MeshPart> Magnifier() {
    std::vector<MeshPart> out =
        Outlined({Disc(kIvory, -0.1f, 0.1f, 0.7f), Bar(kIvory, 0.26f, -0.26f, 0.42f, 0.16f, -45)});
    // The glass is narrower than the 0.7 disc behind it, which leaves an ivory ring 0.11 wide as
    // the frame.
    out.push_back(Disc(kGlass, -0.1f, 0.1f, 0.48f, -0.05f));
    return out;
}

// The short bar falls to the right and the long one rises; their lower ends overlap near (-0.1,
// -0.24) to form the corner.
std::vector<MeshPart> Tick() {
    return Outlined({Bar(kGreen, -0.2f, -0.08f, 0.42f, 0.18f, -45),
                     Bar(kGreen, 0.12f, 0.05f, 0.78f, 0.18f, 50)},
                    0.05f);
}

// Built without Outlined, so it has no dark rim. The shaft reaches y 0.05 and the head starts at
// -0.03, which closes the joint.
std::vector<MeshPart> ArrowUp() {
    return {Part(kCone, kIvory, {0, 0.22f, 0}, {0.8f, 0.5f, 0.14f}),
            Part(kBox, kIvory, {0, -0.2f, 0}, {0.32f, 0.5f, 0.12f})};
}

std::vector<MeshPart> Play() {
    std::vector<MeshPart> out = Outlined({Part(kBox, kIvory, {0, 0, 0}, {0.9f, 0.64f, 0.12f})});
    // A triangle pointing right: a flattened cone laid on its side.
    out.push_back(Part(kCone, kRed, {0.03f, 0, -0.08f}, {0.36f, 0.34f, 0.05f}, {0, 0, -90}));
    return out;
}

// Expects a finished, outlined symbol: the stroke must lie in front of its details, hence the far
// lower z. The dark bar is 0.03 wider per side than the red one and acts as its rim.
std::vector<MeshPart> Slashed(std::vector<MeshPart> parts) {
    parts.push_back(Bar(kEdge, 0, 0, 1.12f, 0.16f, 45, -0.14f));
    parts.push_back(Bar(kRed, 0, 0, 1.06f, 0.1f, 45, -0.16f));
    return parts;
}

std::vector<MeshPart> Note(const Color& c) {
    return Outlined({Part(kBall, c, {-0.16f, -0.26f, 0}, {0.36f, 0.28f, 0.14f}, {0, 0, 20}),
                     Bar(c, 0.0f, 0.08f, 0.08f, 0.7f, 0), Bar(c, 0.14f, 0.36f, 0.3f, 0.12f, -30)},
                    0.05f);
}

std::vector<MeshPart> TapHand() {
    std::vector<MeshPart> parts = {
        Part(kBall, kSkin, {0, -0.22f, 0}, {0.5f, 0.46f, 0.2f}),
        Part(kBox, kSkin, {-0.04f, 0.14f, 0}, {0.16f, 0.52f, 0.14f}),
        Part(kBall, kSkin, {-0.04f, 0.4f, 0}, {0.16f, 0.16f, 0.14f}),
    };
    // The white disc added next is a full one, 0.5 across and behind the hand; the fingertip
    // covers its middle, so it reads as a ring.
    std::vector<MeshPart> out = Outlined(parts, 0.04f);
    // A ring where the fingertip touches.
    out.insert(out.begin(), Disc(Color(1, 1, 1, 1), -0.04f, 0.4f, 0.5f, 0.2f, 0.04f));
    return out;
}

std::vector<MeshPart> SeedBag() {
    const Color sack = Color::FromHex("#c9995b"), band = Color::FromHex("#8a5a32");
    return {Part(kBall, sack, {0, 0.38f, 0}, {0.8f, 0.8f, 0.7f}),
            Part(kCyl, band, {0, 0.78f, 0}, {0.34f, 0.1f, 0.34f}),
            Part(kCone, sack, {0, 0.92f, 0}, {0.4f, 0.22f, 0.4f}),
            Part(kCone, Color::FromHex("#6cc04a"), {0.18f, 1.05f, 0}, {0.16f, 0.3f, 0.16f},
                 {0, 0, -20}),
            Part(kBall, Color::FromHex("#f1d27a"), {0.1f, 0.42f, -0.34f}, {0.16f, 0.12f, 0.1f})};
}

// The harvest tool: a hooked blade on a wooden grip, so harvesting never looks like sowing.
std::vector<MeshPart> Sickle() {
    const Color blade = Color::FromHex("#dfe6ee"), grip = Color::FromHex("#a0652f");
    std::vector<MeshPart> parts = {Bar(grip, -0.24f, -0.3f, 0.5f, 0.16f, 50)};
    // The blade's curve, from over the grip round to its point on the right.
    for (int i = 0; i < 6; ++i) {
        // Six angles from 150 down to 20 degrees, in steps of 26.
        const float a = (150.0f - 26.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
        // Adding 90 degrees lays the piece along the circle instead of across it. Neighbours are
        // about 0.15 apart and 0.2 long, so they overlap, while the width tapers from 0.12 to
        // 0.06.
        parts.push_back(Bar(blade, 0.06f + 0.34f * std::cos(a), 0.06f + 0.34f * std::sin(a), 0.2f,
                            0.12f - 0.012f * static_cast<float>(i),
                            a * 180.0f / 3.14159265f + 90.0f));
    }
    return Outlined(parts, 0.04f);
}

std::vector<MeshPart> WateringCan() {
    const Color body = Color::FromHex("#5fa8dc"), dark = Color::FromHex("#3d7fb3");
    // The spout and its rose share the -55 degree tilt. The spout's upper end falls at about
    // (0.75, 0.70), which is where the cone sits; move or tilt one and the other must follow.
    return {Part(kCyl, body, {0, 0.35f, 0}, {0.62f, 0.7f, 0.62f}),
            Part(kCyl, dark, {0, 0.71f, 0}, {0.5f, 0.04f, 0.5f}),
            Part(kCyl, body, {0.46f, 0.5f, 0}, {0.1f, 0.7f, 0.1f}, {0, 0, -55}),
            Part(kCone, dark, {0.74f, 0.7f, 0}, {0.2f, 0.16f, 0.2f}, {0, 0, -55}),
            Part(kBox, dark, {-0.1f, 0.82f, 0}, {0.5f, 0.08f, 0.08f}),
            Part(kBox, dark, {-0.36f, 0.6f, 0}, {0.08f, 0.4f, 0.08f})};
}

std::vector<MeshPart> Padlock() {
    const Color metal = Color::FromHex("#c9ced6"), body = Color::FromHex("#f2b632");
    std::vector<MeshPart> out =
        Outlined({Bar(metal, -0.22f, 0.22f, 0.1f, 0.36f, 0),
                  Bar(metal, 0.22f, 0.22f, 0.1f, 0.36f, 0), Bar(metal, 0, 0.4f, 0.54f, 0.1f, 0)},
                 0.04f);
    // The case is outlined apart from the shackle and lies slightly nearer the viewer, so it hides
    // the ends of the legs, which reach 0.08 into it.
    const std::vector<MeshPart> case_ =
        Outlined({Part(kBox, body, {0, -0.16f, -0.02f}, {0.74f, 0.56f, 0.14f})}, 0.05f);
    out.insert(out.end(), case_.begin(), case_.end());
    out.push_back(Disc(kEdge, 0, -0.12f, 0.14f, -0.12f));
    out.push_back(Bar(kEdge, 0, -0.24f, 0.06f, 0.18f, 0, -0.12f));
    return out;
}

// The age badge of the publisher: a shield in the bracket's colour with bars for the digits'
// weight (the publisher's own pictures are not ours to ship).
std::vector<MeshPart> AgeShield(const Color& c, int bars) {
    std::vector<MeshPart> parts = {
        Part(kBox, c, {0, 0.12f, 0}, {0.74f, 0.6f, 0.12f}),
        Part(kCone, c, {0, -0.32f, 0}, {0.74f, 0.4f, 0.12f}, {0, 0, 180})};
    std::vector<MeshPart> out = Outlined(parts, 0.05f);
    // Bars go down from y 0.26 in steps of 0.16: three give 0.26, 0.10 and -0.06, all on the
    // square part, which ends at -0.18. Zero bars leave a plain shield.
    for (int i = 0; i < bars; ++i)
        out.push_back(
            Bar(kIvory, 0, 0.26f - 0.16f * static_cast<float>(i), 0.44f, 0.08f, 0, -0.08f));
    return out;
}

void Append(std::vector<MeshPart>& to, const ModelLook* look, float scale, const Vector3& at) {
    // A look the data lacks is skipped, so the logo is still built without it.
    if (look == nullptr) return;
    for (const MeshPart& p : LookParts(*look, scale, at))
        to.push_back(p);
}

// The loading screen's logo: the farmhouse among its fields and trees.
std::vector<MeshPart> Logo(const GameData& data) {
    // The upper disc's top is at y = 0, the height at which the models are placed.
    std::vector<MeshPart> parts = {
        Part(kCyl, Color::FromHex("#8fc25a"), {0, -0.08f, 0.2f}, {5.2f, 0.16f, 3.6f}),
        Part(kCyl, Color::FromHex("#6f9f45"), {0, -0.2f, 0.2f}, {5.3f, 0.1f, 3.7f})};
    Append(parts, data.FindLook("main_house"), 1.6f, {0, 0, 0.6f});
    Append(parts, data.FindLook("apple_tree"), 1.3f, {-1.8f, 0, 0.9f});
    Append(parts, data.FindLook("orange_tree"), 1.1f, {1.9f, 0, 1.0f});
    for (int i = 0; i < 5; ++i)
        Append(parts, data.FindLook("wheat"), 0.55f,
               {-1.0f + 0.5f * static_cast<float>(i), 0, -1.0f});
    return parts;
}

}  // namespace

// Matches exact names, so a new flat look in the data has to be added here or its icon is taken
// from above.
bool IsFlatLook(const ModelLook& look) {
    return look.name == "gold_coin" || look.name == "exp_star";
}

std::vector<InterfaceIcon> InterfaceIcons(const GameData& data) {
    std::vector<InterfaceIcon> icons;
    auto reuse = [&](const char* sprite, const char* look) {
        // A missing look yields no entry, so the list can be shorter than the calls below suggest.
        if (const ModelLook* l = data.FindLook(look))
            icons.push_back({sprite, LookParts(*l, 1.0f), IsFlatLook(*l)});
    };
    reuse("icon_gold", "gold_coin");
    reuse("icon_gem", "gem");
    reuse("icon_exp", "exp_star");
    reuse("icon_storage", "storage_house");
    reuse("icon_decor", "deco_sofa_red");
    reuse("icon_tree", "apple_tree");
    reuse("icon_harvest", "wheat");
    reuse("icon_feed", "wheat");
    reuse("icon_collect", "egg");
    // Entries without a third value keep `flat` at false and are seen from above, as solid models
    // need.
    icons.push_back({"icon_seed", SeedBag()});
    icons.push_back({"icon_water", WateringCan()});
    icons.push_back({"icon_sickle", Sickle(), true});
    icons.push_back({"icon_settings", Gear(), true});
    icons.push_back({"icon_zoom", Magnifier(), true});
    icons.push_back({"icon_tick", Tick(), true});
    icons.push_back({"icon_arrow_up", ArrowUp(), true});
    icons.push_back({"icon_ads", Play(), true});
    icons.push_back({"icon_noads", Slashed(Play()), true});
    icons.push_back({"icon_music_on", Note(kIvory), true});
    icons.push_back({"icon_music_off", Slashed(Note(Color::FromHex("#d9cbb8"))), true});
    icons.push_back({"icon_tap", TapHand(), true});
    icons.push_back({"icon_lock", Padlock(), true});
    icons.push_back({"kestra_logo", Logo(data)});
    icons.push_back({"My/Textrues/8", AgeShield(Color::FromHex("#4caf50"), 1), true});
    icons.push_back({"My/Textrues/12", AgeShield(Color::FromHex("#3f8fd6"), 2), true});
    icons.push_back({"My/Textrues/16", AgeShield(Color::FromHex("#f08a24"), 3), true});
    return icons;
}

std::vector<InterfaceIcon> AtlasIcons(const GameData& data) {
    std::vector<InterfaceIcon> icons;
    for (const ModelLook& look : data.looks)
        icons.push_back({look.name, LookParts(look, 1.0f), IsFlatLook(look)});
    // The temporary list lives until the loop ends, so its entries can be moved out. A reused look
    // appears twice, for instance as "gold_coin" and as "icon_gold".
    for (InterfaceIcon& icon : InterfaceIcons(data))
        icons.push_back(std::move(icon));
    return icons;
}

}  // namespace kestra::scenes
