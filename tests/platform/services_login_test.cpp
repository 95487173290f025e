// The simulated game service and the main-thread queue it answers through.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/MainThreadQueue.h"
#include "platform/services/SimulatedLogin.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Collects one answer of the login service. The closure points at this object, so the Answer has
// to stay where it is while a call is pending.
struct Answer {
    int calls = 0;
    bool success = false;
    int64_t frame = -1;
    PlatformLogin::Done callback() {
        return [this](bool ok) {
            ++calls;
            success = ok;
            frame = Time::frameCount();
        };
    }
};

using Login = TestWorld;

}  // namespace

TEST_F(Login, SignInOutcomeArrivesLater) {
    struct Case {
        LoginOutcome outcome;
        bool success;
        const char* name;
    };
    for (const Case& c : {Case{LoginOutcome::Success, true, "Mina"}, Case{LoginOutcome::Failure, false, ""}}) {
        // Each case gets its own service, so calls()[0] below is this case's sign-in.
        auto& login = engine().addSubsystem<SimulatedLogin>(c.outcome, "Mina");
        Answer answer;
        int64_t asked = Time::frameCount();
        login.authenticate(answer.callback());
        EXPECT_FALSE(login.isAuthenticated()) << "not before the answer";
        EXPECT_EQ(answer.calls, 0);
        // Runs past kAnswerFrames; the exact frame is checked through answer.frame, and spare
        // frames would show a second answer.
        frames(4);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.success, c.success);
        EXPECT_EQ(answer.frame, asked + SimulatedLogin::kAnswerFrames);
        EXPECT_EQ(login.isAuthenticated(), c.success);
        // A failed sign-in leaves the name empty although "Mina" was given to the service.
        EXPECT_EQ(login.userName(), c.name);
        ASSERT_EQ(login.count(SimulatedLogin::Call::Authenticate), 1);
        EXPECT_EQ(login.calls()[0].succeeded, c.success);
    }
}

TEST_F(Login, ScoresNeedASignedInWorkingService) {
    auto& login = engine().addSubsystem<SimulatedLogin>();
    Answer before;
    // Nobody is signed in yet: the report is answered once, with failure, and leaves no score,
    // which bestScore() shows as -1.
    login.reportScore(50, "best_score", before.callback());
    login.showLeaderboardUI("best_score");
    frames(3);
    EXPECT_FALSE(before.success);
    EXPECT_EQ(before.calls, 1);
    EXPECT_EQ(login.bestScore("best_score"), -1);
    EXPECT_FALSE(login.calls().back().succeeded) << "the leaderboard cannot show signed out";

    // An empty callback is allowed: signing in works with nobody waiting for the answer.
    login.authenticate({});
    frames(3);
    Answer a, b, c;
    login.reportScore(120, "best_score", a.callback());
    login.reportScore(80, "best_score", b.callback());  // lower: kept out of the best
    frames(3);
    // A lower score still counts as reported; it just does not replace the best of 120.
    EXPECT_TRUE(a.success && b.success);
    EXPECT_EQ(login.bestScore("best_score"), 120);
    EXPECT_EQ(login.bestScore("other"), -1);

    // Changes the outcome after signing in, so the next report fails because of the service and
    // not for want of a user.
    login.setOutcome(LoginOutcome::Failure);
    login.reportScore(500, "best_score", c.callback());
    frames(3);
    EXPECT_FALSE(c.success);
    EXPECT_EQ(login.bestScore("best_score"), 120);
    // Failed reports are recorded too: 50, 120, 80 and 500 make four.
    EXPECT_EQ(login.count(SimulatedLogin::Call::ReportScore), 4);
    EXPECT_EQ(login.calls().back().score, 500);
}

using Queue = TestWorld;

// Everything is posted in frame 0. a and b run in frame 1 in the order posted, c is posted during
// frame 1 and runs in frame 2, and d asked for a delay of 3.
TEST_F(Queue, RunsCallsInLaterFramesInOrder) {
    auto& queue = engine().addSubsystem<MainThreadQueue>();
    std::vector<std::string> ran;
    queue.post([&] {
        ran.push_back("a@" + std::to_string(Time::frameCount()));
        // Posted while the queue runs: waits for its own frame.
        queue.post([&] { ran.push_back("c@" + std::to_string(Time::frameCount())); });
    });
    queue.post([&] { ran.push_back("b@" + std::to_string(Time::frameCount())); });
    queue.post([&] { ran.push_back("d@" + std::to_string(Time::frameCount())); }, 3);
    // The exception is logged and must not stop the queue: c and d are still to run after it.
    queue.post([] { throw std::runtime_error("boom"); });
    EXPECT_TRUE(ran.empty());
    frames(4);
    EXPECT_EQ(ran, (std::vector<std::string>{"a@1", "b@1", "c@2", "d@3"}));
    EXPECT_TRUE(log.contains("boom"));
    // The call that threw has left the queue as well, so it is not tried again.
    EXPECT_EQ(queue.pending(), 0u);
}
