// Timed sequences on game and real time, their ownership and stopping.
#include <gtest/gtest.h>

#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Checks how coroutines started through a component advance, wait and end. A test starts a
// sequence on the fixture's host, lets simulated frames pass, then reads what the body wrote into
// captured locals or into the vector given to record(). That output shows whether the body got
// past a wait, while the returned handle shows whether the engine still runs it. SetUp gives each
// test a new host, so sequences from one test cannot reach another.
struct Host : Component {};

class Coroutines : public TestWorld {
protected:
    Host* host = nullptr;
    void SetUp() override { host = object("Host")->addComponent<Host>(); }
};

// Logs the clock at the moment of each resume, not the length of the wait. The coroutine keeps the
// vector as a reference, so the caller's vector has to outlive the sequence.
Co record(std::vector<float>& at, int times, float every, bool realtime) {
    for (int i = 0; i < times; ++i) {
        if (realtime) co_await waitRealtime(every);
        else co_await wait(every);
        at.push_back(realtime ? Time::unscaledTime() : Time::time());
    }
}

}  // namespace

TEST_F(Coroutines, RunsToFirstWaitAtOnceThenOnGameTime) {
    int stage = 0;
    auto co = [&]() -> Co {
        stage = 1;
        co_await wait(0.1f);
        stage = 2;
        co_await nextFrame();
        stage = 3;
    };
    CoHandle h = host->startCo(co());
    EXPECT_EQ(stage, 1);
    EXPECT_TRUE(h.running());
    frames(3);  // 0.05 s
    EXPECT_EQ(stage, 1);
    frames(3);  // 0.1 s
    EXPECT_EQ(stage, 2);
    frames(1);
    EXPECT_EQ(stage, 3);
    EXPECT_FALSE(h.running());
}

TEST_F(Coroutines, ScaledWaitsFreezeAtTimeScaleZeroAndRealtimeWaitsDoNot) {
    std::vector<float> game, real;
    host->startCo(record(game, 1, 0.5f, false));
    host->startCo(record(real, 1, 0.5f, true));
    // Both sequences already sit in their first wait here, because startCo runs the body that far
    // before it returns.
    Time::setTimeScale(0);
    step(1.0f);
    EXPECT_TRUE(game.empty());
    ASSERT_EQ(real.size(), 1u);
    // A wait ends on a frame boundary, so the resume may miss 0.5 s slightly; one and a half
    // frames (0.025 s) are allowed.
    EXPECT_NEAR(real[0], 0.5f, 1.5f / 60);
    Time::setTimeScale(1);
    step(0.6f);
    EXPECT_EQ(game.size(), 1u);
}

TEST_F(Coroutines, WaitZeroAndNextFrameYieldExactlyOneFrame) {
    int64_t started = Time::frameCount();
    // No frame count equals -1, so a sequence that is not resumed fails the check below.
    int64_t resumed = -1;
    auto co = [&]() -> Co {
        co_await wait(0.0f);
        resumed = Time::frameCount();
    };
    host->startCo(co());
    frames(1);
    EXPECT_EQ(resumed, started + 1);
}

TEST_F(Coroutines, UntilWaitsForItsCondition) {
    bool flag = false, done = false;
    auto co = [&]() -> Co {
        co_await until([&] { return flag; });
        done = true;
    };
    host->startCo(co());
    frames(5);
    EXPECT_FALSE(done);
    flag = true;
    frames(1);
    EXPECT_TRUE(done);
}

TEST_F(Coroutines, AwaitingAnotherSequenceContinuesWhenItEnds) {
    std::vector<std::string> order;
    auto inner = [&]() -> Co {
        order.push_back("inner start");
        co_await wait(0.1f);
        order.push_back("inner end");
    };
    auto outer = [&]() -> Co {
        order.push_back("outer start");
        // The inner body runs up to its own wait inside this await, so "inner start" is logged
        // before startCo returns.
        co_await inner();
        order.push_back("outer end");
    };
    CoHandle h = host->startCo(outer());
    EXPECT_EQ(order, (std::vector<std::string>{"outer start", "inner start"}));
    step(0.2f);
    EXPECT_EQ(order, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_FALSE(h.running());
}

TEST_F(Coroutines, StoppedByHandleDeactivationOrDestruction) {
    std::vector<float> a, b, c, d;
    CoHandle ha = host->startCo(record(a, 100, 0.1f, false));
    host->stopCo(ha);
    EXPECT_FALSE(ha.running());

    // Deactivation and destruction get objects of their own, since the host must stay active for
    // the stopAllCos case at the end.
    auto* other = object("Other")->addComponent<Host>();
    CoHandle hb = other->startCo(record(b, 100, 0.1f, false));
    other->object().setActive(false);
    EXPECT_FALSE(hb.running());

    auto* doomed = object("Doomed")->addComponent<Host>();
    CoHandle hc = doomed->startCo(record(c, 100, 0.1f, false));
    engine().destroy(&doomed->object());
    // destroy() is a request that the frame carries out, so the handle is checked after one frame.
    frames(1);
    EXPECT_FALSE(hc.running());

    CoHandle hd = host->startCo(record(d, 100, 0.1f, false));
    host->stopAllCos();
    // Ten times the 0.1 s wait: a sequence that survived its stop would have recorded something by
    // now.
    step(1.0f);
    EXPECT_TRUE(a.empty() && b.empty() && c.empty() && d.empty());
    EXPECT_FALSE(hd.running());
    EXPECT_EQ(engine().runningCoCount(), 0u);
}

TEST_F(Coroutines, DisablingTheComponentDoesNotStopIt) {
    std::vector<float> a;
    host->startCo(record(a, 1, 0.1f, false));
    host->setEnabled(false);
    step(0.2f);
    EXPECT_EQ(a.size(), 1u);
}

TEST_F(Coroutines, ASequenceMayStopItselfAndStartOthers) {
    int after = 0, second = 0;
    // A lambda coroutine reads its captures through the lambda: keep it alive.
    auto other = [&]() -> Co {
        ++second;
        co_await nextFrame();
        ++second;
    };
    auto self = [&]() -> Co {
        co_await nextFrame();
        host->stopAllCos();  // stops this very sequence at its next wait
        // Started after stopAllCos, so it is not among the stopped ones and runs to its end:
        // second becomes 1 here and 2 a frame later.
        host->startCo(other());
        co_await nextFrame();
        ++after;
    };
    host->startCo(self());
    frames(5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(Coroutines, StartOnAnInactiveObjectIsRefused) {
    host->object().setActive(false);
    bool ran = false;
    auto co = [&]() -> Co {
        ran = true;
        co_return;
    };
    CoHandle h = host->startCo(co());
    // A refused start does not run even the part before the first wait.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(log.contains("inactive"));
}

// A sequence started on every hit (a camera shake) must not cost a heap allocation
// each time once the first one has run.
TEST_F(Coroutines, ARepeatedSequenceReusesItsFrame) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "frames come from the heap under AddressSanitizer, to catch a use after free";
#else
    auto shake = [](int& ended) -> Co {
        co_await wait(0.1f);
        ++ended;
    };
    int ended = 0;
    for (int i = 0; i < 3; ++i) {
        const uint64_t before = threadAllocationCount();
        host->startCo(shake(ended));
        // The first start may allocate its frame; later ones must leave the thread's count
        // unchanged.
        if (i > 0) {
            EXPECT_EQ(threadAllocationCount(), before) << "start " << i;
        }
        // 0.2 s outlasts the 0.1 s wait, so the sequence has ended and its frame is free before
        // the next start.
        step(0.2f);
    }
    EXPECT_EQ(ended, 3);
#endif
}
