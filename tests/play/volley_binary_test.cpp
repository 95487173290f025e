// The real volley binary: the bot's lines and the play scene's script commands.
#include <gtest/gtest.h>

#include <string>

#include "support/VolleyBinary.h"

namespace {

using testing_support::BinaryRun;

BinaryRun volley(const std::string& args, const std::string& script = "") {
    return testing_support::runVolleyBinary(args, script);
}

std::string withoutWallClock(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        out += line.substr(0, line.find(" wall_seconds=")) + "\n";
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

}  // namespace

TEST(VolleyBinary, AutoplayPrintsALinePerGameAndASeedReplaysIt) {
    BinaryRun a = volley("--headless --autoplay 2 --seed 9");
    ASSERT_EQ(a.code, 0);
    EXPECT_NE(a.out.find("autoplay game=1 turn="), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("autoplay game=2 turn="), std::string::npos) << a.out;
    // Each game went through the result screen, which paid and levelled up a new player.
    EXPECT_NE(a.out.find(" level=2 "), std::string::npos) << a.out;
    EXPECT_EQ(a.out.find(" coins=0 "), std::string::npos) << a.out;
    BinaryRun b = volley("--headless --autoplay 2 --seed 9");
    EXPECT_EQ(withoutWallClock(b.out), withoutWallClock(a.out));
}

TEST(VolleyBinary, ScriptsWaitForTheAimAndFire) {
    struct Case {
        const char* script;
        int code;
        const char* output;  // expected in the dump, or empty
    };
    const Case cases[] = {
        // Ready, fire up and to the left: a ball is in flight, so the aim is locked.
        {"until-ready\naim 20\nwait 0.1\ndump\n", 0, "\"scene\":\"3_Play\""},
        // The opening takes half a second: a shorter wait gives up.
        {"until-ready 0.1\n", 2, ""},
        {"aim\n", 2, ""},
        {"aim left\n", 2, ""},
    };
    for (const Case& c : cases) {
        BinaryRun r = volley("--headless --autoplay 0 --seed 1", c.script);
        EXPECT_EQ(r.code, c.code) << c.script;
        if (*c.output) {
            EXPECT_NE(r.out.find(c.output), std::string::npos) << r.out;
        }
    }
}

TEST(VolleyBinary, TheBotPlaysThroughOnLandscapeAndSquareScreens) {
    for (const char* screen : {"2000x1000", "1000x1000"}) {
        BinaryRun r = volley(std::string("--headless --autoplay 1 --seed 4 --screen ") + screen);
        EXPECT_EQ(r.code, 0) << screen << "\n" << r.out;
        EXPECT_NE(r.out.find("autoplay game=1 turn="), std::string::npos) << screen << "\n" << r.out;
    }
}
