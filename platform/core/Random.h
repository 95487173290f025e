#pragma once
// The game's random source (and the engine keeps a second for effects). Seeded from the
// command line so that a seeded run replays.
// Conventions: the int range excludes its maximum, the float range includes it.
#include <cstdint>
#include <random>

#include "platform/core/Math.h"

namespace engine {

class Random {
public:
    // The generator counts its draws, so that (seed, draws) names its state in 16 bytes:
    // a recorded game starts from there again.
    struct Counted {
        using result_type = std::mt19937_64::result_type;
        static constexpr result_type min() { return std::mt19937_64::min(); }
        static constexpr result_type max() { return std::mt19937_64::max(); }
        result_type operator()() {
            ++draws;
            return gen();
        }
        std::mt19937_64 gen;
        uint64_t draws = 0;
    };

    explicit Random(uint64_t seed = 1) { this->seed(seed); }
    void seed(uint64_t s) {
        seed_ = s;
        gen_.gen.seed(s);
        gen_.draws = 0;
    }
    uint64_t seedValue() const { return seed_; }
    uint64_t draws() const { return gen_.draws; }
    // The state after `draws` draws from `seed`.
    void restore(uint64_t seed, uint64_t draws) {
        this->seed(seed);
        gen_.gen.discard(draws);
        gen_.draws = draws;
    }

    int rangeInt(int minInclusive, int maxExclusive);   // min when the range is empty
    float rangeFloat(float minInclusive, float maxInclusive);
    float value();                                      // 0..1 inclusive
    Vec2 insideUnitCircle();
    Vec3 insideUnitSphere();
    Counted& generator() { return gen_; }

    // The running engine's source.
    static int range(int minInclusive, int maxExclusive);
    static float range(float minInclusive, float maxInclusive);
    static Random& global();
    // The running engine's source for effects, which never changes the game.
    static Random& effects();

private:
    Counted gen_;
    uint64_t seed_ = 1;
};

}  // namespace engine
