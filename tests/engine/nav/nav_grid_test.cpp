// The walkable grid: paths around obstacles with needless corners removed, sealed areas,
// nearest walkable points and rebuilding when the scene changes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/nav_grid.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime.h"

namespace kestra::engine {
namespace {

// A flat 20 by 20 ground to which the tests add walls. The grid is built by the first query if no
// rebuild came before, so walls put up by then count without a call to Rebuild; walls added later
// need one.
class NavGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& ground = CreateGameObject("Ground");
        ground.AddComponent<NavSurface>().size = Vector2(20, 20);  // -10..10 on x and z
    }
    // Takes the middle and the full size of the box, not half of it, and returns the collider so
    // that a test can alter it or measure against it.
    BoxCollider& Wall(Vector3 center, Vector3 size) {
        GameObject& obj = CreateGameObject("Wall");
        obj.transform().SetPosition(center);
        auto& box = obj.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }
    // The smallest distance from the path's segments to a volume, sampled finely.
    static float Clearance(const std::vector<Vector3>& path, const Collider& c) {
        // Stays this large for a path of fewer than two points, so a caller must also check the
        // path's size.
        float best = 1e9f;
        for (size_t i = 1; i < path.size(); ++i) {
            for (int k = 0; k <= 200; ++k) {
                Vector3 p = glm::mix(path[i - 1], path[i], static_cast<float>(k) / 200);
                // The sample is lifted to the middle height of the volume, so the result is the
                // distance across the ground and a path at floor level does not seem further away
                // than it is.
                p.y = c.worldShape().center.y;
                best = std::min(best, c.worldShape().DistanceTo(p));
            }
        }
        return best;
    }

    // Members are constructed in the order declared, so the runtime is in place before the grid is
    // fetched from it below.
    Runtime rt;
    NavGrid& grid = NavGrid::Get();
};

TEST_F(NavGridTest, OpenGroundGivesAStraightPath) {
    std::vector<Vector3> path;
    ASSERT_TRUE(grid.FindPath(Vector3(-8, 0, -8), Vector3(7, 0, 5), path));
    // The way is 15 along x and 13 along z, so steps from cell to cell would have to bend. Two
    // points mean the bends were smoothed out, and the ends are the exact points asked for rather
    // than cell centres.
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path.front(), Vector3(-8, 0, -8));
    EXPECT_EQ(path.back(), Vector3(7, 0, 5));
}

TEST_F(NavGridTest, PathGoesAroundAWallWithOnlyTheCornersItNeeds) {
    // Both ends of the walk are at z = 0, so the wall's end at 5 is nearer than the one at -9 and
    // the shortest way is around it.
    BoxCollider& wall = Wall(Vector3(0, 1, -2), Vector3(1, 2, 14));  // z from -9 to 5
    std::vector<Vector3> path;
    ASSERT_TRUE(grid.FindPath(Vector3(-5, 0, 0), Vector3(5, 0, 0), path));
    EXPECT_GE(Clearance(path, wall), 0.1f) << "never through or against the wall";
    // Around the open end at z > 5: a corner or two there, none elsewhere.
    ASSERT_GE(path.size(), 3u);
    ASSERT_LE(path.size(), 4u);
    // The bounds leave out the first and last point, so only corners are looked at. If the points
    // on either side of one saw each other, the path could do without it.
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        EXPECT_GT(path[i].z, 5.0f);
        EXPECT_FALSE(grid.LineOfSight(path[i - 1], path[i + 1]))
            << "corner " << i << " is needless";
    }
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_TRUE(grid.LineOfSight(path[i - 1], path[i]));
}

TEST_F(NavGridTest, NoPathIntoASealedPen) {
    // Fence of four walls around x, z in -3..3.
    Wall(Vector3(0, 0.5f, 3), Vector3(7, 1, 0.4f));
    // The walls are 7 long and so run from -3.5 to 3.5, crossing their neighbours at 3 and -3,
    // which leaves no gap at the pen's corners.
    Wall(Vector3(0, 0.5f, -3), Vector3(7, 1, 0.4f));
    Wall(Vector3(3, 0.5f, 0), Vector3(0.4f, 1, 7));
    Wall(Vector3(-3, 0.5f, 0), Vector3(0.4f, 1, 7));
    std::vector<Vector3> path;
    EXPECT_FALSE(grid.FindPath(Vector3(-8, 0, -8), Vector3(0, 0, 0), path));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(grid.FindPath(Vector3(0, 0, 0), Vector3(8, 0, 8), path));
    // The same grid still has paths on either side of the fence, so the refusals above come from
    // the fence and not from an unwalkable end.
    EXPECT_TRUE(grid.FindPath(Vector3(-1, 0, -1), Vector3(1, 0, 1), path)) << "inside the pen";
    EXPECT_TRUE(grid.FindPath(Vector3(-8, 0, -8), Vector3(8, 0, 8), path)) << "outside it";
}

TEST_F(NavGridTest, LowThingsAndTriggersDoNotBlock) {
    // The kerb and the zone are 30 long on a ground 20 wide, so there is no way around them: if
    // either blocked, no path would be found at all.
    Wall(Vector3(0, 0.1f, 0), Vector3(30, 0.2f, 1));  // a kerb
    auto& zone = Wall(Vector3(0, 1, 4), Vector3(30, 2, 1));
    zone.isTrigger = true;
    grid.Rebuild();
    std::vector<Vector3> path;
    ASSERT_TRUE(grid.FindPath(Vector3(0, 0, -8), Vector3(0, 0, 8), path));
    EXPECT_EQ(path.size(), 2u);
}

TEST_F(NavGridTest, NearestWalkablePointWithinARadiusAndNoneBeyond) {
    Wall(Vector3(0, 1, 0), Vector3(4, 2, 4));  // blocked out to 2 + agent radius 0.5
    struct Row {
        const char* what;
        Vector3 point;
        float maxDistance;
        bool found;
        float distance;  // expected distance to the answer, within a cell
    };
    // Height counts towards the distance: a point 1 above the ground is 1 away, and one 3 above is
    // out of reach of a radius of 2. From the middle of the obstacle the nearest free ground is
    // 2.5 away, so 1.5 finds nothing and 4 does. The ground ends at x = 10, which puts 11 within
    // 1.5 of it and 14 not.
    const std::vector<Row> rows = {
        {"on open ground: the point itself", Vector3(6, 0, 6), 0.5f, true, 0.0f},
        {"above open ground: straight down", Vector3(6, 1, 6), 1.5f, true, 1.0f},
        {"too far above the ground", Vector3(6, 3, 6), 2.0f, false, 0},
        {"inside the obstacle, radius too small", Vector3(0, 0, 0), 1.5f, false, 0},
        {"inside the obstacle, radius large enough", Vector3(0, 0, 0), 4.0f, true, 2.5f},
        {"off the ground's edge, near", Vector3(11, 0, 0), 1.5f, true, 1.0f},
        {"off the ground's edge, far", Vector3(14, 0, 0), 1.5f, false, 0},
    };
    for (const Row& row : rows) {
        // Starts far off the ground, so a success that left it unset would fail the checks below.
        Vector3 hit(-99);
        const bool found = grid.SamplePosition(row.point, row.maxDistance, hit);
        ASSERT_EQ(found, row.found) << row.what;
        if (!found) continue;
        EXPECT_TRUE(grid.IsWalkable(hit)) << row.what;
        EXPECT_EQ(hit.y, 0.0f) << row.what;
        EXPECT_NEAR(glm::length(hit - row.point), row.distance, 0.3f) << row.what;
    }
}

TEST_F(NavGridTest, RebuildTakesInNewObstaclesOnDemand) {
    std::vector<Vector3> path;
    ASSERT_TRUE(grid.FindPath(Vector3(-5, 0, 0), Vector3(5, 0, 0), path));
    EXPECT_EQ(path.size(), 2u);
    // Stands across the straight line of the path above, from z = -5 to 5.
    Wall(Vector3(0, 1, 0), Vector3(1, 2, 10));  // a building appears on an unlocked plot
    ASSERT_TRUE(grid.FindPath(Vector3(-5, 0, 0), Vector3(5, 0, 0), path));
    EXPECT_EQ(path.size(), 2u) << "the grid changes only when asked";
    grid.Rebuild();
    ASSERT_TRUE(grid.FindPath(Vector3(-5, 0, 0), Vector3(5, 0, 0), path));
    EXPECT_GT(path.size(), 2u);
}

// A character controller, or a rigidbody even when kinematic, keeps an object out of the grid,
// although the fruit's collider stands in the way like a wall's would.
TEST_F(NavGridTest, MovingThingsAreNotObstacles) {
    GameObject& farmer = CreateGameObject("Farmer");
    farmer.AddComponent<CharacterController>();
    GameObject& fruit = CreateGameObject("Fruit");
    fruit.transform().SetPosition(Vector3(0, 0.5f, 2));
    fruit.AddComponent<SphereCollider>();
    fruit.AddComponent<Rigidbody>().isKinematic = true;
    grid.Rebuild();
    EXPECT_TRUE(grid.IsWalkable(Vector3(0, 0, 0)));
    EXPECT_TRUE(grid.IsWalkable(Vector3(0, 0, 2)));
}

TEST_F(NavGridTest, LineOfSightFollowsTheCellsTheSegmentCrosses) {
    // Whole-unit cells and no clearance, so each wall blocks exactly the cells it covers.
    grid.cellSize = 1.0f;
    grid.agentRadius = 0.0f;
    Wall(Vector3(0.5f, 1, 0.5f), Vector3(1, 2, 1));  // cell (10, 10): x and z in 0..1
    Wall(Vector3(1.5f, 1, 1.5f), Vector3(1, 2, 1));  // cell (11, 11), touching it at a corner
    Wall(Vector3(-5.5f, 1, 5.5f), Vector3(1, 2, 1));
    // Comes after the cell size, the radius and the walls are set, since the grid does not follow
    // later changes to the scene by itself.
    grid.Rebuild();
    struct Row {
        const char* what;
        Vector3 a, b;
        bool clear;
    };
    // Passing exactly through a cell corner is allowed on open ground, as on the diagonal from
    // -9.5 to -0.5. The line from (1.5, 0.5) to (0.5, 1.5) also goes through a corner, at (1, 1),
    // but there the cells on both sides are blocked, so it is refused. The line past the single
    // block runs from z = 6.2 to 6.9 and so stays above the block's edge at 6.
    const std::vector<Row> rows = {
        {"open ground", Vector3(-8, 0, -8), Vector3(8, 0, -7.3f), true},
        {"along a diagonal through cell corners", Vector3(-9.5f, 0, -9.5f),
         Vector3(-0.5f, 0, -0.5f), true},
        {"through a blocked cell", Vector3(-2, 0, 0.5f), Vector3(3, 0, 0.5f), false},
        {"between two blocks that touch at a corner", Vector3(1.5f, 0, 0.5f),
         Vector3(0.5f, 0, 1.5f), false},
        {"diagonally through a single block", Vector3(-6.5f, 0, 6.5f), Vector3(-4.5f, 0, 4.5f),
         false},
        {"past a block's corner with room to spare", Vector3(-6.5f, 0, 6.2f),
         Vector3(-4.5f, 0, 6.9f), true},
        {"backwards over the same ground", Vector3(8, 0, -7.3f), Vector3(-8, 0, -8), true},
        {"from a blocked cell", Vector3(0.5f, 0, 0.5f), Vector3(5, 0, 5), false},
        {"off the ground", Vector3(0, 0, -9), Vector3(0, 0, -12), false},
        {"to the same point", Vector3(3, 0, 3), Vector3(3, 0, 3), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(grid.LineOfSight(row.a, row.b), row.clear) << row.what;
}

TEST_F(NavGridTest, EverySmoothedCornerIsInSightOfTheLastAndNeededForTheNext) {
    Wall(Vector3(-3, 1, 0), Vector3(1, 2, 12));
    Wall(Vector3(3, 1, 2), Vector3(1, 2, 14));
    Wall(Vector3(0, 1, -6), Vector3(4, 2, 1));
    Wall(Vector3(6, 1, -4), Vector3(3, 2, 3));
    grid.Rebuild();
    // These points are at least 1.5 from the walls, so they are walkable as they stand and the
    // path's ends can be compared with them exactly.
    const std::vector<std::pair<Vector3, Vector3>> walks = {
        {Vector3(-8, 0, -8), Vector3(8, 0, 8)}, {Vector3(0, 0, 0), Vector3(-8, 0, 8)},
        {Vector3(8, 0, -8), Vector3(-8, 0, 2)}, {Vector3(0, 0, 8), Vector3(0, 0, -9)},
        {Vector3(-9, 0, 9), Vector3(9, 0, -9)}, {Vector3(5, 0, 9), Vector3(5, 0, -9)},
    };
    std::vector<Vector3> path;
    for (const auto& [from, to] : walks) {
        ASSERT_TRUE(grid.FindPath(from, to, path));
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(path.front(), from);
        EXPECT_EQ(path.back(), to);
        for (size_t i = 1; i < path.size(); ++i)
            EXPECT_TRUE(grid.LineOfSight(path[i - 1], path[i])) << "segment " << i;
        // Looks only at the points next to a corner: it shows that no single corner can be
        // dropped, not that the path is the shortest possible.
        for (size_t i = 1; i + 1 < path.size(); ++i)
            EXPECT_FALSE(grid.LineOfSight(path[i - 1], path[i + 1])) << "corner " << i;
    }
}

TEST_F(NavGridTest, AGoalInsideAnObstacleIsMovedToTheNearestWalkablePoint) {
    Wall(Vector3(0, 1, 0), Vector3(2, 2, 2));  // blocked out to 1 + agent radius 0.5
    Wall(Vector3(0, 1, 7), Vector3(6, 2, 4));  // a building: its middle is 2.5 from the ground
    std::vector<Vector3> path;
    ASSERT_TRUE(grid.FindPath(Vector3(-8, 0, -8), Vector3(0, 0, 0), path));
    EXPECT_TRUE(grid.IsWalkable(path.back()));
    // The goal asked for is the origin, so the length of the last point is how far the goal was
    // moved.
    EXPECT_NEAR(glm::length(path.back()), 1.5f, 0.3f) << "the edge of the blocked ring";
    EXPECT_FALSE(grid.FindPath(Vector3(-8, 0, -8), Vector3(0, 0, 7), path))
        << "beyond the snap distance";
    EXPECT_TRUE(path.empty());
    // No rebuild follows, so the snap distance is read when a path is asked for. The default
    // reaches the 1.5 of the first goal but not the 2.5 of this one; 4 covers both.
    grid.destinationSnap = 4.0f;
    EXPECT_TRUE(grid.FindPath(Vector3(-8, 0, -8), Vector3(0, 0, 7), path));
}

TEST(NavGridAreaTest, ExplicitAreaWithoutASurface) {
    Runtime rt;
    NavGrid& grid = NavGrid::Get();
    Vector3 out;
    EXPECT_FALSE(grid.SamplePosition(Vector3(0), 1, out)) << "nothing walkable yet";
    grid.Rebuild(Bounds{Vector3(0, 2, 0), Vector3(10, 2, 10)});
    // With a reach of only 0.1 the answer has to be at the point itself, and as the scene has no
    // surface its height of 2 can only come from the area given.
    ASSERT_TRUE(grid.SamplePosition(Vector3(5, 2, 5), 0.1f, out));
    EXPECT_EQ(out, Vector3(5, 2, 5));
    EXPECT_EQ(grid.width(), 20);
    EXPECT_EQ(grid.depth(), 20);
}

}  // namespace
}  // namespace kestra::engine
