// A plot bought from anywhere on it: the farmer paid standing there, and when the building, pen,
// tree or field appears he must still be in sight, outside its walls, and in its zone, so its
// panel or offers come at once, as for a farmer who paid standing at the front.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "engine/camera/virtual_camera.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/render/primitive_mesh.h"
#include "farm/machine_controller.h"
#include "scenes/farm_layout.h"
#include "scenes/played_session.h"
#include "world/unlock_item.h"

namespace kestra {
namespace {

using engine::Vector3;

// Each plot and the working object it turns into.
struct Purchase {
    const char* plot;
    const char* building;
};

constexpr Purchase kPurchases[] = {
    {"HenHouse", scenes::kHenPen},       {"CowShed", "CowPen"},
    {"Machine_Bakery", scenes::kBakery}, {"Machine_Dairy", "Dairy"},
    {"Machine_Juicer", "Juicer"},        {"Machine_Popcorn", "PopcornMaker"},
    {"Tree_Apple", "AppleTree"},         {"Tree_Orange", "OrangeTree"},
    {"Tree_Peach", "PeachTree"},         {"Field_Corn", "Field_2"},
};

// Where on the plot the farmer stands while he pays: a body's width inside one of its edges
// (front is towards the camera, at lower z), or where the building's solid part will stand.
enum class Spot { Front, Back, Left, Right, UnderTheWalls };

const char* SpotName(Spot s) {
    switch (s) {
        case Spot::Front:
            return "Front";
        case Spot::Back:
            return "Back";
        case Spot::Left:
            return "Left";
        case Spot::Right:
            return "Right";
        case Spot::UnderTheWalls:
            break;
    }
    return "UnderTheWalls";
}

// The working object's solid parts and its own zone; still hidden, it knows where they will stand.
std::vector<const engine::Collider*> Solids(const engine::GameObject& obj) {
    std::vector<const engine::Collider*> out;
    for (const engine::Collider* c : obj.GetComponentsInChildren<engine::Collider>(true)) {
        if (!c->isTrigger && c->gameObject().activeSelf()) out.push_back(c);
    }
    return out;
}

const engine::Collider* ZoneOf(const engine::GameObject& obj) {
    for (const engine::Collider* c : obj.GetComponents<engine::Collider>())
        if (c->isTrigger) return c;
    return nullptr;
}

// The drawn parts of an object, each as the map from the world into its unit shape.
struct DrawnPart {
    engine::PrimitiveShape shape;
    engine::Matrix4 worldToUnit;
};

std::vector<DrawnPart> DrawnParts(const engine::GameObject& obj) {
    std::vector<DrawnPart> out;
    for (const engine::MeshRenderer* r : obj.GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Matrix4& world = r->transform().localToWorldMatrix();
        for (const engine::MeshPart& part : r->parts)
            out.push_back({part.shape, glm::inverse(world * engine::render::PartMatrix(part))});
    }
    return out;
}

bool Inside(const DrawnPart& part, const Vector3& p) {
    const Vector3 q(part.worldToUnit * engine::Vector4(p, 1.0f));
    const float across = std::sqrt(q.x * q.x + q.z * q.z);
    switch (part.shape) {
        case engine::PrimitiveShape::Box:
            return std::abs(q.x) <= 0.5f && std::abs(q.y) <= 0.5f && std::abs(q.z) <= 0.5f;
        case engine::PrimitiveShape::Sphere:
            return glm::length(q) <= 0.5f;
        case engine::PrimitiveShape::Cylinder:
            return std::abs(q.y) <= 0.5f && across <= 0.5f;
        case engine::PrimitiveShape::Cone:
            return std::abs(q.y) <= 0.5f && across <= 0.5f * (0.5f - q.y);
    }
    return false;
}

bool InsideAny(const std::vector<DrawnPart>& parts, const Vector3& p) {
    for (const DrawnPart& part : parts)
        if (Inside(part, p)) return true;
    return false;
}

// Whether the line from `from` to `to` passes through one of the parts.
bool Blocked(const std::vector<DrawnPart>& parts, const Vector3& from, const Vector3& to) {
    const float length = glm::length(to - from);
    for (float t = 0.05f; t < length; t += 0.05f) {
        if (InsideAny(parts, from + (to - from) * (t / length))) return true;
    }
    return false;
}

class BoughtPlot : public ::testing::TestWithParam<Spot> {};

TEST_P(BoughtPlot, LeavesTheFarmerInSightOutsideTheWallsAndInTheZone) {
    const Spot spot = GetParam();
    app::SessionOptions options;
    options.seed = 7;
    app::GameSession session(options);
    session.Boot();
    ASSERT_TRUE(testing::RunUntil(
        session, [&session] { return session.Phase() == "MainUI"; }, 10.0));
    // Past the tutorial, high enough for every plot, each plot all but paid for.
    PlayerPrefSave::SetLevelCurrent(30);
    PlayerPrefSave::SetGold(100000);
    PlayerPrefSave::SetIdMissionCurrent(9);
    for (const Purchase& p : kPurchases)
        PlayerPrefSave::SavePrice(p.plot, 1.0f);
    testing::RunFor(session, 0.5);
    ASSERT_TRUE(session.PressStart());
    ASSERT_TRUE(session.RunUntilFarm(60.0)) << "stuck at phase " << session.Phase();

    engine::GameObject* farmer = session.Farmer();
    ASSERT_NE(farmer, nullptr);
    auto* body = farmer->GetComponent<engine::CharacterController>();
    ASSERT_NE(body, nullptr);
    engine::GameObject* playCam = engine::FindObject("CM_Main");
    ASSERT_NE(playCam, nullptr);
    const auto* view = playCam->GetComponent<engine::VirtualCamera>();
    ASSERT_NE(view, nullptr);

    std::vector<MachineController*> shown;
    Observer::EventDispatcher::Instance().RegisterListener(
        EventID::OnShowUIMachine, Observer::Callback::Keyed(&shown, 1, [&shown](const std::any& m) {
            if (const auto* msg = std::any_cast<MessageUIMachine>(&m))
                shown.push_back(msg->machine);
        }));

    const float reach = body->bounds().extents().x;
    int bought = 0;
    for (const Purchase& p : kPurchases) {
        SCOPED_TRACE(std::string(p.plot) + " from " + SpotName(spot));
        engine::GameObject* plotObj = engine::FindObject(p.plot);
        ASSERT_NE(plotObj, nullptr);
        auto* plot = plotObj->GetComponent<UnlockItem>();
        ASSERT_NE(plot, nullptr);
        ASSERT_NE(plot->collider, nullptr);
        ASSERT_NE(plot->objUnlock, nullptr);
        ASSERT_EQ(plot->objUnlock->name(), p.building);
        ASSERT_FALSE(PlayerPrefSave::CheckUnlockItem(p.plot));
        engine::GameObject& building = *plot->objUnlock;

        const engine::Bounds area = plot->collider->bounds();
        Vector3 at(area.center().x, 0, area.center().z);
        const Vector3 in = area.extents() - Vector3(reach);
        switch (spot) {
            case Spot::Front:
                at.z -= in.z;
                break;
            case Spot::Back:
                at.z += in.z;
                break;
            case Spot::Left:
                at.x -= in.x;
                break;
            case Spot::Right:
                at.x += in.x;
                break;
            case Spot::UnderTheWalls: {
                const std::vector<const engine::Collider*> solids = Solids(building);
                if (solids.empty()) continue;
                at = solids.front()->bounds().center();
                at.y = 0;
                break;
            }
        }
        shown.clear();
        farmer->transform().SetPosition(at);
        ASSERT_TRUE(testing::RunUntil(
            session, [&p] { return PlayerPrefSave::CheckUnlockItem(p.plot); }, 3.0))
            << "the plot was never paid for";
        // Pens and machines open their zone 1.5 s after they appear, once their save is read.
        testing::RunFor(session, 2.0);
        ASSERT_TRUE(building.activeInHierarchy());
        ++bought;

        const Vector3 now = farmer->transform().position();
        for (const engine::Collider* solid : Solids(building)) {
            EXPECT_FALSE(solid->bounds().Intersects(body->bounds()))
                << "the farmer stands inside " << solid->gameObject().name() << " at " << now.x
                << ", " << now.z;
        }
        const std::vector<DrawnPart> parts = DrawnParts(building);
        EXPECT_FALSE(InsideAny(parts, now + Vector3(0, 1.0f, 0)))
            << "the farmer is inside the building at " << now.x << ", " << now.z;
        EXPECT_FALSE(Blocked(parts, now + Vector3(0, 1.8f, 0), now + view->followOffset))
            << "the building hides the farmer's head from the play camera at " << now.x << ", "
            << now.z;
        // A farmer set down elsewhere still stands by it.
        EXPECT_LT(glm::length(now - at), 6.0f);

        const engine::Collider* zone = ZoneOf(building);
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(engine::PhysicsWorld::Get().IsTouching(*zone, *body))
            << "the farmer at " << now.x << ", " << now.z << " is out of the zone";
        if (auto* machine = building.GetComponent<MachineController>()) {
            EXPECT_EQ(std::count(shown.begin(), shown.end(), machine), 1)
                << "the machine panel did not open";
        }

        // Away again, so the next plot starts with the farmer out of every zone.
        farmer->transform().SetPosition(Vector3(0, 0, -35.0f));
        testing::RunFor(session, 0.3);
    }
    Observer::EventDispatcher::Instance().RemoveListener(
        EventID::OnShowUIMachine, Observer::Callback::Keyed(&shown, 1, nullptr));
    EXPECT_GE(bought, spot == Spot::UnderTheWalls ? 4 : static_cast<int>(std::size(kPurchases)));
}

INSTANTIATE_TEST_SUITE_P(EveryEdge, BoughtPlot,
                         ::testing::Values(Spot::Front, Spot::Back, Spot::Left, Spot::Right,
                                           Spot::UnderTheWalls),
                         [](const auto& info) { return std::string(SpotName(info.param)); });

}  // namespace
}  // namespace kestra
