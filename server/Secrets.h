#pragma once
// Player ids and secrets from the system's random source, and the one-way form of a
// secret that is all the service keeps.
#include <optional>
#include <string>
#include <string_view>

namespace rank {

// 128 random bits as 32 lower-case hex digits; none when the system gives no randomness.
std::optional<std::string> randomToken();
bool isToken(std::string_view s);
// SHA-256 of the text, as 64 lower-case hex digits.
std::string sha256Hex(std::string_view text);

}  // namespace rank
