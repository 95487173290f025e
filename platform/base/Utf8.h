#pragma once
#include <string_view>

namespace engine {

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing past U+10FFFF, as JSON
// requires. Text from outside (a file, a hand edit) is checked with this before it is used.
bool isUtf8(std::string_view text);

}  // namespace engine
