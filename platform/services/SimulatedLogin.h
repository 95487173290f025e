#pragma once
// The game service without a platform: sign-in succeeds or fails as set, answers a
// couple of frames later, keeps the best score per leaderboard and writes down
// every call for tests.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/DeferredCalls.h"
#include "platform/services/PlatformLogin.h"

namespace engine {

enum class LoginOutcome { Success, Failure };

class SimulatedLogin : public Subsystem, public PlatformLogin {
public:
    static constexpr int kAnswerFrames = 2;

    enum class Call { Authenticate, ShowLeaderboard, ReportScore };
    struct Record {
        Call call;
        std::string leaderboardId;
        int64_t score = 0;
        bool succeeded = false;  // what was (or will be) answered; for the UI, whether it showed
    };

    explicit SimulatedLogin(LoginOutcome outcome = LoginOutcome::Success, std::string userName = "Player");

    // Applies to calls made from now on.
    void setOutcome(LoginOutcome outcome) { outcome_ = outcome; }

    void authenticate(Done done) override;
    bool isAuthenticated() const override { return authenticated_; }
    const std::string& userName() const override;
    void showLeaderboardUI(std::string_view leaderboardId = {}) override;
    void reportScore(int64_t score, std::string_view leaderboardId, Done done) override;

    const std::vector<Record>& calls() const { return calls_; }
    int count(Call call) const;
    // The best score accepted for a leaderboard; -1 when none.
    int64_t bestScore(std::string_view leaderboardId) const;

    void onInput() override { deferred_.run(); }

private:
    LoginOutcome outcome_;
    std::string userName_;
    bool authenticated_ = false;
    std::vector<Record> calls_;
    std::map<std::string, int64_t, std::less<>> best_;
    DeferredCalls deferred_;
};

}  // namespace engine
