#pragma once
// Small helpers shared by every screen.
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace volley {

// Stored counters live near nobody's limits, but a hand-edited or very old save can be
// anywhere: game arithmetic on them stops at the int's ends instead of wrapping.
inline int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
inline int SaturatingSub(int a, int b) {
    int diff = 0;
    if (!__builtin_sub_overflow(a, b, &diff)) return diff;
    return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
// Towards zero, clamped to the int's range; NaN gives 0.
inline int TruncateToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

class Utility {
public:
    // Grouped digits with commas, no decimals: 1234567 -> "1,234,567", -1500 -> "-1,500".
    static std::string ChangeThousandsSeparator(int value);
    // "#rrggbb", "0xrrggbb" or with alpha "rrggbbaa"; channels divided by 255.
    static engine::Color HexToColor(std::string_view hex);
    // A uniformly random permutation; empties the input, as callers expect.
    template <class E> static std::vector<E> ShuffleList(std::vector<E>& input) {
        std::vector<E> result;
        result.reserve(input.size());
        while (!input.empty()) {
            int k = engine::Random::range(0, static_cast<int>(input.size()));
            result.push_back(std::move(input[static_cast<size_t>(k)]));
            input.erase(input.begin() + k);
        }
        return result;
    }
};

}  // namespace volley
