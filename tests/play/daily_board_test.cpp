// Today's board: the UTC day and its date and ISO week, the time to the next board,
// the day's seed (the same in every build, so kept here as a number), and the streak.
#include <gtest/gtest.h>

#include "play/DailyBoard.h"

using namespace volley::daily;
using std::chrono::seconds;
using std::chrono::system_clock;

namespace {

// The clock's epoch is 1970-01-01 UTC, so negative seconds give moments before it.
system_clock::time_point at(int64_t unixSeconds) { return system_clock::time_point(seconds(unixSeconds)); }

// Days count from 1970-01-01 as 0 and go negative before it. An ISO week runs from Monday and
// belongs to the year of its Thursday: Sunday 2027-01-03 is still in 2026-W53, and the Monday
// after it opens 2027-W01.
TEST(DailyBoard, EachDayHasItsDateAndIsoWeekAcrossYearEnds) {
    struct Case {
        const char* date;
        Day day;
        const char* week;
    } cases[] = {
        {"1970-01-01", 0, "1970-W01"},      {"1969-12-29", -3, "1970-W01"},     {"2020-12-31", 18627, "2020-W53"},
        {"2021-01-03", 18630, "2020-W53"},  {"2024-12-30", 20087, "2025-W01"},  {"2026-06-15", 20619, "2026-W25"},
        {"2027-01-01", 20819, "2026-W53"},  {"2027-01-03", 20821, "2026-W53"},  {"2027-01-04", 20822, "2027-W01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseDate(c.date), c.day) << c.date;
        EXPECT_EQ(dateText(c.day), c.date);
        EXPECT_EQ(isoWeek(c.day), c.week) << c.date;
    }
}

TEST(DailyBoard, OnlyARealDateInItsOneFormIsRead) {
    // 2028 is a leap year, so the 29th is a real day right after the 28th; the same date in 2027
    // is refused below.
    EXPECT_EQ(parseDate("2028-02-29"), parseDate("2028-02-28").value() + 1);
    for (const char* bad : {"2027-02-29", "2027-13-01", "2027-00-10", "2027-01-32", "2027-1-03", "2027/01/03",
                            "20a7-01-03", "", "2027-01-03x", " 2027-01-03", "+027-01-03"})
        EXPECT_EQ(parseDate(bad), std::nullopt) << bad;
}

TEST(DailyBoard, TheDayAndTheNextBoardFollowUtcMidnight) {
    // Midnight belongs to the new day with a full 86400 seconds to go, so the wait is never 0 in
    // these cases. Before 1970 the day rounds down: second -1 is day -1, where plain integer
    // division would give 0.
    const int64_t midnight = 20821LL * 86400;  // 2027-01-03 00:00 UTC
    struct Case {
        int64_t t;
        Day day;
        int64_t toNext;
    } cases[] = {{midnight, 20821, 86400}, {midnight - 1, 20820, 1}, {midnight + 86399, 20821, 1},
                 {0, 0, 86400},            {-1, -1, 1},             {-86400, -1, 86400}};
    for (const Case& c : cases) {
        EXPECT_EQ(utcDay(at(c.t)), c.day) << c.t;
        EXPECT_EQ(secondsToNextBoard(at(c.t)), c.toNext) << c.t;
    }
}

TEST(DailyBoard, EveryBuildDealsTheSameBoardAndEachDayAnother) {
    EXPECT_EQ(boardSeed(20821), 0x0974f2ee64c58f84ull) << "past days' replays are played back with this seed";
    EXPECT_NE(boardSeed(20821), boardSeed(20822));
    EXPECT_NE(boardSeed(-1), boardSeed(0));
}

TEST(DailyBoard, AStreakCountsDaysInARowAndAClockSetBackAddsNone) {
    struct Step {
        Day playedOn;
        int count;  // after it
    } steps[] = {
        {100, 1}, {100, 1},  // twice on one day
        {101, 2}, {102, 3},
        {99, 3},             // the clock set back: no new day, nothing lost
        {102, 3}, {103, 4},
        {105, 1},            // a day missed
    };
    // Day 99 after day 102 must not replace the last day played. If it did, 103 would look like a
    // gap and restart at 1 instead of reaching 4.
    Streak s;
    EXPECT_EQ(shownStreak(s, 100), 0);
    for (const Step& step : steps) {
        s = played(s, step.playedOn);
        EXPECT_EQ(s.count, step.count) << "played on " << step.playedOn;
    }
    // The last day played is 105, so the streak of 1 shows on that day and the next, and drops to
    // 0 on 107.
    EXPECT_EQ(shownStreak(s, 105), 1);
    EXPECT_EQ(shownStreak(s, 106), 1) << "today not yet played, but the streak still stands";
    EXPECT_EQ(shownStreak(s, 107), 0) << "yesterday was missed";
}

}  // namespace
