#include "server/EventLog.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>

namespace rank {

std::string eventLine(std::string_view event, std::chrono::system_clock::time_point at) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char time[40];
    const size_t n = std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(time + n, sizeof time - n, ".%03dZ", static_cast<int>(ms % 1000));
    nlohmann::ordered_json line = {{"time", time}, {"event", event}};
    // What a client sent may be quoted in an event; bytes that are not UTF-8 must not stop the log.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void logEvent(std::string_view event) {
    static std::mutex lock;
    const std::string line = eventLine(event, std::chrono::system_clock::now()) + "\n";
    std::lock_guard<std::mutex> guard(lock);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace rank
