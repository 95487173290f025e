// The real volley binary: the bot's lines and the play scene's script commands.
#include <gtest/gtest.h>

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
