/*
 * Takes text snapshots of chosen save keys at each post of chosen events, to show whether a change
 * was ever half written. The constructor takes the first snapshot and registers the listeners,
 * each post adds another, and Whole compares them all with the state at the time it is called.
 */
#include "support/kept_at_events.h"

#include <cstdio>
#include <utility>

#include "core/event_dispatcher.h"

namespace kestra::testing {

// The first snapshot reads the store and the keys, so before_ must stay declared after both in the
// class.
KeptAtEvents::KeptAtEvents(const engine::MemoryStore& store, std::vector<std::string> keys,
                           std::vector<EventID> events)
    : store_(store), keys_(std::move(keys)), events_(std::move(events)), before_(Now()) {
    for (EventID id : events_) {
        Observer::EventDispatcher::Instance().RegisterListener(
            id, Observer::Callback::Keyed(this, static_cast<int>(id),
                                          [this](const std::any&) { seen_.push_back(Now()); }));
    }
}

KeptAtEvents::~KeptAtEvents() {
    if (!Observer::EventDispatcher::HasInstance()) return;
    for (EventID id : events_) {
        // The listener is matched by its owner and number, so the same pair with an empty function
        // is enough to remove it.
        Observer::EventDispatcher::Instance().RemoveListener(
            id, Observer::Callback::Keyed(this, static_cast<int>(id), nullptr));
    }
}

std::string KeptAtEvents::Now() const {
    std::string text;
    for (const std::string& key : keys_) {
        text += (text.empty() ? "" : " ") + key + "=";
        const auto it = store_.Kept().find(key);
        if (it == store_.Kept().end()) {
            // A missing key gets its own mark, so it differs from a stored 0 or an empty string.
            text += "(none)";
            continue;
        }
        const engine::KeyValueStore::Entry& e = it->second;
        char buf[40];
        switch (e.kind) {
            case engine::KeyValueStore::Kind::Int:
                text += std::to_string(e.intValue);
                break;
            case engine::KeyValueStore::Kind::Float:
                // Nine significant digits are enough to tell any two different floats apart.
                std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(e.floatValue));
                text += buf;
                break;
            case engine::KeyValueStore::Kind::String:
                text += e.stringValue;
                break;
        }
    }
    return text;
}

::testing::AssertionResult KeptAtEvents::Whole() const {
    const std::string after = Now();
    if (after == before_) return ::testing::AssertionFailure() << "the save did not change";
    if (seen_.empty()) return ::testing::AssertionFailure() << "no event was posted";
    for (const std::string& moment : seen_) {
        // If gold goes from 400 to 350 while a product goes from 6 to 7, a snapshot with 350 and 6
        // matches neither end and fails.
        if (moment != before_ && moment != after) {
            return ::testing::AssertionFailure()
                   << "a kill here leaves " << moment << "\n  before: " << before_
                   << "\n  after:  " << after;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kestra::testing
