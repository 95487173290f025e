#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "support/VolleyBinary.h"

using volley::parseCommandLine;

TEST(CommandLine, ParsesEveryOption) {
    auto r = parseCommandLine({"--headless", "--seed", "42", "--data-dir", "/tmp/v", "--screen", "720x1280",
                               "--quit-after", "2.5", "--stats", "--script", "a.txt", "--shots", "out", "--ads", "skip"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.stats);
    EXPECT_TRUE(r.options.seedGiven);
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.dataDir, "/tmp/v");
    EXPECT_EQ(r.options.screenWidth, 720);
    EXPECT_EQ(r.options.screenHeight, 1280);
    EXPECT_DOUBLE_EQ(r.options.quitAfter, 2.5);
    EXPECT_EQ(r.options.script, "a.txt");
    EXPECT_EQ(r.options.shotsDir, "out");
    EXPECT_EQ(r.options.ads, "skip");
    EXPECT_TRUE(parseCommandLine({"--version"}).options.version);
    r = parseCommandLine({"--autoplay", "3", "--autoplay-continue", "--autoplay-quick"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.autoplay, 3);
    EXPECT_TRUE(r.options.autoplayContinue);
    EXPECT_TRUE(r.options.autoplayQuick);
    // A playback runs headless.
    r = parseCommandLine({"--replay", "best"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.replay, "best");
    EXPECT_TRUE(r.options.headless);
}

TEST(CommandLine, RejectsBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--seed"}, "--seed needs"},
        {{"--seed", "-3"}, "non-negative integer"},
        {{"--seed", "12abc"}, "non-negative integer"},
        {{"--screen", "720"}, "WIDTHxHEIGHT"},
        {{"--screen", "10x10"}, "between 64 and 8192"},
        {{"--quit-after", "soon"}, "seconds"},
        {{"--quit-after", "-1"}, "non-negative"},
        // Never reached by the game clock: the run would not end.
        {{"--quit-after", "nan"}, "seconds, got 'nan'"},
        {{"--quit-after", "inf"}, "seconds, got 'inf'"},
        {{"--autoplay", "1e3"}, "number of games, got '1e3'"},
        {{"--data-dir", ""}, "non-empty"},
        {{"--script"}, "--script needs a file"},
        {{"--replay"}, "--replay needs a file, best or last"},
        {{"--replay", ""}, "non-empty"},
        {{"--ads", "maybe"}, "complete, skip or fail, got 'maybe'"},
        {{"--shots", ""}, "non-empty directory"},
    };
    for (const Case& c : cases) {
        auto r = parseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args[0] << " gave: " << r.error;
    }
    // The bad text is quoted, never more than 80 characters of it.
    EXPECT_EQ(parseCommandLine({"--" + std::string(300, 'x')}).error,
              "unknown option '--" + std::string(78, 'x') + "...' (302 bytes)");
}

// The installed game as a player starts it from a terminal.
TEST(CommandLine, TheBinaryTellsItsVersionAndRefusesToRunUnseen) {
    const testing_support::BinaryRun version = testing_support::runVolleyBinary("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "volley " VOLLEY_VERSION "\n");
    // No X, no Wayland and no driver asked for: SDL would fall back to one that draws
    // nowhere. The game says so and ends instead of playing unseen (here, for 5 s).
    // (Looking loads GL libraries that keep memory past the run.)
    const testing_support::BinaryRun unseen = testing_support::runVolleyBinary(
        "--quit-after 5", "",
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
    EXPECT_EQ(unseen.code, 1);
    // Headless and pictures need no display.
    EXPECT_EQ(testing_support::runVolleyBinary("--headless --quit-after 0.1", "",
                                               "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER")
                  .code,
              0);
}
