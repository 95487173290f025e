// The service's log lines: one JSON object each, with the time in UTC to the millisecond.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/EventLog.h"

namespace {

TEST(EventLog, ALineIsJsonWithItsUtcTimeAndKeepsBadBytesReadable) {
    using namespace std::chrono;
    const system_clock::time_point at = system_clock::time_point(seconds(1798329600)) + milliseconds(7);
    const std::string line = rank::eventLine("Redis is \"back\"\n", at);
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one event, one line";
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j.at("time"), "2026-12-27T00:00:00.007Z");
    EXPECT_EQ(j.at("event"), "Redis is \"back\"\n");
    const auto bad = nlohmann::json::parse(rank::eventLine("name \xff\xfe", at));
    EXPECT_EQ(bad.at("event"), "name \xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
