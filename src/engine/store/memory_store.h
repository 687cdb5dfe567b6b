// A key-value store that lives only in memory, for tests and throwaway runs.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/store/key_value_store.h"

namespace kestra::engine {

class MemoryStore final : public KeyValueStore {
  public:
    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;

    std::vector<Entry> Entries() const override;

    // How many Set and DeleteKey calls reached the store (lets tests prove nothing is cached
    // above).
    int WriteCount() const { return writes_; }

  private:
    Entry& Slot(std::string_view key, Kind kind);

    std::map<std::string, Entry, std::less<>> entries_;
    int writes_ = 0;
};

}  // namespace kestra::engine
