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

    // A second source for what only looks random (a badge's next hop, the swings of a shake):
    // drawing from it never moves the game's own numbers, so a seeded run plays the same with
    // or without its decoration. Seed sets it too.
    static float LooksRange(float min, float max);
    static Vector3 LooksInsideUnitSphere();
};

}  // namespace kestra::engine
