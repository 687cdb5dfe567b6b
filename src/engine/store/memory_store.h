// A key-value store that lives only in memory, for tests and throwaway runs.
#pragma once

#include <string_view>

#include "engine/store/cached_store.h"

namespace kestra::engine {

class MemoryStore final : public CachedStore {
  public:
    // How many Set and DeleteKey calls reached the store (lets tests prove nothing is cached
    // above).
    int WriteCount() const { return writes_; }

  private:
    void Persist(const Entry&) override { ++writes_; }
    void Forget(std::string_view) override { ++writes_; }

    int writes_ = 0;
};

}  // namespace kestra::engine
