#pragma once
// Today's board: one seed for each UTC day, the same on the desktop, the page and the
// ranking service, and the calendar around it (the day's date, its ISO week, the time
// to the next board, the streak of days played in a row). Integer arithmetic only, so
// every build deals the same board.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace volley::daily {

// Days since 1970-01-01 (UTC); negative before it.
using Day = int64_t;

Day utcDay(std::chrono::system_clock::time_point t);
// "2027-01-03"; and back, strictly: four-digit year, two-digit month and day, a real date.
std::string dateText(Day day);
std::optional<Day> parseDate(std::string_view text);
// The ISO week the day is in, "2026-W53": weeks begin on Monday, and a week belongs to
// the year its Thursday is in.
std::string isoWeek(Day day);
// Seconds from `t` until the next day's board (the next UTC midnight), 1 to 86,400.
int64_t secondsToNextBoard(std::chrono::system_clock::time_point t);

// The random source's seed for the day's board: neighbouring days get unrelated seeds.
uint64_t boardSeed(Day day);

// Days played in a row. A missed day resets it; a clock set back never adds a day.
struct Streak {
    Day lastPlayed = 0;  // meaningful only when count > 0
    int count = 0;
};
// After a game of `today`'s board.
Streak played(Streak s, Day today);
// What the home shows on `today`: the streak, or 0 once a day has been missed.
int shownStreak(Streak s, Day today);

}  // namespace volley::daily
