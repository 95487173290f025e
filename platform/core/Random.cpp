#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace engine {

int Random::rangeInt(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gen_);
}

float Random::rangeFloat(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // 24 random bits give every float step in 0..1, both ends included.
    float t = static_cast<float>(gen_() >> 40) / static_cast<float>((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::value() { return rangeFloat(0.0f, 1.0f); }

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 v{rangeFloat(-1, 1), rangeFloat(-1, 1)};
        if (v.sqrLength() <= 1.0f) return v;
    }
}

Vec3 Random::insideUnitSphere() {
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
