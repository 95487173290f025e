/*
 * Formats integers for display and turns hexadecimal colour text into a colour. Both work on local
 * copies and keep no state.
 */
#include "app/Utility.h"

#include <cstdlib>

namespace volley {

std::string Utility::ChangeThousandsSeparator(int value) {
    // Work on the magnitude as 64-bit so that INT_MIN has a positive twin.
    long long v = value;
    bool negative = v < 0;
    unsigned long long m = static_cast<unsigned long long>(negative ? -v : v);
    std::string digits = std::to_string(m);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out += '-';
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one before
        // the 2 (six left) and one before the 5 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

engine::Color Utility::HexToColor(std::string_view hex) {
    std::string s(hex);
    for (size_t p; (p = s.find("0x")) != std::string::npos;) s.erase(p, 2);
    for (size_t p; (p = s.find('#')) != std::string::npos;) s.erase(p, 1);
    auto channel = [&](size_t at) -> float {
        if (at + 2 > s.size()) return 0;
        char buf[3] = {s[at], s[at + 1], 0};
        char* end = nullptr;
        long v = std::strtol(buf, &end, 16);
        if (end != buf + 2) v = 0;  // not hexadecimal: read as nothing rather than garbage
        return static_cast<float>(v) / 255.0f;
    };
    // Alpha counts only when exactly eight characters remain; otherwise the colour is opaque.
    // Missing channels read as 0, so "ff80" gives red 1, green 128/255 and blue 0.
    float a = s.size() == 8 ? channel(6) : 1.0f;
    return {channel(0), channel(2), channel(4), a};
}

}  // namespace volley
