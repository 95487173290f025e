#pragma once
// Whole text files, read in one go (the ranking sample, scripts).
#include <string>
#include <string_view>

#include "platform/io/Result.h"

namespace engine {

// Fails with a message naming the path: missing, a directory, or unreadable.
Result<std::string> readTextFile(std::string_view path);

}  // namespace engine
