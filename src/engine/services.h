// Service Locator for the platform pieces the game reaches without knowing who provides them.
#pragma once

namespace kestra::engine {

class KeyValueStore;
class LocalClock;
class HostSdk;

// Set by the app (or a test) before scenes are built; the game reads them through these calls.
struct Services {
    static KeyValueStore& Store();
    static LocalClock& Clock();
    // The host SDK, or null when the game runs off device.
    static HostSdk* Host();

    static void SetStore(KeyValueStore* store);
    static void SetClock(LocalClock* clock);
    static void SetHost(HostSdk* host);
};

}  // namespace kestra::engine
