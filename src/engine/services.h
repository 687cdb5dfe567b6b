// Service Locator for the platform pieces the game reaches without knowing who provides them.
#pragma once

namespace kestra::engine {

class KeyValueStore;
class LocalClock;
class HostSdk;
class SaveRescue;

// Set by the app (or a test) before scenes are built; the game reads them through these calls.
struct Services {
    static KeyValueStore& Store();
    static LocalClock& Clock();
    // The host SDK, or null when the game runs off device.
    static HostSdk* Host();
    // The damaged save set aside at start and its rescue, or null when the save opened well.
    static SaveRescue* Rescue();

    static void SetStore(KeyValueStore* store);
    static void SetClock(LocalClock* clock);
    static void SetHost(HostSdk* host);
    static void SetRescue(SaveRescue* rescue);
};

}  // namespace kestra::engine
