// Broad phase: a uniform grid over the ground plane (x, z) hashed into buckets, so finding
// overlapping pairs costs in the number of objects near each other, not in all pairs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/world_shape.h"

namespace kestra::engine {

class SpatialHash {
  public:
    // Items covering more cells than this are kept aside and tested against every item, so a
    // huge ground box does not fill hundreds of cells.
    static constexpr int kMaxCellsPerItem = 64;

    explicit SpatialHash(float cellSize = 4.0f) : cellSize_(cellSize) {}

    void SetCellSize(float cellSize) { cellSize_ = cellSize > 0 ? cellSize : 4.0f; }
    float cellSize() const { return cellSize_; }

    // Items are numbered in the order they are added, from 0. `wanted` marks items whose pairs
    // matter; pairs of two unwanted items are never reported.
    void Clear();
    void Add(const Bounds& bounds, bool wanted = true);
    // Sorts the items into their buckets; call once after the last Add.
    void Build();
    int itemCount() const { return static_cast<int>(bounds_.size()); }
    const Bounds& bounds(int item) const { return bounds_[static_cast<size_t>(item)]; }

    // Calls fn(a, b) once for every pair of items (a < b) whose bounds intersect.
    template <class Fn>
    void ForEachPair(Fn&& fn) const;
    // Calls fn(item) once for every item whose bounds intersect `query`.
    template <class Fn>
    void Query(const Bounds& query, Fn&& fn) const;

  private:
    struct Entry {
        int32_t cx;
        int32_t cz;
        int32_t item;
    };

    int32_t Cell(float v) const { return static_cast<int32_t>(std::floor(v / cellSize_)); }
    uint32_t Bucket(int32_t cx, int32_t cz) const {
        uint32_t h =
            static_cast<uint32_t>(cx) * 0x9E3779B1u ^ static_cast<uint32_t>(cz) * 0x85EBCA77u;
        h ^= h >> 15;
        return h & mask_;
    }
    bool Wanted(int32_t a, int32_t b) const {
        return wanted_[static_cast<size_t>(a)] || wanted_[static_cast<size_t>(b)];
    }

    float cellSize_;
    std::vector<Bounds> bounds_;
    std::vector<uint8_t> wanted_;
    std::vector<uint8_t> large_flag_;
    std::vector<Entry> entries_;
    std::vector<int32_t> large_;
    std::vector<Entry> sorted_;
    std::vector<uint32_t> bucketStart_;  // bucket b holds sorted_[start[b], start[b+1])
    std::vector<uint32_t> fill_;
    uint32_t mask_ = 0;
    mutable std::vector<uint32_t> stamp_;  // per item, to report each item once per query
    mutable uint32_t queryStamp_ = 0;
};

template <class Fn>
void SpatialHash::ForEachPair(Fn&& fn) const {
    const size_t buckets = bucketStart_.empty() ? 0 : bucketStart_.size() - 1;
    for (size_t b = 0; b < buckets; ++b) {
        const uint32_t begin = bucketStart_[b];
        const uint32_t end = bucketStart_[b + 1];
        for (uint32_t i = begin; i < end; ++i) {
            const Entry& ei = sorted_[i];
            const Bounds& bi = bounds_[static_cast<size_t>(ei.item)];
            for (uint32_t j = i + 1; j < end; ++j) {
                const Entry& ej = sorted_[j];
                if (ej.cx != ei.cx || ej.cz != ei.cz) continue;  // another cell in this bucket
                if (!Wanted(ei.item, ej.item)) continue;
                const Bounds& bj = bounds_[static_cast<size_t>(ej.item)];
                if (!bi.Intersects(bj)) continue;
                // Items sharing several cells meet in each: report the pair only in the cell
                // holding the low corner of their common box.
                if (Cell(std::max(bi.min.x, bj.min.x)) != ei.cx ||
                    Cell(std::max(bi.min.z, bj.min.z)) != ei.cz)
                    continue;
                if (ei.item < ej.item)
                    fn(ei.item, ej.item);
                else
                    fn(ej.item, ei.item);
            }
        }
    }
    // Oversized items against everything; a pair of two oversized items once.
    for (int32_t big : large_) {
        const Bounds& bb = bounds_[static_cast<size_t>(big)];
        for (int32_t other = 0; other < static_cast<int32_t>(bounds_.size()); ++other) {
            if (other == big) continue;
            if (large_flag_[static_cast<size_t>(other)] && other < big) continue;
            if (!Wanted(big, other)) continue;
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
    if (stamp_.size() != bounds_.size()) stamp_.assign(bounds_.size(), 0);
    if (++queryStamp_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        queryStamp_ = 1;
    }
    for (int32_t big : large_) {
        if (bounds_[static_cast<size_t>(big)].Intersects(query)) {
            stamp_[static_cast<size_t>(big)] = queryStamp_;
            fn(big);
        }
    }
    if (sorted_.empty()) return;
    const int32_t x0 = Cell(query.min.x), x1 = Cell(query.max.x);
    const int32_t z0 = Cell(query.min.z), z1 = Cell(query.max.z);
    for (int32_t cz = z0; cz <= z1; ++cz) {
        for (int32_t cx = x0; cx <= x1; ++cx) {
            const uint32_t b = Bucket(cx, cz);
            for (uint32_t i = bucketStart_[b]; i < bucketStart_[b + 1]; ++i) {
                const Entry& e = sorted_[i];
                if (e.cx != cx || e.cz != cz) continue;
                uint32_t& seen = stamp_[static_cast<size_t>(e.item)];
                if (seen == queryStamp_) continue;
                seen = queryStamp_;
                if (bounds_[static_cast<size_t>(e.item)].Intersects(query)) fn(e.item);
            }
        }
    }
}

}  // namespace kestra::engine
