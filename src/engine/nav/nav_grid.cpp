/*
 * Turns walkable rectangles and solid colliders into a row-major grid of cells and answers path,
 * height and visibility queries on it. Adding or removing a surface only marks the grid dirty; the
 * next query builds it, first marking cells under surfaces, then blocking those near obstacles,
 * then labelling connected regions. Colliders do not mark it dirty, so a change in them needs a
 * Rebuild. A path query snaps both ends to walkable cells, compares their regions, runs A* between
 * them and straightens the result with the same line-of-sight test that callers can use.
 */
#include "engine/nav/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

#include "engine/debug_log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/physics_world.h"

namespace kestra::engine {
namespace {

// A farm of a few hundred units at half-unit cells is well under this; beyond it the cells grow.
constexpr int64_t kMaxCells = 4'000'000;
// Cost of a diagonal step, counted in cells, where a straight step costs 1.
constexpr float kSqrt2 = 1.41421356f;

}  // namespace

// Creates the grid in the current runtime on first use, whereas Find only looks and may return
// null.
NavGrid& NavGrid::Get() {
    Runtime& rt = Runtime::Current();
    if (NavGrid* grid = rt.GetSystem<NavGrid>()) return *grid;
    return rt.AddSystem<NavGrid>();
}

NavGrid* NavGrid::Find() {
    if (!Runtime::HasCurrent()) return nullptr;
    return Runtime::Current().GetSystem<NavGrid>();
}

// Surfaces are held as plain pointers and are not owned. Adding one twice keeps a single entry but
// still forces a rebuild.
void NavGrid::AddSurface(NavSurface& s) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end())
        surfaces_.push_back(&s);
    dirty_ = true;
}

// Build reads through the stored pointers, so a surface has to be removed before it is destroyed.
void NavGrid::RemoveSurface(NavSurface& s) {
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), &s), surfaces_.end());
    dirty_ = true;
}

void NavGrid::Rebuild() {
    Build();
}

void NavGrid::Rebuild(const Bounds& area) {
    // Nothing resets this flag, so from here on the registered surfaces are ignored and later
    // builds reuse this rectangle.
    hasExplicitArea_ = true;
    explicitArea_ = area;
    Build();
}

void NavGrid::EnsureBuilt() {
    if (dirty_) Build();
}

// --- building ------------------------------------------------------------------------------

void NavGrid::Build() {
    // Cleared before any early return, so a grid without surfaces counts as built and does not
    // repeat the warning on each query.
    dirty_ = false;
    std::vector<Bounds> areas;
    if (hasExplicitArea_) {
        Bounds a = explicitArea_;
        a.max.y = a.min.y;
        areas.push_back(a);
    } else {
        for (NavSurface* s : surfaces_)
            areas.push_back(s->area());
    }
    // Zero sizes make empty() true, which is what path and nearest-point queries test if the build
    // stops below.
    nx_ = nz_ = 0;
    walkable_.clear();
    height_.clear();
    region_.clear();
    if (areas.empty()) {
        Debug::LogWarning("NavGrid: no walkable surface, agents cannot move");
        return;
    }
    Bounds all = areas.front();
    for (const Bounds& a : areas)
        all.Encapsulate(a);
    // A tiny, zero or negative cell size would explode the cell count or break the divisions, so
    // it falls back to 0.5.
    cs_ = cellSize > 0.01f ? cellSize : 0.5f;
    const float w = all.max.x - all.min.x;
    const float d = all.max.z - all.min.z;
    // Counted in 64 bits because the product can exceed an int. An area of 1500 by 1500 at 0.5
    // needs 9,000,000 cells, so the size doubles once to 1.0, giving 2,250,000.
    while (static_cast<int64_t>(std::ceil(w / cs_)) * static_cast<int64_t>(std::ceil(d / cs_)) >
           kMaxCells)
        cs_ *= 2;
    // The small subtraction keeps float noise from adding a column: 20.00005 still gives 20 cells,
    // not 21. A flat or zero-width area still gets one cell.
    nx_ = std::max(1, static_cast<int>(std::ceil(w / cs_ - 1e-4f)));
    nz_ = std::max(1, static_cast<int>(std::ceil(d / cs_ - 1e-4f)));
    origin_ = Vector2(all.min.x, all.min.z);
    const size_t n = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
    walkable_.assign(n, 0);
    // Minus infinity loses to any real height, so the max below lets the highest of overlapping
    // surfaces win.
    height_.assign(n, -std::numeric_limits<float>::infinity());
    for (const Bounds& a : areas) {
        for (int z = 0; z < nz_; ++z) {
            for (int x = 0; x < nx_; ++x) {
                // Only x and z of the center are used here, as the cell's height may still be
                // unset.
                const Vector3 c = CellCenter(x, z);
                if (c.x < a.min.x || c.x > a.max.x || c.z < a.min.z || c.z > a.max.z) continue;
                const size_t i = static_cast<size_t>(CellIndex(x, z));
                walkable_[i] = 1;
                height_[i] = std::max(height_[i], a.min.y);
            }
        }
    }
    // Cells no surface covers get the lowest floor, so HeightAt never returns infinity. This runs
    // before obstacles are blocked, so blocked cells keep the height of their surface.
    for (size_t i = 0; i < n; ++i) {
        if (!walkable_[i]) height_[i] = all.min.y;
    }
    // Regions have to be labelled after blocking, or cells separated by a wall would share a
    // label.
    BlockObstacles();
    LabelRegions();
    // Stamps start at 0 and AStar increments search_ before using it, so no cell looks visited in
    // the first search.
    g_.assign(n, 0);
    parent_.assign(n, -1);
    seen_.assign(n, 0);
    closed_.assign(n, 0);
    search_ = 0;
}

void NavGrid::BlockObstacles() {
    PhysicsWorld* world = PhysicsWorld::Find();
    if (world == nullptr) return;
    for (Collider* c : world->colliders()) {
        if (c->isTrigger) continue;
        if (dynamic_cast<CharacterController*>(c) != nullptr) continue;
        if (c->attachedRigidbody() != nullptr) continue;
        // An agent's own collider would otherwise block the cells it stands on.
        if (c->gameObject().GetComponent<NavMeshAgent>() != nullptr) continue;
        const WorldShape& shape = c->worldShape();
        const Bounds& b = shape.bounds;
        const float reach = agentRadius;
        int x0, z0, x1, z1;
        // The bounds grown by the agent's radius only limit which cells are tested. With origin 0,
        // cells of 0.5, a radius of 0.5 and a box from x 2 to 3, columns 3 to 7 are candidates.
        // Column 7 has its center at 3.75, 0.75 from the box, so the distance test leaves it free.
        const Vector3 lo(b.min.x - reach, 0, b.min.z - reach);
        const Vector3 hi(b.max.x + reach, 0, b.max.z + reach);
        x0 = std::max(0, static_cast<int>(std::floor((lo.x - origin_.x) / cs_)));
        z0 = std::max(0, static_cast<int>(std::floor((lo.z - origin_.y) / cs_)));
        // For an obstacle wholly off the grid the clamped range comes out reversed, and the loops
        // do not run.
        x1 = std::min(nx_ - 1, static_cast<int>(std::floor((hi.x - origin_.x) / cs_)));
        z1 = std::min(nz_ - 1, static_cast<int>(std::floor((hi.z - origin_.y) / cs_)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const size_t i = static_cast<size_t>(CellIndex(x, z));
                if (!walkable_[i]) continue;
                const float ground = height_[i];
                // Low things are walked over, things overhead walked under.
                if (b.max.y <= ground + maxClimb || b.min.y >= ground + agentHeight) continue;
                const Vector3 center = CellCenter(x, z);
                // Measured across the ground, at the obstacle's own middle height.
                const Vector3 probe(center.x, shape.center.y, center.z);
                if (shape.DistanceTo(probe) <= reach) walkable_[i] = 0;
            }
        }
    }
}

// Flood fill that gives each connected group of walkable cells its own number; blocked cells stay
// at -1. The explicit stack avoids recursion, which could go millions of cells deep.
void NavGrid::LabelRegions() {
    region_.assign(walkable_.size(), -1);
    int next = 0;
    std::vector<int> stack;
    for (int start = 0; start < nx_ * nz_; ++start) {
        if (!walkable_[static_cast<size_t>(start)] || region_[static_cast<size_t>(start)] >= 0)
            continue;
        region_[static_cast<size_t>(start)] = next;
        stack.push_back(start);
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            const int cx = cell % nx_;
            const int cz = cell / nx_;
            for (int dz = -1; dz <= 1; ++dz) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dz == 0) continue;
                    const int x = cx + dx;
                    const int z = cz + dz;
                    if (!Walk(x, z)) continue;
                    // This corner rule has to match the one in AStar, otherwise equal labels would
                    // no longer mean that a path exists.
                    if (dx != 0 && dz != 0 && (!Walk(cx + dx, cz) || !Walk(cx, cz + dz))) continue;
                    const size_t i = static_cast<size_t>(CellIndex(x, z));
                    if (region_[i] >= 0) continue;
                    // Labelled when pushed rather than when popped, so a cell enters the stack
                    // only once.
                    region_[i] = next;
                    stack.push_back(CellIndex(x, z));
                }
            }
        }
        ++next;
    }
}

// --- cells ---------------------------------------------------------------------------------

bool NavGrid::CellOf(const Vector3& p, int& x, int& z) const {
    // floor, not a plain cast: a point 0.2 cells left of the origin must give -1, while truncation
    // would give 0 and count it as on the grid. Both indices are written even when the result is
    // false.
    x = static_cast<int>(std::floor((p.x - origin_.x) / cs_));
    z = static_cast<int>(std::floor((p.z - origin_.y) / cs_));
    return x >= 0 && z >= 0 && x < nx_ && z < nz_;
}

Vector3 NavGrid::CellCenter(int x, int z) const {
    // Once heights exist the cell has to be on the grid, as the index is not checked.
    const float h = height_.empty() ? 0.0f : height_[static_cast<size_t>(CellIndex(x, z))];
    return Vector3(origin_.x + (static_cast<float>(x) + 0.5f) * cs_, h,
                   origin_.y + (static_cast<float>(z) + 0.5f) * cs_);
}

// Scans the cells within reach and returns the index of the closest walkable one. `out` is left
// untouched when the result is -1.
int NavGrid::Nearest(const Vector3& point, float maxDistance, Vector3& out) const {
    if (empty() || maxDistance < 0) return -1;
    const int x0 =
        std::max(0, static_cast<int>(std::floor((point.x - maxDistance - origin_.x) / cs_)));
    const int z0 =
        std::max(0, static_cast<int>(std::floor((point.z - maxDistance - origin_.y) / cs_)));
    const int x1 =
        std::min(nx_ - 1, static_cast<int>(std::floor((point.x + maxDistance - origin_.x) / cs_)));
    const int z1 =
        std::min(nz_ - 1, static_cast<int>(std::floor((point.z + maxDistance - origin_.y) / cs_)));
    int px = 0;
    int pz = 0;
    const bool onGrid = CellOf(point, px, pz);
    int best = -1;
    // Starting at the limit with a <= test lets a point exactly `maxDistance` away count; on a tie
    // the later cell wins.
    float bestDist = maxDistance;
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const int i = CellIndex(x, z);
            if (!walkable_[static_cast<size_t>(i)]) continue;
            // Kept a hair inside the cell, so the answer reads back as walkable.
            const float inset = cs_ * 1e-3f;
            const float lx = origin_.x + static_cast<float>(x) * cs_;
            const float lz = origin_.y + static_cast<float>(z) * cs_;
            // A point already over a walkable cell keeps its x and z, and only its height changes.
            const bool own = onGrid && x == px && z == pz;
            const Vector3 q(own ? point.x : std::clamp(point.x, lx + inset, lx + cs_ - inset),
                            height_[static_cast<size_t>(i)],
                            own ? point.z : std::clamp(point.z, lz + inset, lz + cs_ - inset));
            // Height counts too: a point 3 above the ground finds nothing within 2, even over a
            // walkable cell.
            const float dist = glm::length(q - point);
            if (dist <= bestDist) {
                bestDist = dist;
                best = i;
                out = q;
            }
        }
    }
    return best;
}

// --- queries -------------------------------------------------------------------------------

bool NavGrid::SamplePosition(const Vector3& point, float maxDistance, Vector3& out) {
    EnsureBuilt();
    Vector3 q;
    if (Nearest(point, maxDistance, q) < 0) return false;
    out = q;
    return true;
}

bool NavGrid::IsWalkable(const Vector3& point) {
    EnsureBuilt();
    int x, z;
    return CellOf(point, x, z) && Walk(x, z);
}

float NavGrid::HeightAt(const Vector3& point) {
    EnsureBuilt();
    int x, z;
    if (!CellOf(point, x, z)) return point.y;
    // A blocked cell still answers with the height of the surface under it.
    return height_[static_cast<size_t>(CellIndex(x, z))];
}

bool NavGrid::LineOfSight(const Vector3& a, const Vector3& b) {
    EnsureBuilt();
    if (empty()) return false;
    // Cell walk along the segment (every cell it touches); through an exact corner both side
    // cells must be free, as for a diagonal step.
    const double gx0 = (a.x - origin_.x) / cs_, gz0 = (a.z - origin_.y) / cs_;
    const double gx1 = (b.x - origin_.x) / cs_, gz1 = (b.z - origin_.y) / cs_;
    int x = static_cast<int>(std::floor(gx0));
    int z = static_cast<int>(std::floor(gz0));
    const int ex = static_cast<int>(std::floor(gx1));
    const int ez = static_cast<int>(std::floor(gz1));
    if (!Walk(x, z) || !Walk(ex, ez)) return false;
    const double dx = gx1 - gx0;
    const double dz = gz1 - gz0;
    const int sx = dx > 0 ? 1 : -1;
    const int sz = dz > 0 ? 1 : -1;
    const double inf = std::numeric_limits<double>::infinity();
    // tMax is the fraction of the segment at which the next cell border on that axis is crossed,
    // and tDelta the fraction between borders. From 0.5 to 2.5 in x the crossings come at 0.25 and
    // 0.75. An axis without movement gets infinity and is never stepped.
    double tMaxX = dx != 0 ? ((sx > 0 ? x + 1 : x) - gx0) / dx : inf;
    double tMaxZ = dz != 0 ? ((sz > 0 ? z + 1 : z) - gz0) / dz : inf;
    const double tDeltaX = dx != 0 ? 1.0 / std::fabs(dx) : inf;
    const double tDeltaZ = dz != 0 ? 1.0 / std::fabs(dz) : inf;
    // Each step moves at least one cell, so the cell distance plus some slack bounds the loop even
    // if rounding makes the walk miss the end cell.
    int guard = std::abs(ex - x) + std::abs(ez - z) + 2;
    while ((x != ex || z != ez) && guard-- > 0) {
        if (std::fabs(tMaxX - tMaxZ) < 1e-9) {
            if (!Walk(x + sx, z) || !Walk(x, z + sz)) return false;
            x += sx;
            z += sz;
            tMaxX += tDeltaX;
            tMaxZ += tDeltaZ;
        } else if (tMaxX < tMaxZ) {
            x += sx;
            tMaxX += tDeltaX;
        } else {
            z += sz;
            tMaxZ += tDeltaZ;
        }
        if (!Walk(x, z)) return false;
    }
    return true;
}

// Finds the cheapest cell path and returns it from start to goal, both included. Both have to be
// valid cell indices.
bool NavGrid::AStar(int start, int goal, std::vector<int>& cells) {
    cells.clear();
    // A cell counts as seen or closed only if its stamp equals search_, so raising the number
    // discards the last search without clearing the arrays. When it wraps to 0, old stamps could
    // match again, so they are wiped.
    if (++search_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        std::fill(closed_.begin(), closed_.end(), 0);
        search_ = 1;
    }
    const int gx = goal % nx_;
    const int gz = goal / nx_;
    // Exact cost on an open grid, so it does not overestimate. For 5 cells across and 2 down it
    // gives 7 - 0.586 * 2 = 5.83, which is 3 straight and 2 diagonal steps.
    auto heuristic = [&](int cell) {
        const float ddx = static_cast<float>(std::abs(cell % nx_ - gx));
        const float ddz = static_cast<float>(std::abs(cell / nx_ - gz));
        return (ddx + ddz) + (kSqrt2 - 2.0f) * std::min(ddx, ddz);
    };
    using Node = std::pair<float, int>;
    // std::greater puts the lowest estimated total on top; the default order would give the
    // highest.
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
    g_[static_cast<size_t>(start)] = 0;
    parent_[static_cast<size_t>(start)] = -1;
    seen_[static_cast<size_t>(start)] = search_;
    open.push({heuristic(start), start});
    while (!open.empty()) {
        const int cell = open.top().second;
        open.pop();
        const size_t ci = static_cast<size_t>(cell);
        // A cell reached again more cheaply is pushed a second time instead of updated, so its
        // outdated entries are skipped here.
        if (closed_[ci] == search_) continue;
        closed_[ci] = search_;
        if (cell == goal) break;
        const int cx = cell % nx_;
        const int cz = cell / nx_;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dz == 0) continue;
                const int x = cx + dx;
                const int z = cz + dz;
                if (!Walk(x, z)) continue;
                const bool diagonal = dx != 0 && dz != 0;
                if (diagonal && (!Walk(cx + dx, cz) || !Walk(cx, cz + dz))) continue;
                const int next = CellIndex(x, z);
                const size_t ni = static_cast<size_t>(next);
                if (closed_[ni] == search_) continue;
                const float cost = g_[ci] + (diagonal ? kSqrt2 : 1.0f);
                if (seen_[ni] == search_ && cost >= g_[ni]) continue;
                seen_[ni] = search_;
                g_[ni] = cost;
                parent_[ni] = cell;
                open.push({cost + heuristic(next), next});
            }
        }
    }
    if (closed_[static_cast<size_t>(goal)] != search_) return false;
    // The start's parent is -1, which ends the walk back.
    for (int c = goal; c >= 0; c = parent_[static_cast<size_t>(c)])
        cells.push_back(c);
    std::reverse(cells.begin(), cells.end());
    return true;
}

bool NavGrid::FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
    EnsureBuilt();
    corners.clear();
    if (empty()) return false;
    Vector3 start;
    Vector3 goal;
    const int s = Nearest(from, destinationSnap, start);
    const int g = Nearest(to, destinationSnap, goal);
    if (s < 0 || g < 0) return false;
    // Without this check A* would search the whole region around the start before failing.
    if (region_[static_cast<size_t>(s)] != region_[static_cast<size_t>(g)]) return false;
    std::vector<int> cells;
    if (!AStar(s, g, cells)) return false;
    // The cell path as points: the true ends, the cell centers between.
    std::vector<Vector3> points;
    // When both ends share a cell the path has one cell but two points, so corners always holds at
    // least the start and the goal.
    points.reserve(cells.size() + 1);
    points.push_back(start);
    for (size_t i = 1; i + 1 < cells.size(); ++i)
        points.push_back(CellCenter(cells[i] % nx_, cells[i] / nx_));
    points.push_back(goal);
    // String pulling: keep a point only where the straight line from the last kept one to the
    // point after it is blocked.
    corners.push_back(points.front());
    size_t anchor = 0;
    // With points P0 to P3, P1 is dropped if P0 sees P2, and P2 is kept if P0 does not see P3. A
    // kept point is reachable from the anchor, because the previous round tested that line or the
    // two are neighbours on the path.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        if (!LineOfSight(points[anchor], points[i + 1])) {
            corners.push_back(points[i]);
            anchor = i;
        }
    }
    if (points.size() > 1) corners.push_back(points.back());
    return true;
}

}  // namespace kestra::engine
