// Broad phase: a uniform grid over the ground plane (x, z) hashed into cells that persist
// between steps, so only items that moved are filed again and finding neighbours costs in the
// number of objects near each other, not in all pairs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/world_shape.h"

namespace kestra::engine {

class SpatialHash {
  public:
    // Items covering more cells than this are kept aside and tested against every query, so a
    // huge ground box does not fill hundreds of cells.
    static constexpr int kMaxCellsPerItem = 64;

    explicit SpatialHash(float cellSize = 4.0f) : cellSize_(cellSize > 0 ? cellSize : 4.0f) {}

    // Files every item again under the new cell edge.
    void SetCellSize(float cellSize);
    float cellSize() const { return cellSize_; }

    void Clear();
    // Returns the item's handle; handles of removed items are given out again.
    int Add(const Bounds& bounds);
    // Moving an item within its cells only rewrites its bounds.
    void Update(int item, const Bounds& bounds);
    void Remove(int item);
    int itemCount() const { return live_; }
    const Bounds& bounds(int item) const { return bounds_[static_cast<size_t>(item)]; }

    // Calls fn(a, b) once for every pair of items (a < b) whose bounds intersect.
    template <class Fn>
    void ForEachPair(Fn&& fn) const;
    // Calls fn(item) once for every item whose bounds intersect `query`.
    template <class Fn>
    void Query(const Bounds& query, Fn&& fn) const;

  private:
    struct Item {
        int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;  // cell range it is filed under
        int32_t largeSlot = -1;                  // place in large_, -1 when filed in cells
        bool live = false;
    };
    // An item's first cell rides along, so a query skips repeats without a look at the item.
    struct Entry {
        int32_t item;
        int32_t x0;
        int32_t z0;
    };
    struct Cell {
        int32_t cx;
        int32_t cz;
        std::vector<Entry> items;
    };

    int32_t CellOf(float v) const { return static_cast<int32_t>(std::floor(v / cellSize_)); }
    static uint32_t Hash(int32_t cx, int32_t cz) {
        uint32_t h =
            static_cast<uint32_t>(cx) * 0x9E3779B1u ^ static_cast<uint32_t>(cz) * 0x85EBCA77u;
        return h ^ (h >> 15);
    }
    // Index into cells_, -1 when the cell was never used.
    int32_t FindCell(int32_t cx, int32_t cz) const;
    int32_t MakeCell(int32_t cx, int32_t cz);
    void Rehash(size_t tableSize);
    void File(int32_t item);
    void Unfile(int32_t item);
    // Drops cells left empty by items that moved on, once they far outnumber the used ones.
    void MaybeCompact();
    void Refile();

    float cellSize_;
    std::vector<Item> items_;
    // Apart from the items so the bounds the queries test stay in a small, dense array.
    std::vector<Bounds> bounds_;
    std::vector<int32_t> free_;
    int live_ = 0;
    std::vector<Cell> cells_;
    std::vector<int32_t> table_;  // open addressing over cells_, -1 for a free slot
    size_t entries_ = 0;          // item-in-cell entries over all cells
    std::vector<int32_t> large_;
};

template <class Fn>
void SpatialHash::ForEachPair(Fn&& fn) const {
    for (const Cell& cell : cells_) {
        const size_t n = cell.items.size();
        for (size_t i = 0; i < n; ++i) {
            const Entry& ia = cell.items[i];
            const int32_t a = ia.item;
            const Bounds& ba = bounds_[static_cast<size_t>(a)];
            for (size_t j = i + 1; j < n; ++j) {
                const Entry& ib = cell.items[j];
                const int32_t b = ib.item;
                if (!ba.Intersects(bounds_[static_cast<size_t>(b)])) continue;
                // Items sharing several cells meet in each: report the pair only in the first
                // cell of their common range.
                if (std::max(ia.x0, ib.x0) != cell.cx || std::max(ia.z0, ib.z0) != cell.cz)
                    continue;
                if (a < b)
                    fn(a, b);
                else
                    fn(b, a);
            }
        }
    }
    // Oversized items against everything; a pair of two oversized items once.
    for (int32_t big : large_) {
        const Bounds& bb = bounds_[static_cast<size_t>(big)];
        for (int32_t other = 0; other < static_cast<int32_t>(items_.size()); ++other) {
            const Item& io = items_[static_cast<size_t>(other)];
            if (other == big || !io.live) continue;
            if (io.largeSlot >= 0 && other < big) continue;
            if (!bb.Intersects(bounds_[static_cast<size_t>(other)])) continue;
            if (big < other)
                fn(big, other);
            else
                fn(other, big);
        }
    }
}

template <class Fn>
void SpatialHash::Query(const Bounds& query, Fn&& fn) const {
    for (int32_t big : large_) {
        if (bounds_[static_cast<size_t>(big)].Intersects(query)) fn(big);
    }
    if (cells_.empty()) return;
    const int32_t x0 = CellOf(query.min.x), x1 = CellOf(query.max.x);
    const int32_t z0 = CellOf(query.min.z), z1 = CellOf(query.max.z);
    // An item in several cells of the query is reported only in the first cell of both ranges.
    auto visit = [&](const Cell& cell) {
        for (const Entry& e : cell.items) {
            if (std::max(e.x0, x0) != cell.cx || std::max(e.z0, z0) != cell.cz) continue;
            if (bounds_[static_cast<size_t>(e.item)].Intersects(query)) fn(e.item);
        }
    };
    const int64_t span = (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
    if (span > static_cast<int64_t>(cells_.size())) {
        // A query wider than the used cells walks those cells instead of its whole range.
        for (const Cell& cell : cells_) {
            if (cell.cx >= x0 && cell.cx <= x1 && cell.cz >= z0 && cell.cz <= z1) visit(cell);
        }
        return;
    }
    for (int32_t cz = z0; cz <= z1; ++cz) {
        for (int32_t cx = x0; cx <= x1; ++cx) {
            const int32_t c = FindCell(cx, cz);
            if (c >= 0) visit(cells_[static_cast<size_t>(c)]);
        }
    }
}

}  // namespace kestra::engine
