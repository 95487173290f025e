#pragma once
// Plays each submitted game back in the game's own play code before its score is kept,
// off the request threads: one worker thread owns the process's only game engine
// (`engine::Engine::current` is one per process, and so is the play code's state
// behind it), and takes the replays from a bounded queue, each with a time limit.
//
//   Verifier v({.queue = 16, .limit = 5s});
//   if (!v.verify(replay, score, turn, [](const Verdict& d) { ... }))  // full: 429
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "play/Replay.h"

namespace engine {
class Engine;
}

namespace rank {

struct Verdict {
    enum class Kind {
        Verified,
        Refused,   // the played-back game is not the one posted (or not one a player gives)
        TooLong,   // it ran past the time limit
        Stopping,  // the service stopped before it was played
        Failed,    // the playback itself failed: the service's fault, not the game's
    };
    Kind kind = Kind::Refused;
    // Refused: the first turn where the game played back differs from the claim.
    int turn = 0;
    std::string why;
};

class Verifier {
public:
    // What a played-back game came to: on the worker thread, within `limit`.
    using Check = std::function<Verdict(const volley::Replay& replay, int64_t score, int64_t turn,
                                        std::chrono::milliseconds limit)>;
    struct Options {
        // Replays waiting; past it verify() refuses. A few seconds of playbacks: the game
        // gives up on an answer after 5 s.
        size_t queue = 16;
        std::chrono::milliseconds limit{5000};
        // Empty: the game's playback, in an engine the worker makes (playBack).
        Check check;
    };

    explicit Verifier(Options options);
    // Answers what is still queued with Stopping, after the replay in hand.
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    // False when the queue is full; else `then` gets the verdict once, on the worker.
    bool verify(volley::Replay replay, int64_t score, int64_t turn, std::function<void(const Verdict&)> then);
    // Replays waiting, the one in hand not counted.
    size_t queued() const;

private:
    struct Job {
        volley::Replay replay;
        int64_t score = 0, turn = 0;
        std::function<void(const Verdict&)> then;
    };
    void work();

    Options options_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

// What the replay alone refuses before any playback: a game resumed from a saved one,
// or an end other than the score and turn posted.
std::optional<Verdict> refuseClaim(const volley::Replay& replay, int64_t score, int64_t turn);
// The replay played back in `engine` (volley::makePlaybackEngine's): Verified only when
// it plays back check for check to the posted score and turn.
Verdict playBack(engine::Engine& engine, const volley::Replay& replay, int64_t score, int64_t turn,
                 std::chrono::milliseconds limit);

}  // namespace rank
