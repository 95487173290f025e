#pragma once
// Opening an address in the desktop's browser through xdg-open, in a process of its
// own. SDL's own opener reports success even when xdg-open is missing or finds no
// browser; this one tells both.
#include <atomic>
#include <memory>
#include <string>

namespace engine {

// False when xdg-open cannot be started. When it starts but then fails (no browser,
// no handler for the address), `refused` is counted up from a thread of its own.
bool openInDesktop(const std::string& address, std::shared_ptr<std::atomic<int>> refused);

}  // namespace engine
