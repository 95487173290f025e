// The random source: ranges in bounds, and the same numbers from a seed in every build
// (the page's libc++ and the desktop's libstdc++ deal the same rows), kept here as
// numbers; a state named by (seed, draws) goes on as the source it was taken from.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/core/Random.h"

namespace {

TEST(Random, RangesStayInTheirBoundsAndAnEmptyOneIsItsMinimum) {
    struct Case {
        int min, max;
    } cases[] = {{0, 1}, {0, 6}, {-5, 5}, {0, 100}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}};
    engine::Random r(7);
    for (const Case& c : cases)
        for (int i = 0; i < 2000; ++i) {
            const int v = r.rangeInt(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
        }
    EXPECT_EQ(r.rangeInt(3, 3), 3);
    EXPECT_EQ(r.rangeInt(3, -4), 3);
}

TEST(Random, ASeedGivesTheSameNumbersInEveryBuild) {
    engine::Random r(1);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(r.rangeInt(0, 100));
    EXPECT_EQ(got, (std::vector<int>{13, 13, 45, 2, 35, 91, 47, 7}));
}

TEST(Random, AStateTakenAsSeedAndDrawsGoesOnAsTheSource) {
    engine::Random a(42);
    for (int i = 0; i < 100; ++i) a.rangeInt(0, 7);
    engine::Random b;
    b.restore(a.seedValue(), a.draws());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(b.rangeInt(INT_MIN, INT_MAX), a.rangeInt(INT_MIN, INT_MAX));
}

}  // namespace
