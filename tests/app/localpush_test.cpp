// Return reminders: the time to the next UTC midnight, and the hooks doing nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "app/Localpush.h"
#include "support/TestWorld.h"

using namespace std::chrono;

namespace {

sys_seconds at(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

TEST(GetLeftTimeDay, ToTheNextUtcMidnight) {
    struct Case {
        sys_seconds now;
        seconds left;
    };
    const Case cases[] = {
        {at(2026, 1, 31, 23, 30, 0), minutes{30}},  // into the next month
        {at(2026, 3, 1, 0, 0, 0), hours{24}},       // exactly midnight: a whole day
        {at(2026, 12, 31, 23, 59, 59), seconds{1}},  // into the next year
        {at(2024, 2, 28, 12, 0, 0), hours{12}},      // leap year
        {at(2026, 6, 15, 6, 15, 30), hours{17} + minutes{44} + seconds{30}},
    };
    for (const Case& c : cases) EXPECT_EQ(volley::Localpush::GetLeftTimeDay(c.now), c.left);
    // The last fraction of a day still leaves more than nothing.
    EXPECT_GT(volley::Localpush::GetLeftTimeDay(at(2026, 1, 1, 23, 59, 59) + milliseconds{999}), seconds{0});
}

class LocalpushHooks : public testing_support::TestWorld {};

TEST_F(LocalpushHooks, FocusAndQuitScheduleAndShowNothing) {
    auto* push = object("GameManager")->addComponent<volley::Localpush>();
    EXPECT_EQ(push->title, "Break the brick with joy!");
    EXPECT_EQ(push->contents, "Play right now!");
    engine().notifyFocus(false);
    engine().notifyFocus(true);
    engine().notifyQuit();
    frames(1);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(engine().runningCoCount(), 0u);
}

}  // namespace
