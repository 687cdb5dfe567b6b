// The save in the browser: a key-value store kept in the page's localStorage.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/store/cached_store.h"

namespace kestra::engine::web {

// Every key lives in localStorage as "kestra:<key>", its value as text that starts with its
// kind: "i:42", "f:0.5", "s:some text". Reads come from a copy loaded once at start; every Set
// and DeleteKey writes through at once, so a closed tab loses nothing already set. A batch of
// changes is first written whole under kBatchKey, then applied key by key, then the record is
// removed; a start that finds the record applies it again, so a deed is never kept in half. A
// write the browser refuses (quota, private mode) is kept in memory and tried again (the game
// tells the player); the game never sees an error in the middle of a frame.
class LocalStorageStore final : public CachedStore {
  public:
    static constexpr std::string_view kPrefix = "kestra:";
    // The batch being kept, as a JSON object of key -> stored text or null (deleted); outside
    // the prefix, so it is never read as a value.
    static constexpr std::string_view kBatchKey = "kestra~batch";

    // Loads every "kestra:" entry of the page's localStorage. A value that does not read back
    // (unknown kind, broken number) is left out with one log line, so it reads as the default.
    LocalStorageStore();

    // Whether the page has a localStorage at all (false: this run keeps its values in memory).
    bool persistent() const { return persistent_; }

    // The text one entry is stored as, and back; nullopt for a text that is no valid value.
    static std::string EncodeValue(const Entry& entry);
    static std::optional<Entry> DecodeValue(std::string key, std::string_view text);

  private:
    std::string Commit(const std::vector<Change>& changes) override;

    bool persistent_ = false;
};

}  // namespace kestra::engine::web
