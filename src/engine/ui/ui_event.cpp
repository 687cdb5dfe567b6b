/*
 * Keeps scene-wired and code-added callbacks in two lists, ignores empty ones, and fires both from
 * a snapshot.
 */
#include "engine/ui/ui_event.h"

#include <utility>

namespace kestra::engine {

void UIEvent::AddPersistentListener(Listener fn) {
    if (fn) persistent_.push_back(std::move(fn));
}

void UIEvent::AddListener(Listener fn) {
    if (fn) runtime_.push_back(std::move(fn));
}

void UIEvent::Invoke() const {
    // Copying the callables also keeps a running one alive when it clears the list it came from.
    std::vector<Listener> calls;
    calls.reserve(persistent_.size() + runtime_.size());
    calls.insert(calls.end(), persistent_.begin(), persistent_.end());
    calls.insert(calls.end(), runtime_.begin(), runtime_.end());
    for (const Listener& fn : calls)
        fn();
}

}  // namespace kestra::engine
