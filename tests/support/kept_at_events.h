// What a process killed at a given moment would leave in the save, watched at every post of
// chosen events: a deed's writes must reach the save all at once or not at all.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_id.h"
#include "engine/store/memory_store.h"

namespace kestra::testing {

class KeptAtEvents {
  public:
    // Takes Now() as the state before the deed, then records it at each post of these events
    // until destroyed.
    KeptAtEvents(const engine::MemoryStore& store, std::vector<std::string> keys,
                 std::vector<EventID> events);
    ~KeptAtEvents();
    KeptAtEvents(const KeptAtEvents&) = delete;
    KeptAtEvents& operator=(const KeptAtEvents&) = delete;

    // The watched keys as the store's backend holds them now: "Gold=400 TotalProduct8=6".
    std::string Now() const;
    // Now() at each post seen, in order.
    const std::vector<std::string>& seen() const { return seen_; }
    // After the deed: it changed the save, and at every post seen the save held it either not
    // at all or whole.
    ::testing::AssertionResult Whole() const;

  private:
    const engine::MemoryStore& store_;
    std::vector<std::string> keys_;
    std::vector<EventID> events_;
    std::string before_;
    std::vector<std::string> seen_;
};

}  // namespace kestra::testing
