// Shortest 8-neighbour paths on a static walkable grid by jump point search over jump
// distances worked out once per grid (JPS+), so a query visits a handful of turning cells
// instead of every cell an A* would open.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestra::engine {

// Moves go to the 8 neighbours, a straight step costing 1 and a diagonal one sqrt(2); a
// diagonal step needs both cells beside it walkable (no blocked corner is cut). Paths are as
// short as A* over the same moves finds them; among equally short paths either may come out.
class JumpPointGrid {
  public:
    // `walkable` holds width × depth cells, row by row (index z * width + x).
    void Build(int width, int depth, const std::vector<uint8_t>& walkable);

    int width() const { return nx_; }
    int depth() const { return nz_; }
    bool Walkable(int x, int z) const {
        return x >= 0 && z >= 0 && x < nx_ && z < nz_ &&
               walkable_[static_cast<size_t>(z) * static_cast<size_t>(nx_) +
                         static_cast<size_t>(x)] != 0;
    }

    // The turning cells of a shortest path from `start` to `goal` (cell indices, both ends
    // included; consecutive ones lie on one straight or diagonal line of walkable cells).
    // False when no path joins them.
    bool FindPath(int start, int goal, std::vector<int>& turns);
    // Every cell of the path through `turns`, in order; `turnAt` (when given) gets the place
    // of each turn in `cells`.
    void ExpandPath(const std::vector<int>& turns, std::vector<int>& cells,
                    std::vector<size_t>* turnAt = nullptr) const;
    // The length of the path through `turns` in cell steps (straight 1, diagonal sqrt(2)).
    float PathLength(const std::vector<int>& turns) const;

  private:
    // Directions clockwise from +z: N, NE, E, SE, S, SW, W, NW.
    static constexpr int kDirs = 8;
    static constexpr std::array<int, kDirs> kDx = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr std::array<int, kDirs> kDz = {1, 1, 0, -1, -1, -1, 0, 1};

    size_t Index(int x, int z) const {
        return static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x);
    }
    // Whether a cell entered going `dir` (a straight direction) has a neighbour beside it
    // that only a path through it reaches first: a turn may start here.
    bool IsJumpPoint(int x, int z, int dir) const;
    // The jump distances of every cell in one direction.
    void BuildDirection(int dir);

    int nx_ = 0;
    int nz_ = 0;
    std::vector<uint8_t> walkable_;
    // Per cell and direction: > 0, the steps to the next cell where the search must stop
    // (a jump point); <= 0, minus the free steps before the way is blocked.
    std::vector<std::array<int16_t, kDirs>> jump_;

    // Search scratch, reused between queries.
    std::vector<float> g_;
    std::vector<int> parent_;
    std::vector<uint8_t> arrival_;  // direction the cell was reached by; kDirs at the start
    std::vector<uint32_t> seen_;
    std::vector<uint32_t> closed_;
    uint32_t search_ = 0;
    struct Open {
        float f;
        float g;
        int cell;
        bool operator<(const Open& o) const;  // heap order: the best entry is the greatest
    };
    std::vector<Open> open_;
};

}  // namespace kestra::engine
