// The walkable grid agents plan on: built from the navigation surfaces minus the footprints of
// solid colliders, with shortest grid paths, smoothed corners and nearest-walkable-point
// queries.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/nav/jump_point_grid.h"
#include "engine/physics/world_shape.h"
#include "engine/runtime.h"

namespace kestra::engine {

class NavSurface;

// Cells are walkable when their center lies on a surface and further than `agentRadius` from
// every solid obstacle, so paths through walkable cells keep an agent's body clear of walls.
// Obstacles are the solid colliders of things that stay put (not triggers, not character
// movers, not colliders of a Rigidbody, not navigation agents) that rise more than `maxClimb`
// above the ground and start below `agentHeight`. Moves along the grid use 8 neighbours and never
// cut a blocked corner.
class NavGrid : public System {
  public:
    static NavGrid& Get();
    static NavGrid* Find();

    float cellSize = 0.5f;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.3f;
    // A destination off the walkable cells is moved to the nearest walkable point this close.
    float destinationSnap = 2.0f;

    // Rebuilds now from the live surfaces and the colliders as they stand (call after plots
    // unlock or buildings appear). The grid is also built on first use and when surfaces change.
    void Rebuild();
    // Rebuilds over an explicit walkable rectangle (its min.y is the ground height); the area
    // is kept for later rebuilds instead of the surfaces.
    void Rebuild(const Bounds& area);

    // Corners from `from` to `to` (both ends included) with needless turns removed; false when
    // no walkable path joins them.
    bool FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners);
    // The nearest walkable point within `maxDistance` of `point` (straight-line distance).
    bool SamplePosition(const Vector3& point, float maxDistance, Vector3& out);
    bool IsWalkable(const Vector3& point);
    // Whether an agent can walk straight from a to b over walkable cells.
    bool LineOfSight(const Vector3& a, const Vector3& b);
    // Ground height under a point (the surface's height; the point's own y off the grid).
    float HeightAt(const Vector3& point);

    int width() const { return nx_; }
    int depth() const { return nz_; }
    bool empty() const { return nx_ == 0 || nz_ == 0; }
    // The cells as built (call after a query or Rebuild), for tools that lay other path
    // finders over the same cells: the edge actually used, and each cell's state and centre.
    float cellEdge() const { return cs_; }
    bool WalkableCell(int x, int z) const { return Walk(x, z); }
    Vector3 CellCenter(int x, int z) const;

    void AddSurface(NavSurface& s);
    void RemoveSurface(NavSurface& s);

  private:
    void EnsureBuilt();
    void Build();
    void BlockObstacles();
    void LabelRegions();
    int CellIndex(int x, int z) const { return z * nx_ + x; }
    bool Walk(int x, int z) const {
        return x >= 0 && z >= 0 && x < nx_ && z < nz_ &&
               walkable_[static_cast<size_t>(CellIndex(x, z))];
    }
    bool CellOf(const Vector3& p, int& x, int& z) const;
    // LineOfSight on a built grid.
    bool Visible(const Vector3& a, const Vector3& b) const;
    // Corners of the cell path in cells_ (turns at turnAt_) from `start` to `goal`.
    void PullString(const Vector3& start, const Vector3& goal, std::vector<Vector3>& corners);
    // Nearest walkable cell and the nearest point in it within `maxDistance`; -1 when none.
    int Nearest(const Vector3& point, float maxDistance, Vector3& out) const;

    std::vector<NavSurface*> surfaces_;
    bool dirty_ = true;
    bool hasExplicitArea_ = false;
    Bounds explicitArea_;

    Vector2 origin_{0, 0};  // world x, z of cell (0, 0)'s low corner
    float cs_ = 0.5f;
    int nx_ = 0;
    int nz_ = 0;
    std::vector<uint8_t> walkable_;
    std::vector<float> height_;
    std::vector<int> region_;

    JumpPointGrid jumps_;
    // Path scratch, reused between queries.
    std::vector<int> turns_;
    std::vector<int> cells_;
    std::vector<size_t> turnAt_;
    std::vector<Vector3> points_;
};

}  // namespace kestra::engine
