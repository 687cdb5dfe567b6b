/*
 * Answers reads from a sorted map and passes each change on to two hooks that a derived store
 * supplies. A setter takes a cleared entry from Slot, fills the one field that matches its kind,
 * then gives the entry to Persist; DeleteKey erases first and calls Forget after. Preload touches
 * only the map, so a store can load what it already holds without writing it back.
 */
#include "engine/store/cached_store.h"

#include <utility>

namespace kestra::engine {

bool CachedStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

int CachedStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind == Kind::Int ? it->second.intValue
                                                                : defaultValue;
}

float CachedStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind == Kind::Float ? it->second.floatValue
                                                                  : defaultValue;
}

std::string CachedStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.kind == Kind::String) return it->second.stringValue;
    return std::string(defaultValue);
}

CachedStore::Entry& CachedStore::Slot(std::string_view key, Kind kind) {
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
    // Clears the fields of the old kind: a key holding the text "abc" that is then set to the int
    // 5 keeps no text. The key is wiped too, so the next line restores it from the map.
    it->second = Entry{};
    it->second.key = it->first;
    it->second.kind = kind;
    return it->second;
}

void CachedStore::SetInt(std::string_view key, int value) {
    Entry& entry = Slot(key, Kind::Int);
    entry.intValue = value;
    Persist(entry);
}

void CachedStore::SetFloat(std::string_view key, float value) {
    Entry& entry = Slot(key, Kind::Float);
    entry.floatValue = value;
    Persist(entry);
}

void CachedStore::SetString(std::string_view key, std::string_view value) {
    Entry& entry = Slot(key, Kind::String);
    entry.stringValue = std::string(value);
    Persist(entry);
}

void CachedStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
    Forget(key);
}

std::vector<KeyValueStore::Entry> CachedStore::Entries() const {
    std::vector<Entry> all;
    all.reserve(entries_.size());
    // The map walks its keys in byte order, which sorts the result: "Z" comes before "a".
    for (const auto& [key, entry] : entries_)
        all.push_back(entry);
    return all;
}

void CachedStore::Preload(Entry entry) {
    // Copied, not moved, so the entry still carries its own key once it is in the map.
    std::string key = entry.key;
    entries_[std::move(key)] = std::move(entry);
}

}  // namespace kestra::engine
