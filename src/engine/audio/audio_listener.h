// The global volume every source is heard through (per runtime, so tests do not leak it).
#pragma once

namespace kestra::engine {

struct AudioListener {
    static float volume();
    // Clamped to 0..1.
    static void SetVolume(float volume);
};

}  // namespace kestra::engine
