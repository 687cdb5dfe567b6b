// A key-value store that lives only in memory.
#include "engine/store/memory_store.h"

namespace kestra::engine {

bool MemoryStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

int MemoryStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = entries_.find(key);
    // A stored 0 comes back as 0; the default is used only when the key is absent or holds another
    // kind.
    return it != entries_.end() && it->second.kind == Kind::Int ? it->second.intValue
                                                                : defaultValue;
}

float MemoryStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind == Kind::Float ? it->second.floatValue
                                                                  : defaultValue;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.kind == Kind::String) return it->second.stringValue;
    return std::string(defaultValue);
}

// The setters share this path, so each of them adds one to writes_ whether the key is new or
// already there. The reference stays good while the setter fills it, because a map does not move
// its elements.
MemoryStore::Entry& MemoryStore::Slot(std::string_view key, Kind kind) {
    ++writes_;
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
    // A new kind replaces the old value entirely.
    it->second = Entry{};
    // The reset above blanked the key as well, so it is copied back from the map.
    it->second.key = it->first;
    it->second.kind = kind;
    return it->second;
}

void MemoryStore::SetInt(std::string_view key, int value) {
    Slot(key, Kind::Int).intValue = value;
}

void MemoryStore::SetFloat(std::string_view key, float value) {
    Slot(key, Kind::Float).floatValue = value;
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    Slot(key, Kind::String).stringValue = std::string(value);
}

void MemoryStore::DeleteKey(std::string_view key) {
    // Counted before the lookup, so deleting an absent key is a write too: one SetInt and two
    // DeleteKey calls on the same key add 3.
    ++writes_;
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
}

std::vector<KeyValueStore::Entry> MemoryStore::Entries() const {
    std::vector<Entry> all;
    all.reserve(entries_.size());
    for (const auto& [key, entry] : entries_)
        all.push_back(entry);
    return all;
}

}  // namespace kestra::engine
