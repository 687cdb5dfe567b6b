/*
 * Holds four plain pointers that the setters overwrite and the getters read. The getters differ
 * when nothing was set: the store aborts the process, the clock falls back to a system one, and
 * host and rescue come back null.
 */
#include "engine/services.h"

#include <cstdio>
#include <cstdlib>

#include "engine/local_clock.h"
#include "engine/store/key_value_store.h"

namespace kestra::engine {
namespace {

// Borrowed, never deleted here: whoever sets one keeps it alive until it is replaced or set to
// null.
KeyValueStore* g_store = nullptr;
LocalClock* g_clock = nullptr;
HostSdk* g_host = nullptr;
SaveRescue* g_rescue = nullptr;

[[noreturn]] void Missing(const char* what) {
    // A missing service is a wiring fault of the app or a test, never a player's situation.
    std::fprintf(stderr, "kestra: no %s was set before the game asked for it\n", what);
    std::abort();
}

}  // namespace

KeyValueStore& Services::Store() {
    if (g_store == nullptr) Missing("key-value store");
    return *g_store;
}

LocalClock& Services::Clock() {
    if (g_clock == nullptr) {
        static SystemClock systemClock;
        return systemClock;
    }
    return *g_clock;
}

HostSdk* Services::Host() {
    return g_host;
}
SaveRescue* Services::Rescue() {
    return g_rescue;
}
void Services::SetStore(KeyValueStore* store) {
    g_store = store;
}
void Services::SetClock(LocalClock* clock) {
    g_clock = clock;
}
void Services::SetHost(HostSdk* host) {
    g_host = host;
}
void Services::SetRescue(SaveRescue* rescue) {
    g_rescue = rescue;
}

}  // namespace kestra::engine
