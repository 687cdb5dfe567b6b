// The one seeded random source of the game; tests and the runner fix its seed.
#pragma once

#include <cstdint>

#include "engine/math.h"

namespace kestra::engine {

// Same numbers on every platform for a seed (our own conversions, not the library's
// distributions, whose results differ between standard libraries).
class Random {
  public:
    static void Seed(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends included.
    static float Range(float min, float max);
    // Float in [0, 1].
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static uint64_t NextBits();
};

}  // namespace kestra::engine
