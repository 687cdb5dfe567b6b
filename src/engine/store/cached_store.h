// The in-memory copy every store reads from, with the write-through hooks its backend fills in.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/key_value_store.h"

namespace kestra::engine {

// Reads never reach the backend: they come from a map loaded at start. Every Set and
// DeleteKey changes the map first and then hands the change to the backend at once, so a
// backend that fails keeps the value readable for the rest of the run.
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

  protected:
    // Keeps one entry that has just changed in the map.
    virtual void Persist(const Entry& entry) = 0;
    // Drops a key that has just left the map (it may never have been there).
    virtual void Forget(std::string_view key) = 0;
    // An entry read back from the backend at start: into the map, not written again.
    void Preload(Entry entry);

  private:
    // The key's entry emptied and set to `kind`: a new kind replaces the old value entirely.
    Entry& Slot(std::string_view key, Kind kind);

    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace kestra::engine
