/*
 * Answers reads from a map and passes changed keys on to the backend. A Set or delete alters the
 * map, Changed records the key, and CommitUnsaved builds the list that Commit receives. An open
 * batch postpones that last step, and a standing refusal blocks it until RetryUnsaved succeeds.
 * Only keys are recorded, so values are looked up at commit time: writing 1 and then 2 to one key
 * in a batch sends a single change holding 2.
 */
#include "engine/store/cached_store.h"

#include <utility>

#include "engine/debug_log.h"

namespace kestra::engine {

bool CachedStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

int CachedStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = entries_.find(key);
    // No conversion between kinds: a key holding the float 2.5 read with a default of 7 gives 7.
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
    it->second = Entry{};
    // The reset above emptied the key field too, so it is filled again from the map's key.
    it->second.key = it->first;
    it->second.kind = kind;
    return it->second;
}

void CachedStore::SetInt(std::string_view key, int value) {
    Slot(key, Kind::Int).intValue = value;
    Changed(key);
}

void CachedStore::SetFloat(std::string_view key, float value) {
    Slot(key, Kind::Float).floatValue = value;
    Changed(key);
}

void CachedStore::SetString(std::string_view key, std::string_view value) {
    Slot(key, Kind::String).stringValue = std::string(value);
    Changed(key);
}

void CachedStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
    // Runs for an absent key as well, so the backend is still told to delete it.
    Changed(key);
}

std::vector<KeyValueStore::Entry> CachedStore::Entries() const {
    std::vector<Entry> all;
    all.reserve(entries_.size());
    for (const auto& [key, entry] : entries_)
        all.push_back(entry);
    return all;
}

void CachedStore::BeginBatch() {
    ++batchDepth_;
}

void CachedStore::EndBatch() {
    // An unmatched call is ignored, which keeps the depth from going below zero.
    if (batchDepth_ == 0) return;
    if (--batchDepth_ == 0 && problem_.empty()) CommitUnsaved();
}

bool CachedStore::RetryUnsaved() {
    // Committing now would keep part of an open batch, so this refuses even when nothing is
    // unsaved.
    if (batchDepth_ > 0) return false;
    return CommitUnsaved();
}

void CachedStore::ReplaceAll(std::vector<Entry> entries) {
    StoreBatch batch(*this);
    // Old keys are recorded before the map is cleared, so dropped ones go out as deletions. With a
    // and b held and b and c given, a is deleted while b and c are written.
    for (const auto& [key, entry] : entries_)
        unsaved_.insert(key);
    entries_.clear();
    for (Entry& entry : entries) {
        unsaved_.insert(entry.key);
        std::string key = entry.key;
        entries_[std::move(key)] = std::move(entry);
    }
}

void CachedStore::Changed(std::string_view key) {
    unsaved_.emplace(key);
    // After a refusal only RetryUnsaved tries again: a full disk would otherwise be asked to
    // take every waiting change at every write.
    if (batchDepth_ == 0 && problem_.empty()) CommitUnsaved();
}

bool CachedStore::CommitUnsaved() {
    if (unsaved_.empty()) return true;
    std::vector<Change> changes;
    changes.reserve(unsaved_.size());
    for (const std::string& key : unsaved_) {
        auto it = entries_.find(key);
        changes.push_back(
            Change{key, it != entries_.end() ? std::optional<Entry>(it->second) : std::nullopt});
    }
    std::string why = Commit(changes);
    if (why.empty()) {
        if (!problem_.empty()) Debug::Log("the save is kept again after: " + problem_);
        // Cleared only on success; after a refusal the whole set stays for the next attempt.
        unsaved_.clear();
        problem_.clear();
        return true;
    }
    ++failedCommits_;
    // Play goes on: the values stay readable for this run and are tried again with the next
    // commit. One line per run of refusals, not one per frame of a full disk.
    if (problem_ != why)
        Debug::LogError(why + " (" + std::to_string(unsaved_.size()) +
                        " changes wait to be saved)");
    // Set after the comparison above, which needs the previous reason; while it is not empty,
    // Changed and EndBatch do not commit.
    problem_ = std::move(why);
    return false;
}

void CachedStore::Preload(Entry entry) {
    std::string key = entry.key;
    entries_[std::move(key)] = std::move(entry);
}

}  // namespace kestra::engine
