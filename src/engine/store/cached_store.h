// The in-memory copy every store reads from, with the commit hook its backend fills in.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/key_value_store.h"

namespace kestra::engine {

// Reads never reach the backend: they come from a map loaded at start. Every Set and
// DeleteKey changes the map first and then hands the change to the backend at once (at the end
// of the outermost batch inside one). A change the backend refuses stays in the map, so it
// reads back for the rest of the run; it and every later change wait for RetryUnsaved, which
// hands them over together: the backend only ever holds what the map held at the end of some
// commit.
class CachedStore : public KeyValueStore {
  public:
    bool HasKey(std::string_view key) const final;
    int GetInt(std::string_view key, int defaultValue = 0) const final;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const final;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const final;

    void SetInt(std::string_view key, int value) final;
    void SetFloat(std::string_view key, float value) final;
    void SetString(std::string_view key, std::string_view value) final;
    void DeleteKey(std::string_view key) final;

    std::vector<Entry> Entries() const final;

    void BeginBatch() final;
    void EndBatch() final;

    int UnsavedCount() const final { return static_cast<int>(unsaved_.size()); }
    std::string SaveProblem() const final { return problem_; }
    bool RetryUnsaved() final;
    // Commits the backend refused since start (the first of each run of them is logged).
    int FailedWrites() const { return failedCommits_; }

    // Puts these entries in place of every entry, as one commit (a save restored from a copy).
    void ReplaceAll(std::vector<Entry> entries);

    // One key's new state: its entry, or none when it was deleted.
    struct Change {
        std::string key;
        std::optional<Entry> entry;
    };

  protected:
    // Keeps every change in one transaction: all or none. Returns "" when kept, else why not,
    // naming the file or storage ("cannot write \"save.db\": the disk is full").
    virtual std::string Commit(const std::vector<Change>& changes) = 0;
    // An entry read back from the backend at start: into the map, not written again.
    void Preload(Entry entry);
    // A key the backend must be given again (read back from an interrupted commit at start).
    void MarkUnsaved(std::string key) { unsaved_.insert(std::move(key)); }

  private:
    // The key's entry emptied and set to `kind`: a new kind replaces the old value entirely.
    Entry& Slot(std::string_view key, Kind kind);
    void Changed(std::string_view key);
    bool CommitUnsaved();

    std::map<std::string, Entry, std::less<>> entries_;
    // Keys changed since the last kept commit: the open batch's and any the backend refused.
    std::set<std::string, std::less<>> unsaved_;
    int batchDepth_ = 0;
    std::string problem_;
    int failedCommits_ = 0;
};

}  // namespace kestra::engine
