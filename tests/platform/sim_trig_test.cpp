// The simulation's sine and cosine: libm's to within a unit in the last place, in every
// quarter and at its edges, from arithmetic alone.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/SimTrig.h"

namespace {

// How many floats lie between a and b.
long ulpsApart(float a, float b) {
    if (a == b) return 0;
    return std::lround(std::fabs(static_cast<double>(a) - static_cast<double>(b)) /
                       static_cast<double>(std::nextafter(std::fabs(b), INFINITY) - std::fabs(b)));
}

TEST(SimTrig, MatchesTheTrueValuesToAUnitInTheLastPlace) {
    long worst = 0;
    for (float deg = -720; deg <= 720; deg += 0.0625f) {
        const engine::SinCos t = engine::simSinCosDeg(deg);
        const long double rad = static_cast<long double>(deg) * 3.14159265358979323846264338327950288L / 180;
        const float s = static_cast<float>(std::sin(rad)), c = static_cast<float>(std::cos(rad));
        // Near a zero the float's own step is tiny: there it is a matter of absolute error.
        if (std::fabs(s) > 1e-6f) worst = std::max(worst, ulpsApart(t.sin, s));
        if (std::fabs(c) > 1e-6f) worst = std::max(worst, ulpsApart(t.cos, c));
        EXPECT_NEAR(t.sin, s, 1e-7f) << deg;
        EXPECT_NEAR(t.cos, c, 1e-7f) << deg;
    }
    EXPECT_LE(worst, 1);
}

TEST(SimTrig, QuarterTurnsAreExactAndNonFiniteAnglesAreNaN) {
    struct Case {
        float deg, sin, cos;
    };
    const Case cases[] = {{0, 0, 1}, {90, 1, 0}, {-90, -1, 0}, {180, 0, -1}, {270, -1, 0}, {-360, 0, 1}, {450, 1, 0}};
    for (const Case& c : cases) {
        const engine::SinCos t = engine::simSinCosDeg(c.deg);
        EXPECT_EQ(t.sin, c.sin) << c.deg;
        EXPECT_EQ(t.cos, c.cos) << c.deg;
    }
    EXPECT_TRUE(std::isnan(engine::simSinCosDeg(INFINITY).sin));
    EXPECT_TRUE(std::isnan(engine::simSinCosDeg(NAN).cos));
    const engine::Vec2 up = engine::simRotateDeg({0, 1}, 30);
    EXPECT_NEAR(up.x, -0.5f, 1e-7f);
    EXPECT_NEAR(up.y, std::sqrt(3.0f) / 2, 1e-7f);
}

}  // namespace
