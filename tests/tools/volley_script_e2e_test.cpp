// The real volley binary driven by a script: exit codes and the dump line.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "support/VolleyBinary.h"

namespace {
using testing_support::BinaryRun;

BinaryRun runVolley(const std::string& script) {
    return testing_support::runVolleyBinary("--headless --seed 3", script);
}
}  // namespace

TEST(VolleyScript, RunsAScriptAndPrintsItsDump) {
    BinaryRun r = runVolley("set BestScore int 1234\nwait 0.25\ndump\nquit\n");
    ASSERT_EQ(r.code, 0) << r.out;
    auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_EQ(j["store"]["BestScore"], 1234);
    EXPECT_GE(j["time"].get<double>(), 0.25);
    EXPECT_TRUE(j["objects"].is_array());
    EXPECT_TRUE(j["sounds"].is_array());
}

TEST(VolleyScript, StopsWithExitCodeTwoOnABadScript) {
    EXPECT_EQ(runVolley("jump 3\n").code, 2);
    EXPECT_EQ(runVolley("tap NoSuchButton\n").code, 2);
}

// The back key is held for a frame, as a phone's is: the home wants it both held and
// just pressed before it offers to quit.
TEST(VolleyScript, TheBackKeyOnTheHomeOpensTheExitPopup) {
    BinaryRun r = runVolley("set NickName string kite\nuntil-scene 2_Home 10\nwait 1\nkey back\nwait 0.5\ndump\nquit\n");
    ASSERT_EQ(r.code, 0) << r.out;
    auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    bool exitShown = false;
    for (const auto& o : j["objects"])
        if (o["path"].get<std::string>().find("Popup_Exit") != std::string::npos && o["active"].get<bool>()) exitShown = true;
    EXPECT_TRUE(exitShown);
}

// The desktop's settings.txt is the one in the player's data folder.
TEST(VolleyScript, TheHomeReadsSettingsFromTheDataFolder) {
    const auto data = std::filesystem::temp_directory_path() / ("volley_settings_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.txt") << "review = https://example.com/review\nnot_a_key = https://example.com\n";
    BinaryRun r = testing_support::runVolleyBinary(
        "--headless --seed 3", "set NickName string kite\nuntil-scene 2_Home 30\nwait 0.5\ndump\nquit\n", "", data);
    std::filesystem::remove_all(data);
    ASSERT_EQ(r.code, 0) << r.out;
    auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_NE(j["log"].dump().find("settings.txt:2: unknown key"), std::string::npos) << j["log"].dump();
}

// The window path without a display: SDL's offscreen video driver, asked for by name
// (the game refuses a window that would be unseen otherwise). SDL's video drivers keep
// a few allocations of the system's GL stack to the end, which a sanitized build would
// report as our leak.
constexpr const char* kOffscreenWindow = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0";

TEST(VolleyWindow, RunsInAWindowAndQuitsOnTime) {
    BinaryRun r = testing_support::runVolleyBinary("--seed 3 --quit-after 1 --stats", "", kOffscreenWindow);
    ASSERT_EQ(r.code, 0) << r.out;
    auto line = r.out.substr(r.out.find("{\"stats\""));
    auto j = nlohmann::json::parse(line.substr(0, line.find('\n')));
    EXPECT_GE(j["stats"]["game_seconds"].get<double>(), 1.0);
    EXPECT_GT(j["stats"]["frames"].get<int>(), 0);
}

// A quit from the window leaves the renderer and the audio device to the process's exit,
// but never the store: what was set is kept and the store closes in order, its log
// folded into the file, whichever way the quit came.
TEST(VolleyWindow, AQuitKeepsTheStoreAndClosesItInOrder) {
    const struct {
        const char* name;
        const char* args;
        const char* script;
    } quits[] = {
        {"the script's end", "--seed 3", "set NickName string kite\nwait 0.5\nquit\n"},
        {"--quit-after", "--seed 3 --quit-after 1", "set NickName string kite\n"},
    };
    for (const auto& q : quits) {
        SCOPED_TRACE(q.name);
        const auto data = std::filesystem::temp_directory_path() / ("volley_quit_" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        BinaryRun r = testing_support::runVolleyBinary(q.args, q.script, kOffscreenWindow, data);
        ASSERT_EQ(r.code, 0) << r.out;
        for (const char* side : {"player.db-wal", "player.db-shm"})
            EXPECT_FALSE(std::filesystem::exists(data / side)) << side << " left: the store was not closed";
        BinaryRun check = testing_support::runVolleyBinary("--headless --seed 3", "dump\nquit\n", "", data);
        ASSERT_EQ(check.code, 0) << check.out;
        auto j = nlohmann::json::parse(check.out.substr(0, check.out.find('\n')));
        EXPECT_EQ(j["store"]["NickName"], "kite");
        std::filesystem::remove_all(data);
    }
}

// libcurl and the TLS and directory libraries under it are opened at the first web
// request: a game that asks for none (no ranking service set) never loads them.
TEST(VolleyLibraries, AGameWithoutWebRequestsNeverLoadsLibcurl) {
    const auto dir = std::filesystem::temp_directory_path() / ("volley_ld_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    BinaryRun r = testing_support::runVolleyBinary(
        "--headless --seed 3", "until-scene 2_Home 30\nwait 2\nquit\n",
        "ASAN_OPTIONS=detect_leaks=0 LD_DEBUG=files LD_DEBUG_OUTPUT=" + (dir / "ld").string());
    ASSERT_EQ(r.code, 0) << r.out;
    std::string loaded;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(f.path());
        std::stringstream text;
        text << in.rdbuf();
        loaded += text.str();
    }
    std::filesystem::remove_all(dir);
    ASSERT_NE(loaded.find("libSDL2"), std::string::npos) << "no loader log";
    EXPECT_EQ(loaded.find("libcurl"), std::string::npos);
}
