// A key-value store that lives only in memory, for tests and throwaway runs.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/cached_store.h"

namespace kestra::engine {

// Besides the values the game reads, it keeps what a backend would hold on disk: only the
// changes of commits that ended. Tests read that to see what a process killed at any moment
// would leave behind, and can make it refuse commits as a full disk does.
class MemoryStore final : public CachedStore {
  public:
    // How many changes reached the backend (lets tests prove nothing is cached above).
    int WriteCount() const { return writes_; }
    // How many commits the backend kept.
    int CommitCount() const { return commits_; }
    // The save as a process killed now would leave it.
    const std::map<std::string, Entry, std::less<>>& Kept() const { return kept_; }
    // From now on every commit is refused with this reason ("" keeps them again).
    void RefuseCommits(std::string why) { refusal_ = std::move(why); }

  private:
    std::string Commit(const std::vector<Change>& changes) override {
        if (!refusal_.empty()) return refusal_;
        for (const Change& change : changes) {
            ++writes_;
            if (change.entry) {
                kept_[change.key] = *change.entry;
            } else {
                kept_.erase(change.key);
            }
        }
        ++commits_;
        return {};
    }

    std::map<std::string, Entry, std::less<>> kept_;
    std::string refusal_;
    int writes_ = 0;
    int commits_ = 0;
};

}  // namespace kestra::engine
