/*
 * Draws pseudo-random numbers from two generators with separate states, one for the game and one
 * for the looks. Each draw advances the generator it uses, so results depend on the number and
 * order of earlier calls. Until Random::Seed is called, both run from a fixed built-in seed. The
 * public methods pick a generator and turn its 64-bit output into integers, floats or points.
 */
#include "engine/random.h"

#include <cmath>

namespace kestra::engine {
namespace {

// xoshiro256** seeded through splitmix64: small, fast, and the same on every platform.
struct Generator {
    uint64_t s[4];
    // Stretches one seed over four words that can't all be zero; from an all-zero state Next would
    // return 0 forever.
    void Seed(uint64_t seed) {
        for (uint64_t& word : s) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        const uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

// The looks' source starts apart from the game's for the same seed.
constexpr uint64_t kLooksSalt = 0x6C6F6F6B73ull;

Generator& Gen() {
    static Generator g = [] {
        Generator x{};
        x.Seed(20261222);
        return x;
    }();
    return g;
}

Generator& LooksGen() {
    static Generator g = [] {
        Generator x{};
        x.Seed(20261222 ^ kLooksSalt);
        return x;
    }();
    return g;
}

// Uniform double in [0, 1) from the top 53 bits.
double Unit(Generator& g) {
    return static_cast<double>(g.Next() >> 11) * (1.0 / 9007199254740992.0);
}
double Unit() {
    return Unit(Gen());
}

// Both ends reachable: a [0,1] value scaled.
float RangeOf(Generator& g, float min, float max) {
    // The top 24 bits give 0 to 16777215; dividing by 16777215 rather than 2^24 lets u reach
    // exactly 1.
    const double u = static_cast<double>(g.Next() >> 40) / static_cast<double>((1ull << 24) - 1);
    return static_cast<float>(min + (max - min) * u);
}

// Throws away points of the cube that miss the ball, which keeps the spread even. Each try takes
// three draws, so how far the generator moves varies from call to call.
Vector3 InsideUnitSphere(Generator& g) {
    while (true) {
        const Vector3 p(Unit(g) * 2 - 1, Unit(g) * 2 - 1, Unit(g) * 2 - 1);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace

void Random::Seed(uint64_t seed) {
    Gen().Seed(seed);
    LooksGen().Seed(seed ^ kLooksSalt);
}
uint64_t Random::NextBits() {
    return Gen().Next();
}

// Range(3, 7) has span 4, so remainders 0 to 3 give 3 to 6. An empty range returns without drawing
// and leaves the sequence where it was.
int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return minInclusive + static_cast<int>(Gen().Next() % span);
}

float Random::Range(float min, float max) {
    return RangeOf(Gen(), min, max);
}

float Random::LooksRange(float min, float max) {
    return RangeOf(LooksGen(), min, max);
}

Vector3 Random::LooksInsideUnitSphere() {
    return InsideUnitSphere(LooksGen());
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

Vector3 Random::insideUnitSphere() {
    return InsideUnitSphere(Gen());
}

Vector2 Random::insideUnitCircle() {
    while (true) {
        const Vector2 p(Unit() * 2 - 1, Unit() * 2 - 1);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace kestra::engine
