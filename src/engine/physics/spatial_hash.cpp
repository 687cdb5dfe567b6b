/*
 * Files boxes into a grid on the x/z plane, ignoring height, so that boxes near each other share
 * cells. Each item keeps its bounds and the cell range it was last filed under; an open-addressed
 * table maps cell coordinates to cells, and boxes spanning too many cells go to a separate list.
 * Adding, moving and removing go through File and Unfile, which keep cells, list and entry count
 * in step. Emptied cells stay until Refile rebuilds the grid from the stored bounds.
 */
#include "engine/physics/spatial_hash.h"

namespace kestra::engine {

void SpatialHash::SetCellSize(float cellSize) {
    // Zero or negative sizes fall back to 4.
    const float size = cellSize > 0 ? cellSize : 4.0f;
    if (size == cellSize_) return;
    cellSize_ = size;
    Refile();
}

void SpatialHash::Clear() {
    items_.clear();
    bounds_.clear();
    free_.clear();
    live_ = 0;
    cells_.clear();
    table_.clear();
    entries_ = 0;
    large_.clear();
}

int SpatialHash::Add(const Bounds& b) {
    MaybeCompact();
    int32_t item;
    if (!free_.empty()) {
        item = free_.back();
        free_.pop_back();
    } else {
        item = static_cast<int32_t>(items_.size());
        items_.emplace_back();
        bounds_.emplace_back();
    }
    Item& it = items_[static_cast<size_t>(item)];
    bounds_[static_cast<size_t>(item)] = b;
    it.live = true;
    ++live_;
    File(item);
    return item;
}

void SpatialHash::Update(int item, const Bounds& b) {
    Item& it = items_[static_cast<size_t>(item)];
    const int32_t x0 = CellOf(b.min.x), x1 = CellOf(b.max.x);
    const int32_t z0 = CellOf(b.min.z), z1 = CellOf(b.max.z);
    // Stored even when the cell range is unchanged, and before File, which reads it. An oversized
    // item never takes the early return, so one that shrank can move into cells.
    bounds_[static_cast<size_t>(item)] = b;
    if (it.largeSlot < 0 && x0 == it.x0 && x1 == it.x1 && z0 == it.z0 && z1 == it.z1) return;
    MaybeCompact();
    Unfile(item);
    File(item);
}

void SpatialHash::Remove(int item) {
    Item& it = items_[static_cast<size_t>(item)];
    if (!it.live) return;
    Unfile(item);
    it.live = false;
    --live_;
    // The next Add may hand this number out again, so the caller must drop it.
    free_.push_back(item);
}

int32_t SpatialHash::FindCell(int32_t cx, int32_t cz) const {
    if (table_.empty()) return -1;
    const size_t mask = table_.size() - 1;
    // The probe ends at an empty slot, which exists because the table is at most half full.
    for (size_t slot = Hash(cx, cz) & mask;; slot = (slot + 1) & mask) {
        const int32_t c = table_[slot];
        if (c < 0) return -1;
        const Cell& cell = cells_[static_cast<size_t>(c)];
        if (cell.cx == cx && cell.cz == cz) return c;
    }
}

int32_t SpatialHash::MakeCell(int32_t cx, int32_t cz) {
    const int32_t found = FindCell(cx, cz);
    if (found >= 0) return found;
    // Keep the table at most half full so probes stay short.
    if ((cells_.size() + 1) * 2 > table_.size()) Rehash(std::max<size_t>(64, table_.size() * 2));
    // Growing came before the append, so the new cell is entered just once. The 33rd cell needs 66
    // slots, so a table of 64 grows to 128.
    const int32_t c = static_cast<int32_t>(cells_.size());
    cells_.push_back({cx, cz, {}});
    const size_t mask = table_.size() - 1;
    size_t slot = Hash(cx, cz) & mask;
    while (table_[slot] >= 0)
        slot = (slot + 1) & mask;
    table_[slot] = c;
    return c;
}

void SpatialHash::Rehash(size_t tableSize) {
    table_.assign(tableSize, -1);
    const size_t mask = tableSize - 1;
    for (size_t c = 0; c < cells_.size(); ++c) {
        size_t slot = Hash(cells_[c].cx, cells_[c].cz) & mask;
        while (table_[slot] >= 0)
            slot = (slot + 1) & mask;
        table_[slot] = static_cast<int32_t>(c);
    }
}

void SpatialHash::File(int32_t item) {
    Item& it = items_[static_cast<size_t>(item)];
    const Bounds& b = bounds_[static_cast<size_t>(item)];
    it.x0 = CellOf(b.min.x);
    it.x1 = CellOf(b.max.x);
    it.z0 = CellOf(b.min.z);
    it.z1 = CellOf(b.max.z);
    // Widened before subtracting so that distant cells cannot overflow; x 2..4 and z 0..1 give 3 *
    // 2 = 6.
    const int64_t cells =
        (static_cast<int64_t>(it.x1) - it.x0 + 1) * (static_cast<int64_t>(it.z1) - it.z0 + 1);
    if (cells > kMaxCellsPerItem || cells <= 0) {
        it.largeSlot = static_cast<int32_t>(large_.size());
        large_.push_back(item);
        return;
    }
    it.largeSlot = -1;
    const int32_t x0 = it.x0, x1 = it.x1, z0 = it.z0, z1 = it.z1;
    for (int32_t cz = z0; cz <= z1; ++cz) {
        for (int32_t cx = x0; cx <= x1; ++cx)
            cells_[static_cast<size_t>(MakeCell(cx, cz))].items.push_back({item, x0, z0});
    }
    entries_ += static_cast<size_t>(cells);
}

void SpatialHash::Unfile(int32_t item) {
    Item& it = items_[static_cast<size_t>(item)];
    if (it.largeSlot >= 0) {
        // The last entry fills the gap and learns its new slot. If the item is itself last, the
        // reset to -1 below must come afterwards.
        const int32_t last = large_.back();
        large_[static_cast<size_t>(it.largeSlot)] = last;
        items_[static_cast<size_t>(last)].largeSlot = it.largeSlot;
        large_.pop_back();
        it.largeSlot = -1;
        return;
    }
    // Walks the range saved by File, since Update has already replaced the bounds.
    for (int32_t cz = it.z0; cz <= it.z1; ++cz) {
        for (int32_t cx = it.x0; cx <= it.x1; ++cx) {
            const int32_t c = FindCell(cx, cz);
            if (c < 0) continue;
            std::vector<Entry>& list = cells_[static_cast<size_t>(c)].items;
            auto pos = std::find_if(list.begin(), list.end(),
                                    [item](const Entry& e) { return e.item == item; });
            if (pos == list.end()) continue;
            *pos = list.back();
            list.pop_back();
            --entries_;
        }
    }
}

void SpatialHash::MaybeCompact() {
    // With 1024 cells, a rebuild waits until 256 entries or fewer remain.
    if (cells_.size() < 1024 || cells_.size() < 4 * entries_) return;
    Refile();
}

void SpatialHash::Refile() {
    cells_.clear();
    table_.clear();
    large_.clear();
    entries_ = 0;
    // Item numbers survive a rebuild; only their cell ranges are worked out again.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].live) File(static_cast<int32_t>(i));
    }
}

}  // namespace kestra::engine
