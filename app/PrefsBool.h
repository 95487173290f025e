#pragma once
// Bools in the player store as the ints 1 and 0; only 1 reads as true.
#include <string_view>

namespace volley {

class PrefsBool {
public:
    static void SetBool(std::string_view key, bool state);
    static bool GetBool(std::string_view key);
};

}  // namespace volley
