// The character mover: sliding along walls, standing on ground and boxes, leaving ledges,
// climbing low steps, and its body in trigger zones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/runtime.h"

namespace kestra::engine {
namespace {

// Each test builds a small scene in a live Runtime, moves a controller with Move, then reads its
// position, isGrounded and collisionFlags. Move takes effect at once, so most tests need no Step;
// a frame is run only to delete objects or to send trigger calls.
class CharacterControllerTest : public ::testing::Test {
  protected:
    // The position is that of the feet, so a farmer at y = 0 stands on the ground plane. The tag
    // is what ZoneWatcher filters on.
    CharacterController& Farmer(Vector3 feet) {
        GameObject& obj = CreateGameObject("Farmer");
        obj.SetTag("MainPlayer");
        obj.transform().SetPosition(feet);
        return obj.AddComponent<CharacterController>();  // 2 tall, radius 0.5, feet at origin
    }
    // Takes the centre and the full size: a box 1 high centred at y = 0.5 has its top at 1.
    BoxCollider& Solid(Vector3 center, Vector3 size) {
        GameObject& obj = CreateGameObject("Solid");
        obj.transform().SetPosition(center);
        auto& box = obj.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }
    static Vector3 Pos(const CharacterController& cc) { return cc.transform().position(); }

    Runtime rt;
};

TEST_F(CharacterControllerTest, DiagonalPushIntoAWallKeepsThePartAlongIt) {
    Solid(Vector3(2, 1, 0), Vector3(1, 2, 20));  // wall face at x = 1.5
    CharacterController& cc = Farmer(Vector3(0));
    // Ten moves ask for 3 units on each axis. The x part ends at 1.5 - 0.5 = 1.0, wall face less
    // radius, while z must still reach 3.0.
    for (int i = 0; i < 10; ++i)
        cc.Move(Vector3(0.3f, 0, 0.3f));
    EXPECT_NEAR(Pos(cc).x, 1.0f, 1e-4f) << "stops with its side on the wall";
    EXPECT_NEAR(Pos(cc).z, 3.0f, 1e-4f) << "slides the whole way along it";
    EXPECT_TRUE(cc.collisionFlags().sides);
    // Moving away is never held by the wall it touches.
    cc.Move(Vector3(-1, 0, 0));
    EXPECT_NEAR(Pos(cc).x, 0.0f, 1e-4f);
    EXPECT_FALSE(cc.collisionFlags().sides);
}

TEST_F(CharacterControllerTest, GroundedOnlyWhenTheMoveEndsOnGround) {
    struct Row {
        const char* what;
        Vector3 start;
        Vector3 delta;
        float endY;
        bool grounded;
    };
    const std::vector<Row> rows = {
        {"pressed into the ground plane", Vector3(0), Vector3(1, -0.1f, 0), 0.0f, true},
        {"standing still on the ground", Vector3(0), Vector3(0), 0.0f, true},
        {"falling in the air", Vector3(0, 3, 0), Vector3(0, -0.5f, 0), 2.5f, false},
        {"landing from above", Vector3(0, 0.2f, 0), Vector3(0, -1, 0), 0.0f, true},
        {"jumping up from the ground", Vector3(0), Vector3(0, 0.5f, 0), 0.5f, false},
        {"landing on a box", Vector3(10, 3, 0), Vector3(0, -5, 0), 1.0f, true},
    };
    // Spans x = 9 to 11 with its top at 1, so only the last row, which starts at x = 10, meets it.
    Solid(Vector3(10, 0.5f, 0), Vector3(2, 1, 2));
    for (const Row& row : rows) {
        CharacterController& cc = Farmer(row.start);
        cc.Move(row.delta);
        EXPECT_NEAR(Pos(cc).y, row.endY, 1e-4f) << row.what;
        EXPECT_EQ(cc.isGrounded(), row.grounded) << row.what;
        // Destroy takes effect during a frame, so one is run here to keep this farmer out of the
        // next row.
        Destroy(cc.gameObject());
        rt.Step(0.02f);
    }
}

TEST_F(CharacterControllerTest, WalkingOffALedgeLandsLowerAndIsAirborneMeanwhile) {
    Solid(Vector3(-2, 0.5f, 0), Vector3(6, 1, 6));  // a platform from x = -5 to 1, top at 1
    CharacterController& cc = Farmer(Vector3(0, 1, 0));
    // Grounded is the result of a Move, so a small push down is needed before the loop below first
    // asks for it.
    cc.Move(Vector3(0, -0.01f, 0));
    ASSERT_TRUE(cc.isGrounded());
    // The game's own farmer loop: gravity gathers while airborne, the horizontal part is kept.
    const float gravity = -20;
    const float dt = 1.0f / 30;
    Vector3 move(1, 0, 0);
    bool wasAirborne = false;
    for (int frame = 0; frame < 60; ++frame) {
        // Resetting on the ground drops the gathered fall speed, so the drop from the ledge starts
        // slowly: each frame moves 0.1 along x, and the first airborne one about 0.067 down.
        if (cc.isGrounded()) move = Vector3(1, 0, 0);
        move.y += gravity * dt;
        cc.Move(move * 3.0f * dt);
        if (!cc.isGrounded()) {
            wasAirborne = true;
            // The radius of 0.5 keeps the farmer held up until its centre is at about 1 + 0.5 =
            // 1.5; the bound leaves 0.05 of slack.
            EXPECT_GT(Pos(cc).x, 1.45f) << "airborne only once past the edge";
            EXPECT_GT(Pos(cc).y, 0.0f);
        }
    }
    EXPECT_TRUE(wasAirborne);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(Pos(cc).y, 0.0f, 1e-4f);
    // 60 frames of 0.1 make 6.0, which holds only if neither the edge nor the landing costs any x
    // movement.
    EXPECT_NEAR(Pos(cc).x, 6.0f, 1e-3f) << "kept its speed across the ledge";
}

TEST_F(CharacterControllerTest, FarmerLoopStaysGroundedOnFlatGround) {
    CharacterController& cc = Farmer(Vector3(0));
    Vector3 move(0);
    for (int frame = 0; frame < 120; ++frame) {
        // No Move has run before frame 0, so the grounded answer can't be relied on there and the
        // walk is started by hand.
        if (cc.isGrounded() || frame == 0) move = Vector3(0, 0, 1);
        move.y += -9.81f * (1.0f / 60);
        cc.Move(move * 6.0f * (1.0f / 60));
        ASSERT_TRUE(cc.isGrounded()) << "frame " << frame;
    }
    EXPECT_NEAR(Pos(cc).z, 12.0f, 1e-3f);
    // Compared exactly: 120 small pushes into the ground must not add up to any sinking.
    EXPECT_EQ(Pos(cc).y, 0.0f);
}

TEST_F(CharacterControllerTest, ClimbsLowStepsButNotWalls) {
    Solid(Vector3(2, 0.1f, 0), Vector3(1, 0.2f, 4));   // a kerb 0.2 high
    Solid(Vector3(2, 0.5f, 10), Vector3(1, 1.0f, 4));  // a crate 1.0 high
    CharacterController& low = Farmer(Vector3(0));
    CharacterController& high = Farmer(Vector3(0, 0, 10));
    // Five moves of 0.5 would bring both to x = 2.5. The low one ends there on top of the kerb;
    // the high one stops at 1.5 - 0.5 = 1.0.
    for (int i = 0; i < 5; ++i) {
        low.Move(Vector3(0.5f, -0.01f, 0));
        high.Move(Vector3(0.5f, -0.01f, 0));
    }
    EXPECT_NEAR(Pos(low).x, 2.5f, 1e-4f);
    EXPECT_NEAR(Pos(low).y, 0.2f, 1e-4f);
    EXPECT_NEAR(Pos(high).x, 1.0f, 1e-4f);
    EXPECT_NEAR(Pos(high).y, 0.0f, 1e-4f);
}

// Counts the zones the farmer's body is in, as a zone script would.
class ZoneWatcher : public Component {
    KESTRA_COMPONENT(ZoneWatcher)
    KESTRA_FIELDS(seen)
  public:
    std::vector<std::string> seen;
    void OnTriggerEnter(Collider& other) override {
        if (other.CompareTag("MainPlayer")) seen.push_back("enter");
    }
    void OnTriggerExit(Collider& other) override {
        if (other.CompareTag("MainPlayer")) seen.push_back("exit");
    }
};

TEST_F(CharacterControllerTest, ItsBodyEntersAndLeavesTriggerZones) {
    GameObject& zone = CreateGameObject("Zone");
    zone.transform().SetPosition(Vector3(5, 0, 0));
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = Vector3(2, 1, 2);
    box.isTrigger = true;
    auto& watcher = zone.AddComponent<ZoneWatcher>();
    CharacterController& cc = Farmer(Vector3(0));
    // The zone spans x = 4 to 6 and the radius adds 0.5 on each side, so the farmer goes from
    // clear of it, through it, and out again by x = 10.
    for (int i = 0; i < 20; ++i) {
        cc.Move(Vector3(0.5f, -0.01f, 0));
        rt.Step(0.02f);
        // Ten moves of 0.5 put the farmer at x = 5, the middle of the zone.
        if (i == 9) {
            EXPECT_TRUE(PhysicsWorld::IsInside(box, cc)) << "at x = " << Pos(cc).x;
        }
    }
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"enter", "exit"}));
    // Triggers never block the mover.
    EXPECT_NEAR(Pos(cc).x, 10.0f, 1e-4f);
}

}  // namespace
}  // namespace kestra::engine
