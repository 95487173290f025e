#pragma once
// The service's log: one JSON object a line, {"time": UTC to the millisecond, "event":
// what happened}, so a collector can read it and lines from several threads never run
// into each other.
#include <chrono>
#include <string>
#include <string_view>

namespace rank {

std::string eventLine(std::string_view event, std::chrono::system_clock::time_point at);
// Writes one line to standard error whole, under a lock shared by all threads.
void logEvent(std::string_view event);

}  // namespace rank
