#include "engine/physics/spatial_hash.h"

namespace kestra::engine {

void SpatialHash::Clear() {
    bounds_.clear();
    wanted_.clear();
    large_flag_.clear();
    entries_.clear();
    large_.clear();
    sorted_.clear();
    bucketStart_.clear();
    mask_ = 0;
}

void SpatialHash::Add(const Bounds& b, bool wanted) {
    const int32_t item = static_cast<int32_t>(bounds_.size());
    bounds_.push_back(b);
    wanted_.push_back(wanted ? 1 : 0);
    const int32_t x0 = Cell(b.min.x), x1 = Cell(b.max.x);
    const int32_t z0 = Cell(b.min.z), z1 = Cell(b.max.z);
    const int64_t cells = (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
    if (cells > kMaxCellsPerItem) {
        large_flag_.push_back(1);
        large_.push_back(item);
        return;
    }
    large_flag_.push_back(0);
    for (int32_t cz = z0; cz <= z1; ++cz) {
        for (int32_t cx = x0; cx <= x1; ++cx)
            entries_.push_back({cx, cz, item});
    }
}

void SpatialHash::Build() {
    // Twice as many buckets as entries keeps unrelated cells mostly apart.
    uint32_t buckets = 64;
    while (buckets < entries_.size() * 2)
        buckets <<= 1;
    mask_ = buckets - 1;
    // Counting sort of the entries by bucket: one pass to count, one to place.
    bucketStart_.assign(buckets + 1, 0);
    for (const Entry& e : entries_)
        ++bucketStart_[Bucket(e.cx, e.cz) + 1];
    for (uint32_t b = 0; b < buckets; ++b)
        bucketStart_[b + 1] += bucketStart_[b];
    sorted_.resize(entries_.size());
    fill_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    for (const Entry& e : entries_)
        sorted_[fill_[Bucket(e.cx, e.cz)]++] = e;
}

}  // namespace kestra::engine
