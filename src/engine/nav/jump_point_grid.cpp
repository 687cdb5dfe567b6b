#include "engine/nav/jump_point_grid.h"

#include <algorithm>
#include <cstdlib>

namespace kestra::engine {
namespace {

constexpr float kSqrt2 = 1.41421356f;

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// A larger count than an int16 holds would mean a grid thousands of cells across; the grid
// caps its cells well below that, but a count stays in range whatever it is asked.
int16_t Clamp16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32767, 32767));
}

}  // namespace

// The open list is a min-heap on f; among equal f the deeper node (larger g) goes first, which
// heads straight for the goal instead of widening the front.
bool JumpPointGrid::Open::operator<(const Open& o) const {
    return f != o.f ? f > o.f : g < o.g;
}

void JumpPointGrid::Build(int width, int depth, const std::vector<uint8_t>& walkable) {
    nx_ = std::max(0, width);
    nz_ = std::max(0, depth);
    const size_t n = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
    walkable_.assign(n, 0);
    for (size_t i = 0; i < n && i < walkable.size(); ++i)
        walkable_[i] = walkable[i] != 0 ? 1 : 0;
    jump_.assign(n, {});
    // Straight directions first: the diagonal distances read them.
    for (int dir = 0; dir < kDirs; dir += 2)
        BuildDirection(dir);
    for (int dir = 1; dir < kDirs; dir += 2)
        BuildDirection(dir);
    g_.assign(n, 0.0f);
    parent_.assign(n, -1);
    arrival_.assign(n, kDirs);
    seen_.assign(n, 0);
    closed_.assign(n, 0);
    search_ = 0;
}

bool JumpPointGrid::IsJumpPoint(int x, int z, int dir) const {
    const int dx = kDx[static_cast<size_t>(dir)];
    const int dz = kDz[static_cast<size_t>(dir)];
    // A side cell is forced when the diagonal step into it from the previous cell is not
    // allowed (the cell behind it is blocked): the way to it leads through this cell.
    if (dx != 0)
        return (Walkable(x, z + 1) && !Walkable(x - dx, z + 1)) ||
               (Walkable(x, z - 1) && !Walkable(x - dx, z - 1));
    return (Walkable(x + 1, z) && !Walkable(x + 1, z - dz)) ||
           (Walkable(x - 1, z) && !Walkable(x - 1, z - dz));
}

void JumpPointGrid::BuildDirection(int dir) {
    const int dx = kDx[static_cast<size_t>(dir)];
    const int dz = kDz[static_cast<size_t>(dir)];
    const size_t d = static_cast<size_t>(dir);
    const bool diagonal = dx != 0 && dz != 0;
    const size_t sideA = static_cast<size_t>((dir + kDirs - 1) % kDirs);
    const size_t sideB = static_cast<size_t>((dir + 1) % kDirs);
    // Each cell reads the cell ahead of it, so rows and columns run against the direction.
    for (int zi = 0; zi < nz_; ++zi) {
        const int z = dz > 0 ? nz_ - 1 - zi : zi;
        for (int xi = 0; xi < nx_; ++xi) {
            const int x = dx > 0 ? nx_ - 1 - xi : xi;
            if (!Walkable(x, z)) continue;
            const int ax = x + dx;
            const int az = z + dz;
            int16_t& out = jump_[Index(x, z)][d];
            if (!Walkable(ax, az) || (diagonal && (!Walkable(ax, z) || !Walkable(x, az)))) {
                out = 0;
                continue;
            }
            const std::array<int16_t, kDirs>& next = jump_[Index(ax, az)];
            // A straight run stops at a jump point; a diagonal one where a straight run from
            // it finds one.
            const bool stop =
                diagonal ? next[sideA] > 0 || next[sideB] > 0 : IsJumpPoint(ax, az, dir);
            const int ahead = next[d];
            out = stop ? 1 : Clamp16(ahead > 0 ? ahead + 1 : ahead - 1);
        }
    }
}

bool JumpPointGrid::FindPath(int start, int goal, std::vector<int>& turns) {
    turns.clear();
    const int cells = nx_ * nz_;
    if (start < 0 || goal < 0 || start >= cells || goal >= cells) return false;
    if (!walkable_[static_cast<size_t>(start)] || !walkable_[static_cast<size_t>(goal)])
        return false;
    if (start == goal) {
        turns.push_back(start);
        return true;
    }
    if (++search_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        std::fill(closed_.begin(), closed_.end(), 0);
        search_ = 1;
    }
    const int gx = goal % nx_;
    const int gz = goal / nx_;
    auto heuristic = [&](int x, int z) {
        const float ddx = static_cast<float>(std::abs(x - gx));
        const float ddz = static_cast<float>(std::abs(z - gz));
        return (ddx + ddz) + (kSqrt2 - 2.0f) * std::min(ddx, ddz);
    };
    open_.clear();
    const size_t si = static_cast<size_t>(start);
    g_[si] = 0;
    parent_[si] = -1;
    arrival_[si] = kDirs;
    seen_[si] = search_;
    open_.push_back({heuristic(start % nx_, start / nx_), 0.0f, start});
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end());
        const int cell = open_.back().cell;
        open_.pop_back();
        const size_t ci = static_cast<size_t>(cell);
        if (closed_[ci] == search_) continue;
        closed_[ci] = search_;
        if (cell == goal) break;
        const int cx = cell % nx_;
        const int cz = cell / nx_;
        const int toX = gx - cx;
        const int toZ = gz - cz;
        const std::array<int16_t, kDirs>& jump = jump_[ci];
        // From the start every way is open; after a straight move the way on, its two
        // forward diagonals and both sides (a side cell may be forced); after a diagonal move
        // the way on and its two straight parts.
        const int from = arrival_[ci];
        int first = 0;
        int count = kDirs;
        if (from < kDirs) {
            const bool straight = from % 2 == 0;
            first = from - (straight ? 2 : 1);
            count = straight ? 5 : 3;
        }
        for (int k = 0; k < count; ++k) {
            const int dir = (first + k + kDirs) % kDirs;
            const int dist = jump[static_cast<size_t>(dir)];
            const int reach = std::abs(dist);
            const int dx = kDx[static_cast<size_t>(dir)];
            const int dz = kDz[static_cast<size_t>(dir)];
            int steps = 0;
            if (dir % 2 == 0) {
                // The goal straight ahead within the free run is reached directly.
                const bool ahead =
                    dx == 0 ? (toX == 0 && Sign(toZ) == dz) : (toZ == 0 && Sign(toX) == dx);
                const int along = std::abs(toX) + std::abs(toZ);
                if (ahead && along <= reach)
                    steps = along;
                else if (dist > 0)
                    steps = dist;
                else
                    continue;
            } else {
                // Towards the goal's quarter, stop on its row or column when the free run
                // gets that far: a straight move can finish from there.
                const bool quarter = Sign(toX) == dx && Sign(toZ) == dz;
                const int toLine = std::min(std::abs(toX), std::abs(toZ));
                if (quarter && toLine <= reach)
                    steps = toLine;
                else if (dist > 0)
                    steps = dist;
                else
                    continue;
            }
            const int nxCell = cx + dx * steps;
            const int nzCell = cz + dz * steps;
            const int next = nzCell * nx_ + nxCell;
            const size_t ni = static_cast<size_t>(next);
            if (closed_[ni] == search_) continue;
            const float cost = g_[ci] + static_cast<float>(steps) * (dir % 2 == 0 ? 1.0f : kSqrt2);
            if (seen_[ni] == search_ && cost >= g_[ni]) continue;
            seen_[ni] = search_;
            g_[ni] = cost;
            parent_[ni] = cell;
            arrival_[ni] = static_cast<uint8_t>(dir);
            open_.push_back({cost + heuristic(nxCell, nzCell), cost, next});
            std::push_heap(open_.begin(), open_.end());
        }
    }
    if (closed_[static_cast<size_t>(goal)] != search_) return false;
    for (int c = goal; c >= 0; c = parent_[static_cast<size_t>(c)])
        turns.push_back(c);
    std::reverse(turns.begin(), turns.end());
    return true;
}

void JumpPointGrid::ExpandPath(const std::vector<int>& turns, std::vector<int>& cells,
                               std::vector<size_t>* turnAt) const {
    cells.clear();
    if (turnAt != nullptr) turnAt->clear();
    if (turns.empty() || nx_ == 0) return;
    cells.push_back(turns.front());
    if (turnAt != nullptr) turnAt->push_back(0);
    for (size_t i = 1; i < turns.size(); ++i) {
        int x = turns[i - 1] % nx_;
        int z = turns[i - 1] / nx_;
        const int ex = turns[i] % nx_;
        const int ez = turns[i] / nx_;
        const int sx = Sign(ex - x);
        const int sz = Sign(ez - z);
        while (x != ex || z != ez) {
            x += sx;
            z += sz;
            cells.push_back(z * nx_ + x);
        }
        if (turnAt != nullptr) turnAt->push_back(cells.size() - 1);
    }
}

float JumpPointGrid::PathLength(const std::vector<int>& turns) const {
    float total = 0;
    for (size_t i = 1; i < turns.size(); ++i) {
        const int dx = std::abs(turns[i] % nx_ - turns[i - 1] % nx_);
        const int dz = std::abs(turns[i] / nx_ - turns[i - 1] / nx_);
        total += static_cast<float>(std::max(dx, dz) - std::min(dx, dz)) +
                 kSqrt2 * static_cast<float>(std::min(dx, dz));
    }
    return total;
}

}  // namespace kestra::engine
