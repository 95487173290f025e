/*
 * Checks a posted score by playing its replay through the game, one job at a time on a single
 * worker thread. verify() queues a job, work() takes the oldest, and its callback gets the verdict
 * on that thread. A claim that contradicts the replay's own recorded end is refused before any
 * playback. One lock guards the queue and the stopping flag. On destruction the running check is
 * finished and the jobs still waiting are answered as Stopping.
 */
#include "server/Verifier.h"

#include <utility>

#include "platform/core/Co.h"
#include "platform/core/Engine.h"
#include "tools/replay/Playback.h"

namespace rank {

std::optional<Verdict> refuseClaim(const volley::Replay& replay, int64_t score, int64_t turn) {
    if (!replay.finished()) return Verdict{Verdict::Kind::Refused, replay.startTurn, "the replay has no end"};
    // Its first turns were played in another game, whose replay this one does not hold.
    if (replay.resumed)
        return Verdict{Verdict::Kind::Refused, replay.startTurn,
                       "a resumed game cannot be verified: it starts from a saved score"};
    const volley::Replay::Input& end = replay.inputs.back();
    if (end.value != score || end.turn != turn)
        return Verdict{Verdict::Kind::Refused, end.turn,
                       "the replay ends at score " + std::to_string(end.value) + ", turn " + std::to_string(end.turn) +
                           ", not the score and turn posted"};
    return std::nullopt;
}

Verdict playBack(engine::Engine& engine, const volley::Replay& replay, int64_t score, int64_t turn,
                 std::chrono::milliseconds limit) {
    if (auto refused = refuseClaim(replay, score, turn)) return *refused;
    const volley::PlaybackReport r = volley::playReplay(engine, replay, limit);
    // Tested before the outcome is judged, so a playback cut off by the limit is reported as
    // TooLong and not as a false claim.
    if (r.timedOut)
        return {Verdict::Kind::TooLong, r.outcome.turn,
                "the replay took longer than " + std::to_string(limit.count()) + " ms to play back"};
    const auto& o = r.outcome;
    if (!o.matches())
        return {Verdict::Kind::Refused, o.divergedTurn > 0 ? o.divergedTurn : o.turn,
                o.error.empty() ? "the game played back differs at turn " + std::to_string(o.divergedTurn) : o.error};
    // refuseClaim compared the post with what the replay says of its end; this compares it with
    // what the game itself arrived at.
    if (o.score != score || o.turn != turn)
        return {Verdict::Kind::Refused, o.turn,
                "the game played back ends at score " + std::to_string(o.score) + ", turn " + std::to_string(o.turn)};
    return {Verdict::Kind::Verified, 0, {}};
}

Verifier::Verifier(Options options) : options_(std::move(options)) {
    // Started in the body, when the members are set up, since work() reads them at once.
    worker_ = std::thread([this] { work(); });
}

Verifier::~Verifier() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool Verifier::verify(volley::Replay replay, int64_t score, int64_t turn, std::function<void(const Verdict&)> then) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // On false `then` is dropped without being called, so the caller must answer. The job
        // being checked has left the queue: with a limit of 2, one can run while two wait.
        if (stopping_ || jobs_.size() >= options_.queue) return false;
        jobs_.push_back({std::move(replay), score, turn, std::move(then)});
    }
    wake_.notify_one();
    return true;
}

size_t Verifier::queued() const {
    std::lock_guard<std::mutex> guard(lock_);
    return jobs_.size();
}

void Verifier::work() {
    // Made, used and destroyed on this thread alone: nothing else in the process reads
    // the engine or the game's state behind it.
    std::unique_ptr<engine::Engine> engine;
    // A check given in the options replaces the playback, and no engine is made.
    Check check = options_.check;
    if (!check) {
        engine = volley::makePlaybackEngine();
        check = [&engine](const volley::Replay& r, int64_t score, int64_t turn, std::chrono::milliseconds limit) {
            return playBack(*engine, r, score, turn, limit);
        };
    }
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping comes before waiting jobs; they are answered after the loop.
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Verdict verdict;
        // A check that throws a std::exception costs its own job alone: it gets a Failed verdict
        // and the loop goes on.
        try {
            verdict = check(job.replay, job.score, job.turn, options_.limit);
        } catch (const std::exception& e) {
            verdict = {Verdict::Kind::Failed, 0, std::string("the playback failed: ") + e.what()};
        }
        // Called without the lock, so `then` may call verify(); the next job waits until it
        // returns.
        job.then(verdict);
    }
    std::deque<Job> left;
    {
        // stopping_ is already set, so verify() adds nothing after this swap and no accepted job
        // is left unanswered.
        std::lock_guard<std::mutex> guard(lock_);
        left.swap(jobs_);
    }
    for (Job& job : left) job.then({Verdict::Kind::Stopping, 0, "the service is stopping"});
    // The engine's sequences kept their frames on this thread's lists, which end with it.
    engine.reset();
    engine::releaseFreeFrames();
}

}  // namespace rank
