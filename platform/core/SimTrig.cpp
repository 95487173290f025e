#include "platform/core/SimTrig.h"

#include <cmath>
#include <limits>

namespace engine {

SinCos simSinCosDeg(float degrees) {
    if (!std::isfinite(degrees)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan};
    }
    // To the nearest quarter turn, exactly: a float's degrees less a multiple of 90 lose
    // nothing in double.
    const double d = degrees;
    const double quarter = std::floor(d / 90.0 + 0.5);
    const double x = (d - quarter * 90.0) * (3.14159265358979323846 / 180.0);  // |x| <= pi/4
    const double x2 = x * x;
    // Taylor series to x^15 and x^16: the first term left out is below 5e-17 there.
    const double s =
        x * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880 +
            x2 * (-1.0 / 39916800 + x2 * (1.0 / 6227020800.0 + x2 * (-1.0 / 1307674368000.0))))))));
    const double c =
        1 + x2 * (-1.0 / 2 + x2 * (1.0 / 24 + x2 * (-1.0 / 720 + x2 * (1.0 / 40320 + x2 * (-1.0 / 3628800 +
            x2 * (1.0 / 479001600 + x2 * (-1.0 / 87178291200.0 + x2 * (1.0 / 20922789888000.0))))))));
    switch (static_cast<int>(std::fmod(quarter, 4.0) + 4) % 4) {
    case 0: return {static_cast<float>(s), static_cast<float>(c)};
    case 1: return {static_cast<float>(c), static_cast<float>(-s)};
    case 2: return {static_cast<float>(-s), static_cast<float>(-c)};
    default: return {static_cast<float>(-c), static_cast<float>(s)};
    }
}

Vec2 simRotateDeg(Vec2 v, float degrees) {
    const SinCos t = simSinCosDeg(degrees);
    return {v.x * t.cos - v.y * t.sin, v.x * t.sin + v.y * t.cos};
}

}  // namespace engine
