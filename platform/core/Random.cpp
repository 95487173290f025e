#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace engine {

// Our own mapping, not std::uniform_int_distribution: the standard leaves its algorithm
// to each library, and the page (libc++) must deal the rows the desktop and the ranking
// service (libstdc++) deal. This is the mapping libstdc++ uses for a 64-bit source, so
// seeded games stay as they were: the draw times the span in 128 bits, its high half
// the value, drawn again while the low half falls in the few values that would favour
// some results. Each draw counts, so (seed, draws) still names the state.
int Random::rangeInt(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    __extension__ using Wide = unsigned __int128;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    Wide product = static_cast<Wide>(gen_()) * span;
    uint64_t low = static_cast<uint64_t>(product);
    if (low < span) {
        const uint64_t threshold = (0 - span) % span;
        while (low < threshold) {
            product = static_cast<Wide>(gen_()) * span;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(product >> 64));
}

float Random::rangeFloat(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // 24 random bits give every float step in 0..1, both ends included.
    float t = static_cast<float>(gen_() >> 40) / static_cast<float>((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::value() { return rangeFloat(0.0f, 1.0f); }

Vec2 Random::insideUnitCircle() {
    // Picks points in the enclosing square until one lands in the circle, which keeps the spread
    // even. About 79% of tries succeed, so the number of draws varies.
    for (;;) {
        Vec2 v{rangeFloat(-1, 1), rangeFloat(-1, 1)};
        if (v.sqrLength() <= 1.0f) return v;
    }
}

Vec3 Random::insideUnitSphere() {
    // The same rejection in a cube, where about 52% of tries succeed.
    for (;;) {
        Vec3 v{rangeFloat(-1, 1), rangeFloat(-1, 1), rangeFloat(-1, 1)};
        if (v.x * v.x + v.y * v.y + v.z * v.z <= 1.0f) return v;
    }
}

Random& Random::global() { return Engine::current().random(); }
Random& Random::effects() { return Engine::current().effectsRandom(); }
int Random::range(int minInclusive, int maxExclusive) { return global().rangeInt(minInclusive, maxExclusive); }
float Random::range(float minInclusive, float maxInclusive) { return global().rangeFloat(minInclusive, maxInclusive); }

}  // namespace engine
