#pragma once
// The one random source. Seeded from the command line so that a seeded run replays.
// Conventions: the int range excludes its maximum, the float range includes it.
#include <cstdint>
#include <random>

#include "platform/core/Math.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }

    int rangeInt(int minInclusive, int maxExclusive);   // min when the range is empty
    float rangeFloat(float minInclusive, float maxInclusive);
    float value();                                      // 0..1 inclusive
    Vec2 insideUnitCircle();
    Vec3 insideUnitSphere();
    std::mt19937_64& generator() { return gen_; }

    // The running engine's source.
    static int range(int minInclusive, int maxExclusive);
    static float range(float minInclusive, float maxInclusive);
    static Random& global();

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
