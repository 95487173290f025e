/*
 * Does the calendar work for a board that changes at midnight UTC. A Day is a count of days from
 * 1970-01-01; the functions turn it into a date, an ISO week, a seed or a streak step. They hold
 * no state and take the time or day as an argument, so equal input gives equal results.
 */
#include "play/DailyBoard.h"

#include <cstdio>

namespace volley::daily {
namespace {

using namespace std::chrono;

constexpr int64_t kSecondsADay = 86'400;

// Floor division: a moment before 1970 belongs to the day that began before it.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

year_month_day calendar(Day day) { return year_month_day{sys_days{days{day}}}; }

}  // namespace

// Second 86,399 is still day 0, 86,400 starts day 1, and -1 falls on day -1.
Day utcDay(system_clock::time_point t) {
    return floorDiv(duration_cast<seconds>(t.time_since_epoch()).count(), kSecondsADay);
}

std::string dateText(Day day) {
    const year_month_day d = calendar(day);
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return out;
}

// Accepts exactly the form 2024-03-09. The length is checked first, which keeps the fixed
// positions read below within the text, and signs or spaces fail as non-digits.
std::optional<Day> parseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto digits = [&](size_t from, size_t count) -> std::optional<int> {
        int n = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    const auto y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    if (!y || !m || !d) return std::nullopt;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, std::chrono::day{static_cast<unsigned>(*d)}};
    // Digits alone can still name a day that does not exist, such as 2023-02-29.
    if (!date.ok()) return std::nullopt;
    return sys_days{date}.time_since_epoch().count();
}

std::string isoWeek(Day day) {
    const unsigned weekday = year_month_weekday{sys_days{days{day}}}.weekday().iso_encoding();  // Monday 1
    // An ISO week belongs to the year that holds its Thursday. Friday 2021-01-01 has weekday 5, so
    // its Thursday is 2020-12-31, 365 days after 1 January 2020: 365 / 7 + 1 = 53 gives 2020-W53.
    const Day thursday = day - static_cast<Day>(weekday) + 4;
    const year y = calendar(thursday).year();
    const Day firstOfYear = sys_days{y / January / 1}.time_since_epoch().count();
    const int week = static_cast<int>((thursday - firstOfYear) / 7 + 1);
    char out[16];
    std::snprintf(out, sizeof out, "%04d-W%02d", static_cast<int>(y), week);
    return out;
}

// Ranges from 1 to 86,400: exactly at midnight a full day remains, never 0.
int64_t secondsToNextBoard(system_clock::time_point t) {
    const int64_t now = duration_cast<seconds>(t.time_since_epoch()).count();
    return (utcDay(t) + 1) * kSecondsADay - now;
}

// Changing a constant or a shift changes the seed of every date. Each step can be undone, so
// different days never share a seed, and negative days simply wrap as unsigned values.
uint64_t boardSeed(Day day) {
    // splitmix64's finaliser over the day and a constant of this game's own.
    uint64_t z = static_cast<uint64_t>(day) + 0x566f6c6c65794461ull;  // "VolleyDa"
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// With 4 days played up to day 100, day 101 gives 5, day 103 starts again at 1, and day 100 or 99
// changes nothing.
Streak played(Streak s, Day today) {
    if (s.count <= 0) return {today, 1};
    if (today <= s.lastPlayed) return s;  // the same day again, or a clock set back
    if (today == s.lastPlayed + 1) return {today, s.count + 1};
    return {today, 1};
}

int shownStreak(Streak s, Day today) {
    if (s.count <= 0) return 0;
    // The streak still shows on the day after the last game, as playing then would extend it; one
    // day later it shows 0.
    return today <= s.lastPlayed + 1 ? s.count : 0;
}

}  // namespace volley::daily
