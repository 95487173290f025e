#pragma once
// Pattern replacement on std::regex (ECMAScript grammar; $1.. in the replacement).
#include <string>
#include <string_view>

namespace engine {

// Replaces every match. An invalid pattern logs an error and answers the input as
// it was. Compiled patterns are kept by pattern text: the game filters every
// keystroke of a name field with the same one.
std::string regexReplace(std::string_view input, std::string_view pattern, std::string_view replacement);

}  // namespace engine
