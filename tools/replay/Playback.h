#pragma once
// Plays a replay back headless in the game's own play code, and the command line's
// --replay that does it for a file.
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "play/Replay.h"
#include "play/ReplayRecorder.h"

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

// `what` is a file (the bytes, or the text the player store keeps), or "best" or
// "last" for the games in the engine's store. Plays it and prints one line: 0 when it
// plays back as recorded, 1 when it diverges, 2 when it cannot be read or is refused.
int runReplay(engine::Engine& engine, const std::string& what, std::ostream& out);

}  // namespace volley
