#pragma once
// Plays a replay back headless in the game's own play code, and the command line's
// --replay that does it for a file.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "play/Replay.h"
#include "play/ReplayRecorder.h"
#include "tools/autoplay/Autoplay.h"

namespace engine {
class Engine;
}

namespace volley {

struct PlaybackReport {
    ReplayRecorder::Outcome outcome;
    Replay again;  // the game as it recorded itself while played back
    int64_t frames = 0;
    double wallSeconds = 0;
    bool timedOut = false;  // stopped at the time limit, unfinished
};

// An engine for playbacks alone: headless, drawing and sounding nothing, the game
// registered, the game's log lines kept off standard error.
std::unique_ptr<engine::Engine> makePlaybackEngine();

// Plays `replay` in `engine`, set up as a headless run with the game registered, on
// fixed 1/60 s frames. It plays for a player of its own (a fresh store in memory), so
// nothing is paid or kept, and stops at the game over the replay ends with, or once it
// has taken `limit` of the wall clock (0: no limit).
PlaybackReport playReplay(engine::Engine& engine, const Replay& replay,
                          std::chrono::steady_clock::duration limit = {});

// One bot game of `seed` for a fresh player holding `gems` gems, in an engine of its
// own, and the game as the player store keeps it. None when the bot could not play or
// the kept game does not read back.
struct RecordedGame {
    std::unique_ptr<engine::Engine> engine;
    Replay replay;
    int64_t score = 0;  // where it ended
    int turn = 0;
};
std::optional<RecordedGame> recordBotGame(uint64_t seed, const AutoplayOptions& options = {}, int gems = 0);

// `what` is a file (the bytes, or the text the player store keeps), or "best" or
// "last" for the games in the engine's store. Plays it and prints one line: 0 when it
// plays back as recorded, 1 when it diverges, 2 when it cannot be read or is refused.
int runReplay(engine::Engine& engine, const std::string& what, std::ostream& out);

}  // namespace volley
