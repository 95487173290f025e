/*
 * Checks three helpers that format a number, read a colour and shuffle a list. The first two
 * compare tables of input and expected output; the shuffle needs a live Engine, so its test builds
 * one first.
 */
#include <gtest/gtest.h>

#include "app/Utility.h"
#include "platform/core/Engine.h"

using volley::Utility;

TEST(Utility, ThousandsSeparatorGroupsDigits) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int; its sign
    // cannot be flipped within int either.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},          {999, "999"},       {1000, "1,000"},          {1234567, "1,234,567"},
        {-1500, "-1,500"}, {-999, "-999"},     {100000, "100,000"},      {2147483647, "2,147,483,647"},
        {-2147483647 - 1, "-2,147,483,648"},
    };
    for (auto [v, text] : cases) EXPECT_EQ(Utility::ChangeThousandsSeparator(v), text) << v;
}

TEST(Utility, HexToColorReadsSixOrEightDigits) {
    struct Case {
        const char* hex;
        engine::Color c;
    };
    const Case cases[] = {
        {"#ff8000", {1, 128 / 255.0f, 0, 1}},
        {"0xFF800040", {1, 128 / 255.0f, 0, 64 / 255.0f}},
        {"00ff00", {0, 1, 0, 1}},
        {"#0x#336699", {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}},
    };
    for (const Case& c : cases) {
        engine::Color got = Utility::HexToColor(c.hex);
        EXPECT_FLOAT_EQ(got.r, c.c.r) << c.hex;
        EXPECT_FLOAT_EQ(got.g, c.c.g) << c.hex;
        EXPECT_FLOAT_EQ(got.b, c.c.b) << c.hex;
        EXPECT_FLOAT_EQ(got.a, c.c.a) << c.hex;
    }
}

TEST(Utility, ShuffleListIsAPermutationAndEmptiesTheInput) {
    engine::Engine e(7);
    std::vector<int> one{5};
    EXPECT_EQ(Utility::ShuffleList(one), std::vector<int>{5});
    EXPECT_TRUE(one.empty());
    std::vector<int> none;
    EXPECT_TRUE(Utility::ShuffleList(none).empty());

    // Every position sees every value about equally often.
    int counts[4][4] = {};
    for (int round = 0; round < 4000; ++round) {
        std::vector<int> v{0, 1, 2, 3};
        auto s = Utility::ShuffleList(v);
        for (int i = 0; i < 4; ++i) ++counts[i][s[static_cast<size_t>(i)]];
    }
    // 4000 rounds over four values give 1000 per cell. The standard deviation is about 27, so a
    // margin of 150 leaves an even shuffle ample room.
    for (auto& row : counts)
        for (int c : row) EXPECT_NEAR(c, 1000, 150);
}
