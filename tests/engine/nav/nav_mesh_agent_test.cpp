// Navigation agents: walking to a destination within speed and acceleration, around
// obstacles, facing the way they go, stopping, and warping.
#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/nav_grid.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime.h"

namespace kestra::engine {
namespace {

// Agents walk on open ground reaching 15 units each way from the origin. Obstacles must be created
// before the first SetDestination so that the paths take them into account.
class NavMeshAgentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateGameObject("Ground").AddComponent<NavSurface>().size = Vector2(30, 30);
    }
    NavMeshAgent& Agent(Vector3 at) {
        GameObject& obj = CreateGameObject("Customer");
        // Placed before the agent component is added, so the agent begins at this spot.
        obj.transform().SetPosition(at);
        return obj.AddComponent<NavMeshAgent>();
    }
    static Vector3 Pos(const NavMeshAgent& a) { return a.transform().position(); }

    static constexpr float kDt = 1.0f / 60;
    Runtime rt;
};

TEST_F(NavMeshAgentTest, WalksToTheDestinationWithinSpeedAndAcceleration) {
    NavMeshAgent& agent = Agent(Vector3(-10, 0, -10));
    agent.speed = 4;
    agent.acceleration = 8;
    ASSERT_TRUE(agent.SetDestination(Vector3(10, 0, 5)));
    EXPECT_TRUE(agent.hasPath());
    // The straight line covers 20 in x and 15 in z, and the square root of 400 + 225 is 25.
    EXPECT_NEAR(agent.remainingDistance(), 25.0f, 1e-3f);
    float lastRemaining = agent.remainingDistance();
    float lastSpeed = 0;
    int frames = 0;
    // The frame cap ends the loop if the agent never arrives, and the hasPath check after it then
    // reports the failure.
    while (agent.hasPath() && frames < 1000) {
        const Vector3 before = Pos(agent);
        rt.Step(kDt);
        ++frames;
        // Speed is measured from the distance actually covered, so it does not depend on what
        // velocity() reports.
        const float speed = glm::length(Pos(agent) - before) / kDt;
        EXPECT_LE(speed, 4.0f + 1e-3f);
        // At 8 per second squared a frame may add 8 / 60 = 0.133 to the speed. The bound covers
        // speeding up and says nothing about how hard the agent brakes.
        EXPECT_LE(speed - lastSpeed, 8.0f * kDt + 1e-2f) << "frame " << frames;
        EXPECT_LE(agent.remainingDistance(), lastRemaining + 1e-4f);
        lastRemaining = agent.remainingDistance();
        lastSpeed = speed;
    }
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_NEAR(glm::length(Pos(agent) - Vector3(10, 0, 5)), 0.0f, 1e-3f);
    EXPECT_EQ(agent.velocity(), Vector3(0));
    // 25 units at 4/s plus speeding up and braking: a little over 6 s.
    EXPECT_GT(frames, 6 * 60);
    EXPECT_LT(frames, 8 * 60);
}

TEST_F(NavMeshAgentTest, WalksAroundAnObstacleAndFacesItsWay) {
    GameObject& shed = CreateGameObject("Shed");
    shed.transform().SetPosition(Vector3(0, 1, 0));
    auto& box = shed.AddComponent<BoxCollider>();
    box.size = Vector3(4, 2, 4);
    NavMeshAgent& agent = Agent(Vector3(-6, 0, 0));
    agent.angularSpeed = 0;  // turn at once
    ASSERT_TRUE(agent.SetDestination(Vector3(6, 0, 0)));
    // More than a start and an end means the path bends, so the shed really stands in the way.
    EXPECT_GT(agent.corners().size(), 2u);
    for (int frame = 0; frame < 1200 && agent.hasPath(); ++frame) {
        const Vector3 before = Pos(agent);
        rt.Step(kDt);
        Vector3 p = Pos(agent);
        // Raised to the box's centre height so the distance is measured sideways.
        p.y = 1;
        EXPECT_GT(box.worldShape().DistanceTo(p), 0.1f) << "frame " << frame;
        const Vector3 v = agent.velocity();
        // Normalizing a zero vector gives no usable direction, so frames at rest are left out.
        if (glm::length(v) > 1e-4f) {
            // A dot product of 0.999 allows about 2.5 degrees between the facing and the motion.
            EXPECT_GT(glm::dot(glm::normalize(v), agent.transform().forward()), 0.999f);
        }
        EXPECT_LE(glm::length(Pos(agent) - before), agent.speed * kDt + 1e-4f);
    }
    EXPECT_FALSE(agent.hasPath());
    EXPECT_NEAR(Pos(agent).x, 6.0f, 1e-3f);
}

TEST_F(NavMeshAgentTest, SteeringTargetIsTheNextCorner) {
    GameObject& shed = CreateGameObject("Shed");
    shed.transform().SetPosition(Vector3(0, 1, 0));
    shed.AddComponent<BoxCollider>().size = Vector3(4, 2, 4);
    NavMeshAgent& agent = Agent(Vector3(-6, 0, 0));
    ASSERT_TRUE(agent.SetDestination(Vector3(6, 0, 0)));
    // No step has been taken yet, so the agent is still at the start of its path and the corner at
    // index 1 is the next one.
    EXPECT_EQ(agent.steeringTarget(), agent.corners()[1]);
    EXPECT_NE(agent.steeringTarget(), agent.destination());
}

TEST_F(NavMeshAgentTest, ZeroAccelerationHoldsTheSpeedItHas) {
    // The game sets acceleration from the facing angle each frame; 0 means keep going as is.
    NavMeshAgent& agent = Agent(Vector3(-10, 0, 0));
    agent.speed = 3;
    ASSERT_TRUE(agent.SetDestination(Vector3(10, 0, 0)));
    // One second of walking brings the agent to its full speed of 3 before the acceleration is
    // taken away.
    for (int i = 0; i < 60; ++i)
        rt.Step(kDt);
    agent.acceleration = 0;
    const float x0 = Pos(agent).x;
    for (int i = 0; i < 60; ++i)
        rt.Step(kDt);
    // One second at speed 3 covers 3 units. The agent has then gone at most 6 of its 20 units, so
    // braking for the destination plays no part.
    EXPECT_NEAR(Pos(agent).x - x0, 3.0f, 0.05f);
}

TEST_F(NavMeshAgentTest, StoppedAgentHoldsItsPlaceAndPath) {
    NavMeshAgent& agent = Agent(Vector3(-5, 0, 0));
    ASSERT_TRUE(agent.SetDestination(Vector3(5, 0, 0)));
    agent.isStopped = true;
    for (int i = 0; i < 30; ++i)
        rt.Step(kDt);
    EXPECT_EQ(Pos(agent), Vector3(-5, 0, 0));
    // Stopping keeps the path, so clearing the flag is enough to walk on without a new
    // SetDestination.
    EXPECT_TRUE(agent.hasPath());
    agent.isStopped = false;
    rt.Step(kDt);
    EXPECT_GT(Pos(agent).x, -5.0f);
}

TEST_F(NavMeshAgentTest, NoDestinationInsideASealedPen) {
    // The four fences are 7 long and overlap at the corners, closing off the middle.
    for (Vector3 c : {Vector3(0, 0.5f, 3), Vector3(0, 0.5f, -3)}) {
        GameObject& w = CreateGameObject("Fence");
        w.transform().SetPosition(c);
        w.AddComponent<BoxCollider>().size = Vector3(7, 1, 0.4f);
    }
    for (Vector3 c : {Vector3(3, 0.5f, 0), Vector3(-3, 0.5f, 0)}) {
        GameObject& w = CreateGameObject("Fence");
        w.transform().SetPosition(c);
        w.AddComponent<BoxCollider>().size = Vector3(0.4f, 1, 7);
    }
    NavMeshAgent& agent = Agent(Vector3(-10, 0, -10));
    // An unreachable goal is refused outright, with no path to the nearest point outside. The step
    // after it confirms that the agent does not set off.
    EXPECT_FALSE(agent.SetDestination(Vector3(0, 0, 0)));
    EXPECT_FALSE(agent.hasPath());
    rt.Step(kDt);
    EXPECT_EQ(Pos(agent), Vector3(-10, 0, -10));
}

TEST_F(NavMeshAgentTest, WarpPlacesOnTheGroundAndDropsThePath) {
    NavMeshAgent& agent = Agent(Vector3(0));
    ASSERT_TRUE(agent.SetDestination(Vector3(8, 0, 8)));
    rt.Step(kDt);
    ASSERT_TRUE(agent.Warp(Vector3(-4, 0.5f, 6)));
    // The height of 0.5 is dropped: the agent lands on the ground at y = 0.
    EXPECT_EQ(Pos(agent), Vector3(-4, 0, 6));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.velocity(), Vector3(0));
    // One more step shows that no speed or path from before the warp carries on.
    rt.Step(kDt);
    EXPECT_EQ(Pos(agent), Vector3(-4, 0, 6));
    // Far off the walkable ground: refused, and the agent stays.
    EXPECT_FALSE(agent.Warp(Vector3(100, 0, 100)));
    EXPECT_EQ(Pos(agent), Vector3(-4, 0, 6));
}

}  // namespace
}  // namespace kestra::engine
