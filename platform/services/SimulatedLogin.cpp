/*
 * Answers sign-in and score reports from a preset outcome, through one queue of deferred callbacks
 * that onInput runs. Each call is recorded at once with the result it is going to get, while the
 * signed-in flag and the best scores change only when the queued answer runs. A score reported
 * before the sign-in answer has arrived is therefore refused.
 */
#include "platform/services/SimulatedLogin.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace engine {

SimulatedLogin::SimulatedLogin(LoginOutcome outcome, std::string userName)
    : outcome_(outcome), userName_(std::move(userName)) {}

const std::string& SimulatedLogin::userName() const {
    // Static, so the reference handed out while signed out stays valid after the return.
    static const std::string none;
    return authenticated_ ? userName_ : none;
}

void SimulatedLogin::authenticate(Done done) {
    bool success = outcome_ == LoginOutcome::Success;
    calls_.push_back({Call::Authenticate, {}, 0, success});
    // Signed in (or out) when the answer arrives, not before.
    deferred_.post([this, success, done = std::move(done)] {
        authenticated_ = success;
        if (!success) Log::warning("Sign-in failed (simulated)");
        if (done) done(success);
    }, kAnswerFrames);
}

void SimulatedLogin::showLeaderboardUI(std::string_view leaderboardId) {
    calls_.push_back({Call::ShowLeaderboard, std::string(leaderboardId), 0, authenticated_});
    if (!authenticated_) Log::warning("Leaderboard not shown: not signed in");
}

void SimulatedLogin::reportScore(int64_t score, std::string_view leaderboardId, Done done) {
    // Fixed at the call: a sign-in answer or a new outcome that comes before delivery does not
    // change this result.
    bool success = authenticated_ && outcome_ == LoginOutcome::Success;
    std::string id(leaderboardId);
    calls_.push_back({Call::ReportScore, id, score, success});
    if (!success)
        Log::warning("Score not reported to " + id +
                     (authenticated_ ? ": the service failed (simulated)" : ": not signed in"));
    deferred_.post([this, success, score, id = std::move(id), done = std::move(done)]() mutable {
        if (success) {
            // emplace adds nothing when the board already has a score, so after 80 a report of 50
            // leaves 80 and one of 90 raises it to 90.
            auto [it, added] = best_.emplace(std::move(id), score);
            if (!added) it->second = std::max(it->second, score);
        }
        if (done) done(success);
    }, kAnswerFrames);
}

int SimulatedLogin::count(Call call) const {
    auto same = [call](const Record& r) { return r.call == call; };
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), same));
}

int64_t SimulatedLogin::bestScore(std::string_view leaderboardId) const {
    auto it = best_.find(leaderboardId);
    return it == best_.end() ? -1 : it->second;
}

}  // namespace engine
