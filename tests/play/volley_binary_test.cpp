// The real volley binary: the bot's lines, the play scene's script commands and the
// pictures of other screen shapes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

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
        // Not a direction: rejected, not fired.
        {"until-ready\naim nan\n", 2, ""},
        {"until-ready\naim inf\n", 2, ""},
        {"until-ready nan\n", 2, ""},
    };
    for (const Case& c : cases) {
        BinaryRun r = volley("--headless --autoplay 0 --seed 1", c.script);
        EXPECT_EQ(r.code, c.code) << c.script;
        if (*c.output) {
            EXPECT_NE(r.out.find(c.output), std::string::npos) << r.out;
        }
    }
}

// Pictures never write the player's data, even when their data directory is named.
TEST(VolleyBinary, PicturesLeaveANamedDataDirectoryAlone) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("volley_shots_data_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    BinaryRun setUp = volley("--headless --data-dir " + dir.string(),
                             "set Coin int 77\nset NickName string Ann\nquit\n");
    ASSERT_EQ(setUp.code, 0);
    auto read = [&] {
        std::ifstream in(dir / "player.db", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string before = read();
    ASSERT_FALSE(before.empty());
    BinaryRun shots = volley("--data-dir " + dir.string() + " --shots " + (dir / "shots").string());
    EXPECT_EQ(shots.code, 0);
    EXPECT_TRUE(read() == before) << "the pictures' demo values were saved";
    BinaryRun dump = volley("--headless --data-dir " + dir.string(), "dump\nquit\n");
    EXPECT_NE(dump.out.find("\"Coin\":77"), std::string::npos) << dump.out.substr(0, 400);
    fs::remove_all(dir);
}

TEST(VolleyBinary, TheBotPlaysThroughOnLandscapeAndSquareScreens) {
    for (const char* screen : {"2000x1000", "1000x1000"}) {
        BinaryRun r = volley(std::string("--headless --autoplay 1 --seed 4 --screen ") + screen);
        EXPECT_EQ(r.code, 0) << screen << "\n" << r.out;
        EXPECT_NE(r.out.find("autoplay game=1 turn="), std::string::npos) << screen << "\n" << r.out;
    }
}

// A new player names themself and starts a game by taps, then the play screen's
// picture: on a landscape screen the portrait game is centred with the backdrop
// beside it, on a very tall one it fills the picture.
TEST(VolleyBinary, TapsByNameReachPlayAndThePictureHoldsTheFrameOnWideAndTallScreens) {
    struct Case {
        int w, h;
        bool bars;
    };
    for (const Case c : {Case{1920, 1080, true}, Case{1080, 2400, false}}) {
        const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        const std::string png = (std::filesystem::temp_directory_path() / ("volley_frame_" + size + ".png")).string();
        BinaryRun r = volley("--headless --seed 2 --screen " + size,
                             "until-scene 2_Home 10\nwait 1\ntap textNickInput\ntype Ann\nframes 2\ntap ClickOK\n"
                             "wait 0.6\ntap ClickPlay\nuntil-scene 3_Play 5\nwait 1\nshot " + png + "\nquit\n");
        ASSERT_EQ(r.code, 0) << size << "\n" << r.out;
        SDL_Surface* loaded = IMG_Load(png.c_str());
        ASSERT_NE(loaded, nullptr) << png;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        EXPECT_EQ(s->w, c.w);
        EXPECT_EQ(s->h, c.h);
        auto pixel = [s](int x, int y) {
            const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            return static_cast<int>(p[0]) + p[1] + p[2];
        };
        // The side of the picture: the backdrop's soft colour, never a black bar.
        EXPECT_GT(pixel(2, c.h / 2), 0) << size;
        if (c.bars) {
            // The frame's left edge is where the board begins, not the bar's shade.
            const int frameLeft = (c.w - c.h * 9 / 16) / 2;
            EXPECT_NE(pixel(frameLeft - 4, c.h / 2), pixel(frameLeft + c.h * 9 / 32, c.h / 2)) << size;
        }
        SDL_FreeSurface(s);
        std::filesystem::remove(png);
    }
}

// A game the desktop build recorded (the text the store keeps), played by this build's
// executable: the sanitizer build gets to the same check values, turn by turn.
TEST(VolleyBinary, AFixtureRecordedByTheDesktopBuildPlaysBackToItsChecks) {
    const auto fixture = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "desktop_game.txt";
    ASSERT_TRUE(std::filesystem::exists(fixture));
    BinaryRun r = testing_support::runVolleyBinary("--replay " + fixture.string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.rfind("replay score=3290 turn=36 checks=35 diverged_turn=0 ", 0), 0u) << r.out;
}

TEST(VolleyBinary, ReplayPlaysTheKeptGamesBackAndRefusesABrokenFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("volley_replay_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto data = dir / "data";
    BinaryRun bot = testing_support::runVolleyBinary("--autoplay 1 --seed 4", "", "", data);
    ASSERT_EQ(bot.code, 0);
    const std::string score = bot.out.substr(bot.out.find(" score="), bot.out.find(" balls=") - bot.out.find(" score="));
    for (const char* which : {"last", "best"}) {
        BinaryRun r = testing_support::runVolleyBinary(std::string("--replay ") + which, "", "", data);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out.rfind("replay" + score + " turn=", 0), 0u) << r.out << " against " << bot.out;
        EXPECT_NE(r.out.find(" diverged_turn=0 "), std::string::npos) << r.out;
    }
    std::ofstream(dir / "cut.txt") << "VlJQTAE=";
    EXPECT_EQ(testing_support::runVolleyBinary("--replay " + (dir / "cut.txt").string()).code, 2);
    std::filesystem::remove_all(dir);
}

// A whole game with no finger, in the real window loop (SDL's dummy driver): by keys,
// typing the first run's name, and by a virtual controller, plugged out and in again
// mid-game, taking the offered name. Each ends back at the home with the game kept.
TEST(VolleyBinary, AWholeGameByKeysAloneAndByAControllerAlone) {
    struct Case {
        const char* device;
        const char* name;
    };
    const Case cases[] = {{"keyboard", "keybot"}, {"pad", "user123"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // The dummy driver gives no window the focus, and SDL holds a controller's
        // events back from a program without it.
        BinaryRun r = testing_support::runVolleyBinary(
            "", std::string("keys-game ") + c.device + "\ndump\n",
            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1");
        ASSERT_EQ(r.code, 0) << r.out.substr(0, 400);
        EXPECT_NE(r.out.find("\"scene\":\"2_Home\""), std::string::npos);
        EXPECT_NE(r.out.find("\"CountPlay\":1"), std::string::npos);
        EXPECT_NE(r.out.find(std::string("\"NickName\":\"") + c.name + "\""), std::string::npos);
        // Its shots went through the launcher the replay recorder watches.
        EXPECT_NE(r.out.find("\"Replay_Last\":\""), std::string::npos);
    }
}
