// Whether SDL's video driver shows anything: a driver that draws nowhere counts only
// when it was asked for by name.
#include <gtest/gtest.h>

#include "platform/backend/sdl/Display.h"

TEST(Display, ADriverThatDrawsNowhereCountsOnlyWhenAskedFor) {
    const struct {
        const char *driver, *asked;
        bool unseen;
    } cases[] = {
        {"x11", "", false},          {"wayland", "", false},   {"KMSDRM", "", false},
        {"offscreen", "", true},     {"dummy", "", true},      {"offscreen", "x11", true},
        {"offscreen", "offscreen", false}, {"dummy", "dummy", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::isUnseenVideoDriver(c.driver, c.asked), c.unseen) << c.driver << " asked " << c.asked;
}
