#pragma once
// Whole text files, read or written in one go (the ranking sample, scripts, the files
// beside the player data). Only regular files: a FIFO or a device is refused on the
// opened descriptor, and opening one never blocks.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/io/Result.h"

namespace engine {

// Files a person may edit beside the player data (settings, a window's place): a few
// lines each, so anything near this is not one of ours.
inline constexpr size_t kSideFileMaxBytes = 64u << 10;

// Reads a regular file of at most `maxBytes`. Fails with a message naming the path:
// missing, a directory, not a regular file, larger than `maxBytes`, or unreadable.
Result<std::string> readTextFile(std::string_view path, size_t maxBytes);

// Makes the file or replaces its text; false with a message naming the path when it is
// not a regular file or the write fails.
bool writeTextFile(std::string_view path, std::string_view text, std::string& error);

}  // namespace engine
