// The jump point search against a plain A* over the same moves: equally short paths on drawn
// and random grids, legal steps only, and no path where none exists.
#include "engine/nav/jump_point_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kestra::engine {
namespace {

// The cost of a diagonal step, where a straight one costs 1.
constexpr float kSqrt2 = 1.41421356f;

// Cells lie row by row: (x, z) is at z * width + x, so x is the index modulo the width and z the
// index divided by it.
struct Grid {
    int width = 0;
    int depth = 0;
    std::vector<uint8_t> walkable;
    // The bounds are tested before the vector is read, so callers may ask about neighbours beyond
    // the edge and get them as blocked.
    bool Walk(int x, int z) const {
        return x >= 0 && z >= 0 && x < width && z < depth &&
               walkable[static_cast<size_t>(z * width + x)] != 0;
    }
};

// Rows top to bottom as drawn; '#' is blocked. Row 0 of the grid is the last line drawn.
Grid Drawn(const std::vector<std::string>& rows) {
    Grid g;
    g.depth = static_cast<int>(rows.size());
    // The width comes from the first row, so there must be at least one row and the others must be
    // as long.
    g.width = static_cast<int>(rows.front().size());
    g.walkable.assign(static_cast<size_t>(g.width * g.depth), 1);
    for (int z = 0; z < g.depth; ++z) {
        // Turns the drawing over: of three rows, z = 0 reads rows[2] and z = 2 reads rows[0].
        const std::string& row = rows[static_cast<size_t>(g.depth - 1 - z)];
        for (int x = 0; x < g.width; ++x)
            if (row[static_cast<size_t>(x)] == '#')
                g.walkable[static_cast<size_t>(z * g.width + x)] = 0;
    }
    return g;
}

// The reference: A* over the 8 moves, a diagonal only with both cells beside it free.
// Returns the shortest length, or a negative number when the goal cannot be reached.
float ReferenceLength(const Grid& g, int start, int goal) {
    // Both indices are used as they are, so callers must pass cells inside the grid.
    if (!g.walkable[static_cast<size_t>(start)] || !g.walkable[static_cast<size_t>(goal)])
        return -1;
    const int gx = goal % g.width, gz = goal / g.width;
    // The length if nothing were in the way: diagonals for the shorter difference, straight steps
    // for the rest. With dx 5 and dz 2 that is 5 + 0.414 * 2 = 5.83, which is two diagonals and
    // three straight steps. It does not exceed the true remaining length, so the goal's distance
    // is the shortest one when the goal is first taken from the queue.
    auto h = [&](int c) {
        const float dx = static_cast<float>(std::abs(c % g.width - gx));
        const float dz = static_cast<float>(std::abs(c / g.width - gz));
        return std::max(dx, dz) + (kSqrt2 - 1) * std::min(dx, dz);
    };
    std::vector<float> dist(g.walkable.size(), 1e30f);
    using Node = std::pair<float, int>;
    // std::greater turns the queue round so that the smallest estimate comes out first.
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
    dist[static_cast<size_t>(start)] = 0;
    open.push({h(start), start});
    while (!open.empty()) {
        const auto [f, c] = open.top();
        open.pop();
        if (c == goal) return dist[static_cast<size_t>(c)];
        // A cell is pushed again when a shorter way to it is found, and its older entry stays in
        // the queue. Taking h off the estimate gives the length the entry was pushed with; if that
        // is longer than the cell's present one, the entry is out of date. The margin absorbs the
        // rounding of adding h and taking it off again.
        if (f - h(c) > dist[static_cast<size_t>(c)] + 1e-4f) continue;
        const int cx = c % g.width, cz = c / g.width;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dz == 0) || !g.Walk(cx + dx, cz + dz)) continue;
                if (dx != 0 && dz != 0 && (!g.Walk(cx + dx, cz) || !g.Walk(cx, cz + dz))) continue;
                const int n = (cz + dz) * g.width + cx + dx;
                const float d = dist[static_cast<size_t>(c)] + (dx != 0 && dz != 0 ? kSqrt2 : 1);
                // Two equally short routes can differ by rounding, so a gain this small does not
                // count and the cell is not queued again for it.
                if (d < dist[static_cast<size_t>(n)] - 1e-5f) {
                    dist[static_cast<size_t>(n)] = d;
                    open.push({d + h(n), n});
                }
            }
        }
    }
    // The queue ran dry: what can be reached from the start has been searched and the goal was not
    // in it.
    return -1;
}

// Every cell of the path is walkable, each step goes to a neighbour, and no diagonal step
// cuts a blocked corner. Returns what was wrong, or "" when nothing was.
std::string IllegalStep(const Grid& g, const std::vector<int>& cells) {
    // An empty list passes, so the caller has to check for that first.
    for (size_t i = 0; i < cells.size(); ++i) {
        const int x = cells[i] % g.width, z = cells[i] / g.width;
        if (!g.Walk(x, z)) return "cell " + std::to_string(i) + " is blocked";
        if (i == 0) continue;
        const int px = cells[i - 1] % g.width, pz = cells[i - 1] / g.width;
        const int dx = x - px, dz = z - pz;
        // Staying on the same cell is refused too, so a cell listed twice in a row counts as an
        // error.
        if (std::abs(dx) > 1 || std::abs(dz) > 1 || (dx == 0 && dz == 0))
            return "step " + std::to_string(i) + " is no move to a neighbour";
        if (dx != 0 && dz != 0 && (!g.Walk(px + dx, pz) || !g.Walk(px, pz + dz)))
            return "step " + std::to_string(i) + " cuts a corner";
    }
    return "";
}

// Checks every listed pair: found exactly when the reference finds a path, as short as its
// path, and made of legal steps from start to goal.
void ExpectSameAsReference(const Grid& g, const std::vector<std::pair<int, int>>& pairs,
                           const std::string& what) {
    JumpPointGrid jps;
    // Built once for the whole list: the pairs share one search object, so anything a search left
    // behind that spoils a later one shows up as a wrong answer.
    jps.Build(g.width, g.depth, g.walkable);
    std::vector<int> turns, cells;
    for (const auto& [start, goal] : pairs) {
        const std::string where =
            what + ": from " + std::to_string(start) + " to " + std::to_string(goal);
        const float want = ReferenceLength(g, start, goal);
        const bool found = jps.FindPath(start, goal, turns);
        // Without agreement on whether a path exists the checks below mean nothing, so this one
        // ends the helper. It returns only from here, not from the test that called.
        ASSERT_EQ(found, want >= 0) << where;
        if (!found) {
            // The vector still held the previous pair's path when the search began, so this also
            // shows that a failed search empties it.
            EXPECT_TRUE(turns.empty()) << where;
            continue;
        }
        // The two lengths are float sums that may be added up in a different order, so they are
        // compared with a tolerance.
        EXPECT_NEAR(jps.PathLength(turns), want, 1e-3f) << where;
        // The search answers with turning points that can lie many cells apart; the step check
        // needs the cells between them filled in.
        jps.ExpandPath(turns, cells);
        ASSERT_FALSE(cells.empty()) << where;
        EXPECT_EQ(cells.front(), start) << where;
        EXPECT_EQ(cells.back(), goal) << where;
        EXPECT_EQ(IllegalStep(g, cells), "") << where;
    }
}

// Every pair of walkable cells, for the small drawn grids.
std::vector<std::pair<int, int>> AllPairs(const Grid& g) {
    // Pairs are taken in both directions and a cell is also paired with itself, so the eight free
    // cells of the "one row" grid give 64 pairs, among them those cut off from one another by the
    // block.
    std::vector<std::pair<int, int>> out;
    const int n = g.width * g.depth;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (g.walkable[static_cast<size_t>(a)] && g.walkable[static_cast<size_t>(b)])
                out.push_back({a, b});
    return out;
}

TEST(JumpPointGridTest, DrawnGridsGiveTheReferenceLengthBetweenEveryPairOfCells) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"open ground", {"........", "........", "........", "........", "........"}},
        {"a wall with a gap",
         {"...#....", "...#....", "........", "...#....", "...#....", "...#...."}},
        {"corners touching diagonally (no squeezing between)",
         {"........", "...#....", "....#...", ".....#..", "........"}},
        {"a sealed room", {"........", ".####...", ".#..#...", ".####...", "........"}},
        {"a maze",
         {".#......", ".#.####.", ".#.#....", ".#.#.###", "...#....", "####.##.", "........"}},
        {"pillars", {".........", ".#.#.#.#.", ".........", ".#.#.#.#.", "........."}},
        {"a corridor one cell wide", {"#########", "........#", "#######.#", "........."}},
        {"one row", {"....#...."}},
        {"one column", {".", ".", "#", "."}},
    };
    for (const Case& c : cases)
        ExpectSameAsReference(Drawn(c.rows), AllPairs(Drawn(c.rows)), c.what);
}

// The seed is fixed and the engine's sequence is laid down by the standard, but the outcome of
// bernoulli_distribution is not, so another standard library may draw other grids.
TEST(JumpPointGridTest, RandomFarmsGiveTheReferenceLength) {
    // Scattered clutter and building-sized blocks at densities from open lawn to crowded.
    std::mt19937 rng(20240917);
    for (int round = 0; round < 60; ++round) {
        Grid g;
        g.width = 12 + static_cast<int>(rng() % 40);
        g.depth = 12 + static_cast<int>(rng() % 40);
        g.walkable.assign(static_cast<size_t>(g.width * g.depth), 1);
        // The share of blocked cells goes through 0, 0.05 and so on up to 0.35, then starts again
        // every eight rounds.
        const double clutter = 0.05 * static_cast<double>(round % 8);
        std::bernoulli_distribution blocked(clutter);
        for (uint8_t& c : g.walkable)
            c = blocked(rng) ? 0 : 1;
        const int blocks = static_cast<int>(rng() % 6);
        for (int b = 0; b < blocks; ++b) {
            const int x0 = static_cast<int>(rng() % static_cast<unsigned>(g.width));
            const int z0 = static_cast<int>(rng() % static_cast<unsigned>(g.depth));
            // Blocks are 2 to 9 cells a side and may start at any cell, so the loops below clip
            // them at the grid's edge.
            const int w = 2 + static_cast<int>(rng() % 8), d = 2 + static_cast<int>(rng() % 8);
            for (int z = z0; z < std::min(g.depth, z0 + d); ++z)
                for (int x = x0; x < std::min(g.width, x0 + w); ++x)
                    g.walkable[static_cast<size_t>(z * g.width + x)] = 0;
        }
        std::vector<int> open;
        for (int i = 0; i < g.width * g.depth; ++i)
            if (g.walkable[static_cast<size_t>(i)]) open.push_back(i);
        // A crowded grid may have hardly a free cell left to walk between.
        if (open.size() < 2) continue;
        std::vector<std::pair<int, int>> pairs;
        // Start and goal are drawn independently, so they can be the same cell.
        for (int k = 0; k < 40; ++k)
            pairs.push_back({open[rng() % open.size()], open[rng() % open.size()]});
        ExpectSameAsReference(g, pairs, "random grid " + std::to_string(round));
        // A fatal failure inside the helper only leaves the helper; this stops the remaining
        // rounds.
        if (HasFatalFailure()) return;
    }
}

TEST(JumpPointGridTest, NoPathToABlockedOrUnreachableCell) {
    const Grid g = Drawn({"......", ".###..", ".#.#..", ".###..", "......"});
    JumpPointGrid jps;
    jps.Build(g.width, g.depth, g.walkable);
    // Starts with a leftover value, so the emptiness check after the first search proves that the
    // search cleared it.
    std::vector<int> turns = {7};
    // On this grid, 6 wide and 5 deep, the sealed cell is 2 * 6 + 2 = 14 and the wall cell 1 * 6 +
    // 1 = 7.
    const int inside = 2 * g.width + 2;  // the sealed cell
    const int wall = 1 * g.width + 1;
    const int corner = 0;
    EXPECT_FALSE(jps.FindPath(corner, inside, turns)) << "into the sealed cell";
    EXPECT_TRUE(turns.empty());
    EXPECT_FALSE(jps.FindPath(inside, corner, turns)) << "out of it";
    EXPECT_FALSE(jps.FindPath(corner, wall, turns)) << "onto a blocked cell";
    EXPECT_FALSE(jps.FindPath(wall, corner, turns)) << "from a blocked cell";
    // Valid indices run from 0 to 29; -1 and 30 are the nearest ones outside.
    EXPECT_FALSE(jps.FindPath(corner, -1, turns)) << "off the grid";
    EXPECT_FALSE(jps.FindPath(corner, g.width * g.depth, turns)) << "off the grid";
    // The sealed cell is itself walkable, so it reaches itself, with a path of one cell rather
    // than a start and an equal goal.
    ASSERT_TRUE(jps.FindPath(inside, inside, turns)) << "standing still is a path";
    EXPECT_EQ(turns, std::vector<int>{inside});
}

}  // namespace
}  // namespace kestra::engine
