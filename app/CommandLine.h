#pragma once
// The options volley understands. Parsing never exits; the caller prints the error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace volley {

struct CommandLine {
    bool headless = false;
    bool stats = false;
    bool help = false;
    bool version = false;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;       // empty: the platform default
    int screenWidth = 0;       // 0: the default window / reference size
    int screenHeight = 0;
    double quitAfter = -1;     // game seconds; < 0: run until quit
    std::string script;        // --script FILE
    std::string shotsDir;      // --shots DIR: a picture of every screen
    std::string ads;           // --ads complete|skip|fail; empty: interactive in a window, complete headless
    int autoplay = -1;         // --autoplay N: the bot plays N games headless; 0 opens the play scene for a script
    bool autoplayContinue = false;  // --autoplay-continue: the bot pays gems to continue while it has them
    bool autoplayQuick = false;     // --autoplay-quick: the bot recalls every volley at once, for short games
    std::string replay;        // --replay FILE|best|last: play a replay back headless
};

struct ParseResult {
    CommandLine options;
    std::string error;  // empty when parsing succeeded
};

// Exit codes besides 0: 1 a failure to run, 2 a bad command line or script line.
constexpr int kExitAlreadyRunning = 3;  // another game owns the player data

ParseResult parseCommandLine(const std::vector<std::string>& args);
const char* usageText();

}  // namespace volley
