#pragma once
// Small helpers shared by every screen.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace volley {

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
