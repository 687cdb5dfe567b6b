/*
 * Turns flat surfaces and the fixed colliders on them into a grid of walkable cells, and answers
 * walking queries on it: nearest spot, ground height, line of sight and paths as corner points.
 * Adding or removing a surface only sets a dirty flag, and the public queries rebuild first when
 * it is set. A build marks the cells under surfaces, blocks those near obstacles, numbers the
 * connected regions and then prepares the jump distances, in that order because each stage reads
 * the walkable cells the earlier ones left. A path query snaps both ends to cells, compares their
 * regions, searches for turning cells and pulls the resulting cell path straight.
 */
#include "engine/nav/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "engine/debug_log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/physics_world.h"

namespace kestra::engine {
namespace {

// A farm of a few hundred units at half-unit cells is well under this; beyond it the cells grow.
constexpr int64_t kMaxCells = 4'000'000;

}  // namespace

// Creates the grid in the current runtime on first use, while Find returns null when there is no
// runtime or no grid yet.
NavGrid& NavGrid::Get() {
    Runtime& rt = Runtime::Current();
    if (NavGrid* grid = rt.GetSystem<NavGrid>()) return *grid;
    return rt.AddSystem<NavGrid>();
}

NavGrid* NavGrid::Find() {
    if (!Runtime::HasCurrent()) return nullptr;
    return Runtime::Current().GetSystem<NavGrid>();
}

// Keeps the bare pointer, which Build later dereferences, so a surface must be taken out with
// RemoveSurface before it goes away.
void NavGrid::AddSurface(NavSurface& s) {
    // A surface added twice is stored once, but still marks the grid for a rebuild.
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end())
        surfaces_.push_back(&s);
    dirty_ = true;
}

void NavGrid::RemoveSurface(NavSurface& s) {
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), &s), surfaces_.end());
    dirty_ = true;
}

// Builds at once, whatever dirty_ says. Colliders are read only during a build, so one that has
// moved counts from the next build on.
void NavGrid::Rebuild() {
    Build();
}

// The area sticks: later builds, including those set off by a surface change, use it in place of
// the surface list.
void NavGrid::Rebuild(const Bounds& area) {
    hasExplicitArea_ = true;
    explicitArea_ = area;
    Build();
}

void NavGrid::EnsureBuilt() {
    if (dirty_) Build();
}

// --- building ------------------------------------------------------------------------------

void NavGrid::Build() {
    // Cleared before the early return below, so a grid without surfaces warns once per build and
    // not on each query.
    dirty_ = false;
    std::vector<Bounds> areas;
    if (hasExplicitArea_) {
        Bounds a = explicitArea_;
        // Flattened to its bottom, because the ground of an area is taken from min.y.
        a.max.y = a.min.y;
        areas.push_back(a);
    } else {
        for (NavSurface* s : surfaces_)
            areas.push_back(s->area());
    }
    // The old grid is emptied before the check for areas; otherwise its cells would go on
    // answering queries after the last surface is gone.
    nx_ = nz_ = 0;
    jumps_.Build(0, 0, {});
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
    // cs_ is the size really used and may differ from cellSize: values of 0.01 or less fall back
    // to 0.5, and the loop below may enlarge it.
    cs_ = cellSize > 0.01f ? cellSize : 0.5f;
    const float w = all.max.x - all.min.x;
    const float d = all.max.z - all.min.z;
    // Each doubling cuts the count to about a quarter. An area of 2000 by 2000 at 0.5 needs
    // 16,000,000 cells; at 1.0 it needs 4,000,000, which is within the limit. The product is
    // 64-bit so that a huge area cannot overflow it.
    while (static_cast<int64_t>(std::ceil(w / cs_)) * static_cast<int64_t>(std::ceil(d / cs_)) >
           kMaxCells)
        cs_ *= 2;
    // The small slack keeps float rounding from adding an empty column: 20.00005 gives 20, not 21.
    // An area without width still gets one cell.
    nx_ = std::max(1, static_cast<int>(std::ceil(w / cs_ - 1e-4f)));
    nz_ = std::max(1, static_cast<int>(std::ceil(d / cs_ - 1e-4f)));
    // origin_ is two-dimensional, so its y holds the world z of the grid's corner.
    origin_ = Vector2(all.min.x, all.min.z);
    const size_t n = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
    walkable_.assign(n, 0);
    // Minus infinity lets the first surface over a cell set its height; where surfaces overlap,
    // the highest one wins.
    height_.assign(n, -std::numeric_limits<float>::infinity());
    for (const Bounds& a : areas) {
        for (int z = 0; z < nz_; ++z) {
            for (int x = 0; x < nx_; ++x) {
                const Vector3 c = CellCenter(x, z);
                // The cell's center decides, so a cell that a surface covers only at its rim stays
                // blocked.
                if (c.x < a.min.x || c.x > a.max.x || c.z < a.min.z || c.z > a.max.z) continue;
                const size_t i = static_cast<size_t>(CellIndex(x, z));
                walkable_[i] = 1;
                height_[i] = std::max(height_[i], a.min.y);
            }
        }
    }
    // Cells under no surface get the lowest ground, so that HeightAt never returns minus infinity.
    for (size_t i = 0; i < n; ++i) {
        if (!walkable_[i]) height_[i] = all.min.y;
    }
    BlockObstacles();
    LabelRegions();
    // The search works on its own copy of the cells, so a later change to walkable_ would reach
    // Visible but not the paths until this runs again.
    jumps_.Build(nx_, nz_, walkable_);
}

void NavGrid::BlockObstacles() {
    PhysicsWorld* world = PhysicsWorld::Find();
    if (world == nullptr) return;
    for (Collider* c : world->colliders()) {
        // Only solid things that stay put are stamped in. Characters, bodies and agents can move
        // away and would leave a blocked patch behind.
        if (c->isTrigger) continue;
        if (dynamic_cast<CharacterController*>(c) != nullptr) continue;
        if (c->attachedRigidbody() != nullptr) continue;
        if (c->gameObject().GetComponent<NavMeshAgent>() != nullptr) continue;
        const WorldShape& shape = c->worldShape();
        const Bounds& b = shape.bounds;
        // Obstacles are widened by the agent's radius, so the rest of the grid can treat an agent
        // as a point.
        const float reach = agentRadius;
        int x0, z0, x1, z1;
        const Vector3 lo(b.min.x - reach, 0, b.min.z - reach);
        const Vector3 hi(b.max.x + reach, 0, b.max.z + reach);
        // The range of cells the widened box touches, cut to the grid. With cells of 0.5 from
        // origin 0, a box from 2 to 3 and a reach of 0.4 give columns 3 to 6. A box wholly off the
        // grid gives an empty range.
        x0 = std::max(0, static_cast<int>(std::floor((lo.x - origin_.x) / cs_)));
        z0 = std::max(0, static_cast<int>(std::floor((lo.z - origin_.y) / cs_)));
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
                // The box only picks candidates; the distance to the shape itself decides, so free
                // corners of the box stay walkable.
                if (shape.DistanceTo(probe) <= reach) walkable_[i] = 0;
            }
        }
    }
}

// Flood fill with an explicit stack. Two cells get the same number exactly when a path joins them;
// blocked cells keep -1.
void NavGrid::LabelRegions() {
    region_.assign(walkable_.size(), -1);
    int next = 0;
    std::vector<int> stack;
    for (int start = 0; start < nx_ * nz_; ++start) {
        if (!walkable_[static_cast<size_t>(start)] || region_[static_cast<size_t>(start)] >= 0)
            continue;
        // Numbered when pushed, not when popped, so no cell enters the stack twice.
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
                    // The same corner rule as in JumpPointGrid: from (2,2) to (3,3) both (3,2) and
                    // (2,3) must be free. With a looser rule here, FindPath would start searches
                    // that cannot succeed; with a stricter one it would refuse real routes.
                    if (dx != 0 && dz != 0 && (!Walk(cx + dx, cz) || !Walk(cx, cz + dz))) continue;
                    const size_t i = static_cast<size_t>(CellIndex(x, z));
                    if (region_[i] >= 0) continue;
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
    // Floor, not a plain cast: a cast would turn -0.4 into 0 and put a point just outside the grid
    // into its first column. x and z are written even when the result is false.
    x = static_cast<int>(std::floor((p.x - origin_.x) / cs_));
    z = static_cast<int>(std::floor((p.z - origin_.y) / cs_));
    return x >= 0 && z >= 0 && x < nx_ && z < nz_;
}

// Does no range check, so once heights exist the cell must lie on the grid.
Vector3 NavGrid::CellCenter(int x, int z) const {
    const float h = height_.empty() ? 0.0f : height_[static_cast<size_t>(CellIndex(x, z))];
    return Vector3(origin_.x + (static_cast<float>(x) + 0.5f) * cs_, h,
                   origin_.y + (static_cast<float>(z) + 0.5f) * cs_);
}

// Returns the index of the closest walkable cell, or -1 with `out` untouched. Distance is measured
// in three dimensions, so a point 3 above the ground finds nothing within 2.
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
    // Starting at the limit makes it inclusive, and among equal distances the cell scanned last
    // wins.
    float bestDist = maxDistance;
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const int i = CellIndex(x, z);
            if (!walkable_[static_cast<size_t>(i)]) continue;
            // Kept a hair inside the cell, so the answer reads back as walkable.
            const float inset = cs_ * 1e-3f;
            const float lx = origin_.x + static_cast<float>(x) * cs_;
            const float lz = origin_.y + static_cast<float>(z) * cs_;
            const bool own = onGrid && x == px && z == pz;
            // In the point's own cell x and z stay exact and only the height changes. In another
            // cell they are clamped: a cell from 1.5 to 2.0 answers a point at x 1.2 with 1.5005.
            const Vector3 q(own ? point.x : std::clamp(point.x, lx + inset, lx + cs_ - inset),
                            height_[static_cast<size_t>(i)],
                            own ? point.z : std::clamp(point.z, lz + inset, lz + cs_ - inset));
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

// Gives the flat height of the cell, blocked or not, without blending between neighbours. Off the
// grid the point keeps its own y.
float NavGrid::HeightAt(const Vector3& point) {
    EnsureBuilt();
    int x, z;
    if (!CellOf(point, x, z)) return point.y;
    return height_[static_cast<size_t>(CellIndex(x, z))];
}

bool NavGrid::LineOfSight(const Vector3& a, const Vector3& b) {
    EnsureBuilt();
    if (empty()) return false;
    return Visible(a, b);
}

bool NavGrid::Visible(const Vector3& a, const Vector3& b) const {
    // Cell walk along the segment (every cell it touches); through an exact corner both side
    // cells must be free, as for a diagonal step. The walk takes exactly the steps between
    // the end cells on each axis, so it never leaves the box they span.
    const double gx0 = (a.x - origin_.x) / cs_, gz0 = (a.z - origin_.y) / cs_;
    const double gx1 = (b.x - origin_.x) / cs_, gz1 = (b.z - origin_.y) / cs_;
    const int x = static_cast<int>(std::floor(gx0));
    const int z = static_cast<int>(std::floor(gz0));
    const int ex = static_cast<int>(std::floor(gx1));
    const int ez = static_cast<int>(std::floor(gz1));
    if (!Walk(x, z) || !Walk(ex, ez)) return false;
    const double dx = gx1 - gx0;
    const double dz = gz1 - gz0;
    const int sx = dx > 0 ? 1 : -1;
    const int sz = dz > 0 ? 1 : -1;
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions of the segment: tMax is where the next cell border is crossed, tDelta the share
    // one cell takes. From 0.5 to 3.5 the first border comes at 0.5 / 3 = 0.167 and the next ones
    // 0.333 apart. An axis without movement gets infinity, so its border never comes first.
    double tMaxX = dx != 0 ? ((sx > 0 ? x + 1 : x) - gx0) / dx : inf;
    double tMaxZ = dz != 0 ? ((sz > 0 ? z + 1 : z) - gz0) / dz : inf;
    const double tDeltaX = dx != 0 ? 1.0 / std::fabs(dx) : inf;
    const double tDeltaZ = dz != 0 ? 1.0 / std::fabs(dz) : inf;
    int leftX = std::abs(ex - x);
    int leftZ = std::abs(ez - z);
    const ptrdiff_t stepX = sx;
    const ptrdiff_t stepZ = static_cast<ptrdiff_t>(sz) * nx_;
    // The walk moves a raw pointer with no range checks. That relies on both ends having passed
    // Walk above and on the step counts below.
    const uint8_t* cell = &walkable_[static_cast<size_t>(CellIndex(x, z))];
    while (leftX > 0 || leftZ > 0) {
        if (leftX > 0 && leftZ > 0 && std::fabs(tMaxX - tMaxZ) < 1e-9) {
            if (!cell[stepX] || !cell[stepZ]) return false;
            cell += stepX + stepZ;
            --leftX;
            --leftZ;
            tMaxX += tDeltaX;
            tMaxZ += tDeltaZ;
        } else if (leftZ == 0 || (leftX > 0 && tMaxX < tMaxZ)) {
            // An axis with no steps left is passed over even if its border seems nearer, so
            // rounding near the end cannot carry the walk beyond the end cell.
            cell += stepX;
            --leftX;
            tMaxX += tDeltaX;
        } else {
            cell += stepZ;
            --leftZ;
            tMaxZ += tDeltaZ;
        }
        if (!*cell) return false;
    }
    return true;
}

// On success the corners run from the snapped start to the snapped goal, not the points passed in;
// on failure the list is empty.
bool NavGrid::FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
    EnsureBuilt();
    corners.clear();
    if (empty()) return false;
    Vector3 start;
    Vector3 goal;
    const int s = Nearest(from, destinationSnap, start);
    const int g = Nearest(to, destinationSnap, goal);
    if (s < 0 || g < 0) return false;
    // Without this check an unreachable goal would cost a search through everything that can be
    // reached from the start.
    if (region_[static_cast<size_t>(s)] != region_[static_cast<size_t>(g)]) return false;
    if (!jumps_.FindPath(s, g, turns_)) return false;
    jumps_.ExpandPath(turns_, cells_, &turnAt_);
    PullString(start, goal, corners);
    return true;
}

// Needs cells_ and turnAt_ as ExpandPath has just filled them, since it reads them as the current
// path.
void NavGrid::PullString(const Vector3& start, const Vector3& goal, std::vector<Vector3>& corners) {
    // The cell path as points: the true ends, the cell centers between.
    std::vector<Vector3>& points = points_;
    points.clear();
    // Point i stands for cell i of the path, which is why turnAt_ can index the points too. When
    // both ends share one cell, the points are just start and goal, and the first sight check ends
    // the loop.
    points.push_back(start);
    for (size_t i = 1; i + 1 < cells_.size(); ++i)
        points.push_back(CellCenter(cells_[i] % nx_, cells_[i] / nx_));
    points.push_back(goal);
    corners.push_back(start);
    const size_t last = points.size() - 1;
    if (last == 0) return;
    // From each corner the path heads for the farthest point along it that is still in
    // sight: the goal when it can be seen, else the point where sight is lost, found by
    // doubling then halving the look-ahead instead of trying every point. Neighbouring
    // points always see each other, and so do cell centers on one straight run.
    size_t anchor = 0;
    size_t turn = 0;  // the first turn after the anchor
    while (anchor < last) {
        if (Visible(points[anchor], points[last])) break;
        while (turn < turnAt_.size() && turnAt_[turn] <= anchor)
            ++turn;
        // lo must be a point the anchor is known to see. From a cell center that may be the next
        // turn: anchor 3, turn at 9 and last 12 start at 9. The true start and goal are not cell
        // centers, so anchor 0 begins at its neighbour and the turn is capped at last - 1.
        size_t lo = anchor + 1;
        if (anchor > 0 && turn < turnAt_.size())
            lo = std::max(lo, std::min(turnAt_[turn], last - 1));
        size_t hi = last;
        // lo stays in sight and hi out of sight throughout; the check above has just shown that
        // the last point is hidden. From lo 1 the probes are 2, 4 and 8; if 8 is hidden, the
        // halving works between 4 and 8.
        for (size_t step = 1;; step *= 2) {
            const size_t probe = lo + step;
            if (probe >= hi) break;
            if (!Visible(points[anchor], points[probe])) {
                hi = probe;
                break;
            }
            lo = probe;
        }
        while (hi - lo > 1) {
            const size_t mid = lo + (hi - lo) / 2;
            if (Visible(points[anchor], points[mid]))
                lo = mid;
            else
                hi = mid;
        }
        // lo lies beyond the anchor, so each round makes progress. Sight may return farther along
        // the path; the corner is then not the farthest visible one, but the leg to it is still
        // clear.
        corners.push_back(points[lo]);
        anchor = lo;
    }
    corners.push_back(points[last]);
}

}  // namespace kestra::engine
