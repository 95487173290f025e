/*
 * Checks the easing functions and the tween manager with fixed inputs, so no clock, renderer or
 * scene is involved. The curves come first: a table of expected values worked out in double
 * precision is compared with engine::evaluate at set times. The tween tests then register getter
 * and setter closures over local variables, push time in through update, and read those variables
 * back to see what was written. Handles returned at creation are used to configure, query and kill
 * a tween. Because the start value is read when a tween starts, a test may change its variable
 * between creation and the first update. The closing test counts heap allocations across repeated
 * rounds of the same work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::TweenManager;

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- easing curves

// Textbook out-bounce, written out here so the table does not lean on the code under test.
double bounceOut(double x) {
    // 7.5625 is 2.75 squared, which makes neighbouring arcs meet at 1. At x = 1/2.75 the first
    // gives 1 and the second gives 0.25 + 0.75 = 1. For x = 0.5 the second arc applies and returns
    // 0.015625 + 0.75 = 0.765625.
    if (x < 1 / 2.75) return 7.5625 * x * x;
    if (x < 2 / 2.75) return 7.5625 * (x - 1.5 / 2.75) * (x - 1.5 / 2.75) + 0.75;
    if (x < 2.5 / 2.75) return 7.5625 * (x - 2.25 / 2.75) * (x - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (x - 2.625 / 2.75) * (x - 2.625 / 2.75) + 0.984375;
}

constexpr double kS = 1.70158;           // back overshoot and, with the defaults, elastic amplitude
constexpr double kS2 = kS * 1.525;       // in-out back
// The phase makes kS * sin(phase * 2 * pi / period) equal 1, so an out-elastic curve begins at 1 -
// 1 = 0. asin needs an argument of at most 1, which holds because kS is above 1.
const double kElasticPhase = 0.3 / (2 * kPi) * std::asin(1 / kS);      // period d*0.3, d = 1
// Same derivation with the period stretched by 1.5, from 0.3 to 0.45.
const double kElasticPhase2 = 0.45 / (2 * kPi) * std::asin(1 / kS);    // in-out period d*0.45

// Expected values are fractions of the way from 0 to 1 and belong to relative times, so one row
// serves any duration.
struct EaseCase {
    Ease ease;
    double quarter;  // value at t = d/4
    double half;     // value at t = d/2
};

const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.25, 0.5},
    {Ease::InSine, 1 - std::cos(kPi / 8), 1 - std::cos(kPi / 4)},
    {Ease::OutSine, std::sin(kPi / 8), std::sin(kPi / 4)},
    {Ease::InOutSine, (1 - std::cos(kPi / 4)) / 2, 0.5},
    {Ease::InQuad, 0.0625, 0.25},
    {Ease::OutQuad, 1 - 0.75 * 0.75, 0.75},
    {Ease::InOutQuad, 2 * 0.25 * 0.25, 0.5},
    {Ease::InCubic, 0.25 * 0.25 * 0.25, 0.125},
    {Ease::OutCubic, 1 - std::pow(0.75, 3), 0.875},
    {Ease::InOutCubic, 4 * std::pow(0.25, 3), 0.5},
    {Ease::InQuart, std::pow(0.25, 4), 0.0625},
    {Ease::OutQuart, 1 - std::pow(0.75, 4), 0.9375},
    {Ease::InOutQuart, 8 * std::pow(0.25, 4), 0.5},
    {Ease::InQuint, std::pow(0.25, 5), 1.0 / 32},
    {Ease::OutQuint, 1 - std::pow(0.75, 5), 1 - 1.0 / 32},
    {Ease::InOutQuint, 16 * std::pow(0.25, 5), 0.5},
    {Ease::InExpo, std::pow(2, -7.5), std::pow(2, -5)},
    {Ease::OutExpo, 1 - std::pow(2, -2.5), 1 - std::pow(2, -5)},
    {Ease::InOutExpo, 0.5 * std::pow(2, -5), 0.5},
    {Ease::InCirc, 1 - std::sqrt(1 - 0.0625), 1 - std::sqrt(0.75)},
    {Ease::OutCirc, std::sqrt(1 - 0.5625), std::sqrt(0.75)},
    {Ease::InOutCirc, 0.5 * (1 - std::sqrt(0.75)), 0.5},
    {Ease::InBack, 0.0625 * ((kS + 1) * 0.25 - kS), 0.25 * ((kS + 1) * 0.5 - kS)},
    {Ease::OutBack, 1 + 0.5625 * ((kS + 1) * -0.75 + kS), 1 + 0.25 * ((kS + 1) * -0.5 + kS)},
    {Ease::InOutBack, 0.5 * 0.25 * ((kS2 + 1) * 0.5 - kS2), 0.5},
    {Ease::InElastic, -kS * std::pow(2, -7.5) * std::sin((-0.75 - kElasticPhase) * 2 * kPi / 0.3),
     -kS * std::pow(2, -5) * std::sin((-0.5 - kElasticPhase) * 2 * kPi / 0.3)},
    {Ease::OutElastic, 1 + kS * std::pow(2, -2.5) * std::sin((0.25 - kElasticPhase) * 2 * kPi / 0.3),
     1 + kS * std::pow(2, -5) * std::sin((0.5 - kElasticPhase) * 2 * kPi / 0.3)},
    {Ease::InOutElastic, -0.5 * kS * std::pow(2, -5) * std::sin((-0.5 - kElasticPhase2) * 2 * kPi / 0.45), 0.5},
    {Ease::InBounce, 1 - bounceOut(0.75), 1 - bounceOut(0.5)},
    {Ease::OutBounce, bounceOut(0.25), bounceOut(0.5)},
    {Ease::InOutBounce, 0.5 * (1 - bounceOut(0.5)), 0.5},
    // Three steps (up, down, up) with the default count; each step's fraction shaped by a quad.
    {Ease::Flash, 0.75, 0.5},
    {Ease::InFlash, 0.75 * 0.75, 1 - 0.25},
    {Ease::OutFlash, 1 - 0.25 * 0.25, 1 - 0.75},
    {Ease::InOutFlash, 1 - 2 * 0.25 * 0.25, 0.5},
};

// Both counts are needed. If one ease were listed twice and another left out, the table length
// would still match, but the set of distinct values would come up one short.
TEST(Ease, TableCoversEveryEase) {
    std::set<int> seen;
    for (const EaseCase& c : kEaseCases) seen.insert(static_cast<int>(c.ease));
    EXPECT_EQ(static_cast<int>(seen.size()), engine::kEaseCount);
    EXPECT_EQ(static_cast<int>(std::size(kEaseCases)), engine::kEaseCount);
}

TEST(Ease, MatchesTextbookFormulaAtZeroQuarterHalfAndEnd) {
    // Two durations: the elastic default period and every formula must scale with duration.
    for (float d : {1.0f, 2.0f}) {
        for (const EaseCase& c : kEaseCases) {
            SCOPED_TRACE(std::string(engine::easeName(c.ease)) + " d=" + std::to_string(d));
            // The ends are compared exactly, while the quarter and half points allow 1e-5 for
            // float results against double expectations.
            EXPECT_EQ(engine::evaluate(c.ease, 0, d), 0.0f);
            EXPECT_NEAR(engine::evaluate(c.ease, d * 0.25f, d), c.quarter, 1e-5);
            EXPECT_NEAR(engine::evaluate(c.ease, d * 0.5f, d), c.half, 1e-5);
            EXPECT_EQ(engine::evaluate(c.ease, d, d), 1.0f);
            // Times past the end or before zero are clamped, not extrapolated. That matters for
            // back and elastic, whose formulas would otherwise carry on beyond the range.
            EXPECT_EQ(engine::evaluate(c.ease, d * 3, d), 1.0f);
            EXPECT_EQ(engine::evaluate(c.ease, -1, d), 0.0f);
        }
    }
}

// Time 0 with duration 0 fits both "at the start" and "at the end". The end has to win, and 0 / 0
// must not leak out as NaN.
TEST(Ease, ZeroDurationIsAlreadyAtTheEnd) {
    for (int i = 0; i < engine::kEaseCount; ++i) EXPECT_EQ(engine::evaluate(static_cast<Ease>(i), 0, 0), 1.0f);
}

TEST(Ease, ParametersReachTheFormulas) {
    for (float t : {0.1f, 0.35f, 0.8f}) {
        // Back with no overshoot is a plain cubic.
        EXPECT_NEAR(engine::evaluate(Ease::InBack, t, 1, 0), engine::evaluate(Ease::InCubic, t, 1), 1e-6);
        EXPECT_NEAR(engine::evaluate(Ease::OutBack, t, 1, 0), engine::evaluate(Ease::OutCubic, t, 1), 1e-6);
        // Elastic amplitude below 1 is raised to 1; an explicit period equal to the default changes nothing.
        EXPECT_NEAR(engine::evaluate(Ease::OutElastic, t, 1, 0.4f), engine::evaluate(Ease::OutElastic, t, 1, 1.0f), 1e-6);
        // The period is given in the units of the duration: 0.3 of a duration of 2 is 0.6. kS is
        // passed along because the amplitude comes before the period in the argument list.
        EXPECT_NEAR(engine::evaluate(Ease::InElastic, t, 2, kS, 0.6f), engine::evaluate(Ease::InElastic, t, 2), 1e-6);
    }
    const double phase = 0.1 / 4;  // amplitude 1: phase is a quarter period
    // Worked through: the decay factor is 2^-3 = 0.125, and (0.3 - 0.025) / 0.1 is 2.75 turns,
    // where the sine is -1. The expected value is therefore 1 - 0.125 = 0.875.
    EXPECT_NEAR(engine::evaluate(Ease::OutElastic, 0.3f, 1, 1, 0.1f),
                1 + std::pow(2, -3) * std::sin((0.3 - phase) * 2 * kPi / 0.1), 1e-5);
}

// Samples each flash variant densely, so a jump where one step meets the next cannot hide between
// the few points used by the table.
TEST(Ease, FlashEndsOnOneStaysInRangeAndIsContinuous) {
    const Ease flashes[] = {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash};
    struct Params {
        float count, decay;
        int steps;  // smallest odd integer >= count
    };
    // Steps alternate up and down, so an odd number is needed to finish on 1. A count of 4 is
    // therefore raised to 5 steps, and 1.70158 to 3.
    const Params params[] = {{1.70158f, 0, 3}, {1, 0, 1}, {4, 0, 5}, {5, 0.5f, 5}, {3, 1, 3}};
    constexpr int kSamples = 4000;
    for (Ease e : flashes) {
        for (const Params& p : params) {
            SCOPED_TRACE(std::string(engine::easeName(e)) + " count=" + std::to_string(p.count));
            EXPECT_EQ(engine::evaluate(e, 0, 1.5f, p.count, p.decay), 0.0f);
            EXPECT_EQ(engine::evaluate(e, 1.5f, 1.5f, p.count, p.decay), 1.0f);
            // A quad-shaped step has slope at most 2, so adjacent samples differ by at most 2*steps/N.
            const double maxJump = 2.0 * p.steps / kSamples + 1e-4;
            // Zero matches the value just checked at time 0, so the first sample is also held to
            // the jump limit. With five steps that limit is 2 * 5 / 4000 + 0.0001 = 0.0026.
            double previous = 0;
            for (int i = 1; i <= kSamples; ++i) {
                const double v = engine::evaluate(e, 1.5f * i / kSamples, 1.5f, p.count, p.decay);
                // ASSERT leaves the test at the first bad sample, where EXPECT could report
                // thousands of failures for a single broken curve.
                ASSERT_GE(v, 0.0);
                ASSERT_LE(v, 1.0);
                ASSERT_LE(std::abs(v - previous), maxJump) << "at sample " << i;
                previous = v;
            }
        }
    }
}

TEST(Ease, FlashDipsAndDecays) {
    // Default: up, then all the way back down at two thirds, then up again.
    EXPECT_NEAR(engine::evaluate(Ease::Flash, 1.0f / 3, 1), 1.0, 1e-5);
    EXPECT_NEAR(engine::evaluate(Ease::Flash, 2.0f / 3, 1), 0.0, 1e-5);
    // Decay 0.5 over five steps: the dips reach 0.5, then 0.75.
    EXPECT_NEAR(engine::evaluate(Ease::Flash, 0.4f, 1, 5, 0.5f), 0.5, 1e-5);
    // Five steps last 0.2 each, so the falling second and fourth steps bottom out at 0.4 and 0.8,
    // the two times sampled here.
    EXPECT_NEAR(engine::evaluate(Ease::Flash, 0.8f, 1, 5, 0.5f), 0.75, 1e-5);
}

// Collecting the names in a set also proves them distinct. Two eases sharing a name would leave
// the set smaller than kEaseCount.
TEST(Ease, NamesRoundTrip) {
    std::set<std::string> names;
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        names.insert(engine::easeName(e));
        EXPECT_EQ(engine::easeFromName(engine::easeName(e)), e);
    }
    EXPECT_EQ(static_cast<int>(names.size()), engine::kEaseCount);
    EXPECT_EQ(engine::easeName(Ease::InOutBack), std::string("InOutBack"));
    // Lookup ignores case but wants the whole name, so the extra letter in the next check yields
    // nullopt instead of a prefix match.
    EXPECT_EQ(engine::easeFromName("outback"), Ease::OutBack);
    EXPECT_EQ(engine::easeFromName("OutBackX"), std::nullopt);
    EXPECT_EQ(engine::easeFromName(""), std::nullopt);
}

// ---------------------------------------------------------------- tweens

class TweenTest : public ::testing::Test {
public:
    // The address v serves both as the target key for kill and isTweening and as the storage the
    // closures read and write. The closures keep the raw pointer, so the variable must outlive any
    // update that still runs the tween.
    Tween floatTo(float* v, float end, float duration) {
        return tweens.toFloat(v, nullptr, [v] { return *v; }, [v](float x) { *v = x; }, end, duration);
    }
    // Counts writes so tests can tell "not touched" from "written with the same value".
    Tween countedTo(float* v, int* writes, float end, float duration) {
        return tweens.toFloat(v, nullptr, [v] { return *v; }, [v, writes](float x) { *v = x; ++*writes; }, end,
                              duration);
    }
    // Passes the same dt as scaled and unscaled time. Tests about pausing call tweens.update
    // directly to make the two differ.
    void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) tweens.update(dt, dt);
    }

    // The fixture outlives the locals of a test body, so a tween left running at the end still
    // points at dead variables. Nothing may update the manager after that point. The small initial
    // size of 8 also lets one test push it into growing.
    TweenManager tweens{8};
    float value = 0;
    int completions = 0;
};

TEST_F(TweenTest, OvershootingFrameLandsExactlyOnEndAndCompletesOnce) {
    value = 0.1f;
    Tween t = floatTo(&value, 0.3f, 1).onComplete([this] { ++completions; });
    step(0.25f);
    // A quarter of the way from 0.1 to 0.3 is 0.1 + 0.2 * 0.25 = 0.15.
    EXPECT_NEAR(value, 0.15f, 1e-6);
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(completions, 0);
    // One frame of 10 s goes far beyond the remaining 0.75 s. The end value is then compared
    // exactly, since the last write must be the end itself and not an interpolated neighbour.
    step(10);
    EXPECT_EQ(value, 0.3f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(tweens.playingCount(), 0);
    // 99 is a marker: if the finished tween were still writing, the next three frames would
    // overwrite it.
    value = 99;
    step(1, 3);
    EXPECT_EQ(value, 99);
    EXPECT_EQ(completions, 1);

    // start + (end - start) * 1 loses the end when the start dwarfs it.
    value = 1e20f;
    // In float, 1.5 - 1e20 rounds to -1e20, so adding the start back would give 0 instead of 1.5.
    floatTo(&value, 1.5f, 1);
    step(2);
    EXPECT_EQ(value, 1.5f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnFirstUpdateEvenWhilePaused) {
    floatTo(&value, 7, 0).onComplete([this] { ++completions; });
    // Zero time in both arguments is what a paused first frame looks like. The tween has no time
    // left to wait for, so it must finish anyway.
    tweens.update(0, 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsNotWhenCreated) {
    floatTo(&value, 10, 1);
    // Reading the start now gives 5 + 5 * 0.5 = 7.5. A start captured at creation would be 0 and
    // lead to 5.
    value = 5;
    step(0.5f);
    EXPECT_FLOAT_EQ(value, 7.5f);
}

TEST_F(TweenTest, DelayLeavesTargetAloneThenCarriesTheRemainder) {
    int writes = 0;
    Tween t = countedTo(&value, &writes, 10, 1).setDelay(0.5f);
    step(0.3f);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(t.elapsed(), 0);
    value = 2;  // changed during the delay: the tween must start from here
    // The total is now 0.75 s, of which the delay takes 0.5 and the remaining 0.25 goes to the
    // tween in the same frame. From a start of 2 that gives 2 + 8 * 0.25 = 4.
    step(0.45f);
    EXPECT_EQ(writes, 1);
    EXPECT_NEAR(t.elapsed(), 0.25f, 1e-5);
    EXPECT_NEAR(value, 2 + 8 * 0.25f, 1e-5);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheValueAtStart) {
    value = 3;
    floatTo(&value, 10, 1).setRelative().setDelay(0.5f);
    // Changed after setRelative, so the offset must be added to 5 and the tween must end on 15.
    // Fixing the end at creation would make it 13.
    value = 5;
    // Uses up the delay exactly; the following half second then moves the value half of the
    // offset, from 5 to 10.
    step(0.5f);
    step(0.5f);
    EXPECT_FLOAT_EQ(value, 10);
    step(1);
    EXPECT_FLOAT_EQ(value, 15);

    float xy[2] = {1, 2};
    // The end array holds four values whatever the count, so with two components the last two
    // entries go unused.
    tweens.to(xy, nullptr, 2, [&xy](float* out) { out[0] = xy[0], out[1] = xy[1]; },
              [&xy](const float* v) { xy[0] = v[0], xy[1] = v[1]; }, {10, -10, 0, 0}, 1)
        .setRelative();
    step(2);
    EXPECT_FLOAT_EQ(xy[0], 11);
    EXPECT_FLOAT_EQ(xy[1], -8);
}

// A row that expects the tween to be inactive also expects exactly one completion; an active row
// expects none. A loop count of -1 repeats without end.
struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    Ease ease;
    float time;
    float expected;  // tween 0 -> 10 over 1 s
    bool active;
};

// At 1.25 s a yoyo is 0.25 into its return, which mirrors to 0.75 and gives 7.5. An incremental
// loop adds the full distance per finished cycle, so 1.5 s gives 10 + 5 = 15. After 101 whole
// cycles an endless yoyo is on a return trip, so 101.25 s gives 7.5 as well.
const LoopCase kLoopCases[] = {
    {"restart second cycle", LoopType::Restart, 3, Ease::Linear, 1.25f, 2.5f, true},
    {"restart third cycle", LoopType::Restart, 3, Ease::Linear, 2.5f, 5, true},
    {"restart done", LoopType::Restart, 3, Ease::Linear, 3.5f, 10, false},
    {"yoyo forward", LoopType::Yoyo, 2, Ease::Linear, 0.5f, 5, true},
    {"yoyo coming back", LoopType::Yoyo, 2, Ease::Linear, 1.25f, 7.5f, true},
    {"yoyo even count ends at start", LoopType::Yoyo, 2, Ease::Linear, 5, 0, false},
    {"yoyo odd count ends at end", LoopType::Yoyo, 3, Ease::Linear, 3.25f, 10, false},
    {"yoyo eased forward", LoopType::Yoyo, 2, Ease::OutQuad, 0.25f, 10 * (1 - 0.75f * 0.75f), true},
    // Backwards in time: a quarter into the return trip shows the curve at three quarters.
    {"yoyo eased back", LoopType::Yoyo, 2, Ease::OutQuad, 1.25f, 10 * (1 - 0.25f * 0.25f), true},
    {"incremental second cycle", LoopType::Incremental, 3, Ease::Linear, 1.5f, 15, true},
    {"incremental done", LoopType::Incremental, 3, Ease::Linear, 4, 30, false},
    {"endless restart", LoopType::Restart, -1, Ease::Linear, 100.25f, 2.5f, true},
    {"endless yoyo odd cycle", LoopType::Yoyo, -1, Ease::Linear, 101.25f, 7.5f, true},
};

TEST(TweenLoops, ValuesMidCycleAndCompletion) {
    for (const LoopCase& c : kLoopCases) {
        // One long frame (remainder carried across cycles) and many small ones must agree.
        for (bool oneFrame : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (oneFrame ? " in one frame" : " in small frames"));
            TweenManager tweens;
            float value = 0;
            int completions = 0;
            Tween t = tweens.toFloat(&value, nullptr, [&value] { return value; }, [&value](float v) { value = v; }, 10, 1)
                          .setLoops(c.loops, c.type)
                          .setEase(c.ease)
                          .onComplete([&completions] { ++completions; });
            if (oneFrame) {
                // A single call may have to cross many cycles: the last row moves 101.25 s at
                // once.
                tweens.update(c.time, c.time);
            } else {
                // The times in the table are multiples of 0.25, so the cast loses nothing: 1.25 s
                // becomes 80 frames. A step of 1/60 would collect rounding error near the cycle
                // borders.
                const int frames = static_cast<int>(c.time * 64);  // 1/64 s adds up exactly
                for (int i = 0; i < frames; ++i) tweens.update(1.0f / 64, 1.0f / 64);
            }
            EXPECT_NEAR(value, c.expected, 1e-4);
            EXPECT_EQ(t.isActive(), c.active);
            // onComplete belongs to the whole run, not to single cycles, so three loops still
            // count as one completion.
            EXPECT_EQ(completions, c.active ? 0 : 1);
        }
    }
}

TEST_F(TweenTest, LoopHandleReportsCycleProgress) {
    Tween t = floatTo(&value, 10, 2).setLoops(3);
    step(4.5f);
    // 4.5 s is two full cycles of 2 s plus 0.5 s. Elapsed time restarts with each cycle, and
    // duration is that of one cycle, not the total of 6.
    EXPECT_EQ(t.completedLoops(), 2);
    EXPECT_NEAR(t.elapsed(), 0.5f, 1e-5);
    EXPECT_EQ(t.duration(), 2);
}

TEST_F(TweenTest, KillWithoutCompleteFreezesAndNeverCompletes) {
    int writes = 0;
    Tween t = countedTo(&value, &writes, 10, 1).onComplete([this] { ++completions; });
    step(0.25f);
    EXPECT_EQ(tweens.kill(&value), 1);
    step(1, 3);
    EXPECT_FLOAT_EQ(value, 2.5f);
    // The single write comes from the step before the kill; the kill itself must not call the
    // setter.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.isActive());
    // Asking for completion after the fact finds nothing to complete, so the count is 0 and the
    // callback stays silent.
    EXPECT_EQ(tweens.kill(&value, true), 0);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillWithCompleteWritesEndAndCompletesOnce) {
    Tween t = floatTo(&value, 10, 1).onComplete([this] { ++completions; });
    step(0.25f);
    EXPECT_EQ(tweens.kill(&value, true), 1);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    // The handle outlived its tween. Killing through it again must not run onComplete a second
    // time.
    t.kill(true);
    step(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, HandleKillCompletesOnlyThatTween) {
    float other = 0;
    Tween a = floatTo(&value, 10, 1).onComplete([this] { ++completions; });
    floatTo(&value, 20, 1);  // same target, different tween
    a.kill(true);
    // No update has run, so the value can only come from completing `a`. The second tween shares
    // the key but is left registered.
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tweens.isTweening(&value));
    floatTo(&other, 10, 1).kill();
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(tweens.isTweening(&other));
}

TEST_F(TweenTest, CompletingADelayedRelativeTweenReadsItsStartFirst) {
    value = 3;
    floatTo(&value, 10, 1).setRelative().setDelay(5);
    // The tween has neither been updated nor passed its 5 s delay, so its start has not been read
    // yet. Completion must fetch 3 first and then write 3 + 10 = 13.
    tweens.kill(&value, true);
    EXPECT_FLOAT_EQ(value, 13);
}

// Kills in the middle of the first cycle and expects the value a full run would have left: a yoyo
// of two loops returns to 0, and three incremental loops add up to 30.
TEST(TweenKill, CompleteJumpsToTheNaturalEndOfAllLoops) {
    struct Case {
        LoopType type;
        int loops;
        float expected;
    };
    for (const Case& c : {Case{LoopType::Restart, 3, 10}, Case{LoopType::Yoyo, 2, 0}, Case{LoopType::Yoyo, 3, 10},
                          Case{LoopType::Incremental, 3, 30}}) {
        TweenManager tweens;
        float value = 0;
        tweens.toFloat(&value, nullptr, [&value] { return value; }, [&value](float v) { value = v; }, 10, 1)
            .setLoops(c.loops, c.type);
        tweens.update(0.5f, 0.5f);
        tweens.kill(&value, true);
        EXPECT_FLOAT_EQ(value, c.expected) << "loop type " << static_cast<int>(c.type) << " x" << c.loops;
    }
}

TEST_F(TweenTest, KillByTargetIsExact) {
    float a = 0, b = 0;
    float aSecond[2] = {0, 0};
    floatTo(&a, 10, 1);
    // Same key as a, different storage: the key decides, not what the setter writes.
    tweens.toFloat(&a, nullptr, [&aSecond] { return aSecond[0]; }, [&aSecond](float v) { aSecond[0] = v; }, 10, 1);
    floatTo(&b, 10, 1);
    step(0.25f);
    // Counts both tweens keyed on &a, including the one whose setter writes aSecond[0].
    EXPECT_EQ(tweens.kill(&a), 2);
    EXPECT_FALSE(tweens.isTweening(&a));
    EXPECT_TRUE(tweens.isTweening(&b));
    // This address was used as a key by no tween, even though it belongs to an array that a setter
    // writes into.
    EXPECT_EQ(tweens.kill(&aSecond[1]), 0);
    EXPECT_EQ(tweens.kill(nullptr), 0);
    step(0.25f);
    EXPECT_FLOAT_EQ(a, 2.5f);
    EXPECT_FLOAT_EQ(aSecond[0], 2.5f);
    EXPECT_FLOAT_EQ(b, 5);
    EXPECT_EQ(tweens.playingCount(), 1);
}

TEST_F(TweenTest, KillOwnerNeverCompletesAndSparesOtherOwners) {
    // Owners are only compared, never dereferenced.
    int ownerStorage[2];
    auto* ownerX = reinterpret_cast<engine::SceneObject*>(&ownerStorage[0]);
    auto* ownerY = reinterpret_cast<engine::SceneObject*>(&ownerStorage[1]);
    float x1 = 0, x2 = 0, y = 0, loose = 0;
    auto make = [this](float* v, engine::SceneObject* owner) {
        return tweens.toFloat(v, owner, [v] { return *v; }, [v](float f) { *v = f; }, 10, 1)
            .onComplete([this] { ++completions; });
    };
    make(&x1, ownerX);
    // Still inside its delay when the owner is killed. It must be counted and removed like the
    // running one, and x2 must stay 0.
    make(&x2, ownerX).setDelay(1);
    make(&y, ownerY);
    make(&loose, nullptr);
    step(0.5f);
    EXPECT_EQ(tweens.killOwner(ownerX), 2);
    // `loose` was created with a null owner, yet null does not select it. Unowned tweens can't be
    // removed in bulk this way.
    EXPECT_EQ(tweens.killOwner(nullptr), 0);
    step(1);
    EXPECT_FLOAT_EQ(x1, 5);
    EXPECT_EQ(x2, 0);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(loose, 10);
    // Just `y` and `loose` reach their end; killing by owner runs no onComplete.
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, KillAllWithAndWithoutComplete) {
    float a = 0, b = 0;
    floatTo(&a, 10, 1).onComplete([this] { ++completions; });
    floatTo(&b, 20, 1).setDelay(3).onComplete([this] { ++completions; });
    // Completion also covers the tween still waiting out its 3 s delay, so b goes straight to 20.
    tweens.killAll(true);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(completions, 2);

    floatTo(&a, 0, 1).onComplete([this] { ++completions; });
    // Without completion the fresh tween from 10 to 0 vanishes before writing anything, so a keeps
    // 10.
    tweens.killAll();
    step(1);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(tweens.playingCount(), 0);
}

TEST_F(TweenTest, UnscaledTweensRunWhilePausedScaledOnesFreeze) {
    float scaled = 0, unscaled = 0;
    floatTo(&scaled, 10, 1);
    floatTo(&unscaled, 10, 1).setUpdate(true);
    // The first argument is scaled time and the second unscaled. Zero scaled time with real time
    // still passing is the paused state.
    tweens.update(0, 0.5f);
    EXPECT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(unscaled, 5);
    tweens.update(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(scaled, 2.5f);
    EXPECT_EQ(unscaled, 10);
}

TEST_F(TweenTest, UnscaledDelayCountsUnscaledTime) {
    int writes = 0;
    countedTo(&value, &writes, 10, 1).setDelay(0.5f).setUpdate(true);
    // The delay and the tween draw on the same unscaled clock: 0.75 - 0.5 leaves 0.25 s of the
    // tween, or 2.5.
    tweens.update(0, 0.75f);
    EXPECT_EQ(writes, 1);
    EXPECT_FLOAT_EQ(value, 2.5f);
}

// ---- callbacks that create or kill tweens while the manager is updating

TEST_F(TweenTest, TweenChainedFromOnCompleteStartsNextFrame) {
    float other = 0;
    floatTo(&value, 10, 1).onComplete([this] { floatTo(&value, 20, 1); });
    // Free a slot right after the first tween so the chained one lands where this frame's scan still goes.
    Tween gap = floatTo(&other, 10, 1);
    // Lasts 5 s so that a live tween remains registered beyond the gap when the first one
    // completes.
    floatTo(&other, 10, 5);
    gap.kill();
    step(1);
    EXPECT_EQ(value, 10);  // the new tween must not consume this frame's time
    EXPECT_TRUE(tweens.isTweening(&value));
    // The chained tween starts from the 10 left by its predecessor, so half a second later it is
    // at 10 + 10 * 0.5 = 15.
    step(0.5f);
    EXPECT_FLOAT_EQ(value, 15);
}

TEST_F(TweenTest, ACallbackKillingItsOwnTweenStopsItAtOnce) {
    enum class Killer { Getter, Setter, OnUpdate };
    struct Case {
        Killer killer;
        int writes, updates;
    };
    // The counts show where processing stops. A kill in the getter prevents the write; one in the
    // setter lets that call finish but skips onUpdate; one in onUpdate comes after both and still
    // blocks onComplete.
    for (const Case& c : {Case{Killer::Getter, 0, 0}, Case{Killer::Setter, 1, 0}, Case{Killer::OnUpdate, 1, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.killer));
        // Declared ahead of the tween because the closures capture it by reference. They first run
        // during step, by which time the handle has been assigned.
        Tween self;
        int writes = 0, updates = 0;
        // The counter belongs to the fixture and would otherwise carry over from the previous
        // case.
        completions = 0;
        // Each closure touches its captures after the kill: they are still running from the dying slot.
        // The captures are too big for std::function's inline buffer, so ASan sees any early free.
        self = tweens.toFloat(
            &value, nullptr,
            [&, c] {
                if (c.killer == Killer::Getter) self.kill();
                return value;
            },
            [&, c](float v) {
                if (c.killer == Killer::Setter) self.kill();
                value = v;
                ++writes;
            },
            10, 1);
        self.onUpdate([&, c] {
                if (c.killer == Killer::OnUpdate) self.kill();  // on the final frame: must not complete
                ++updates;
            })
            .onComplete([this] { ++completions; });
        // The first 2 s frame already passes the 1 s end, so the kill competes with completion.
        // Two further frames show that nothing runs again.
        step(2, 3);
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(tweens.playingCount(), 0);
    }
}

TEST_F(TweenTest, KillingTheWholeTargetFromACallbackSkipsItsLaterTweens) {
    int firstWrites = 0, secondWrites = 0;
    float other = 0;
    Tween earlier = floatTo(&other, 10, 1);
    // Kills both tweens on &value after the first has written. The second is still ahead in the
    // same update and must be skipped, hence its zero writes.
    countedTo(&value, &firstWrites, 10, 1).onUpdate([this] { tweens.kill(&value); });
    countedTo(&value, &secondWrites, 10, 1);
    // Filled in further down, after the killing tween is registered, so that it comes later in the
    // update order. The closure sees the assignment because it captures by reference.
    Tween later;
    // Kills one tween already updated this frame and one not reached yet.
    tweens.toFloat(&completions, nullptr, [] { return 0.0f; },
                   [&earlier, &later](float) {
                       earlier.kill();
                       later.kill(true);
                   },
                   1, 1);
    later = floatTo(&other, 10, 1);
    step(0.5f);
    EXPECT_EQ(firstWrites, 1);
    EXPECT_EQ(secondWrites, 0);
    EXPECT_FALSE(tweens.isTweening(&value));
    // `earlier` had already written 5 in this frame; completing `later` then overwrites it with
    // the end value.
    EXPECT_EQ(other, 10);  // `later` completed from inside the update
    EXPECT_FALSE(earlier.isActive());
}

TEST_F(TweenTest, KillAllFromACallbackIsSafe) {
    float a = 0, b = 0;
    // The calling tween is still registered inside its onUpdate, so it completes too, exactly once.
    floatTo(&a, 10, 1).onUpdate([this] { tweens.killAll(true); }).onComplete([this] { ++completions; });
    floatTo(&b, 10, 1).onComplete([this] { ++completions; });
    step(0.25f);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(tweens.playingCount(), 0);
    // Zeroing both variables makes any late write by a killed tween visible in the next step.
    a = b = 0;
    step(1);
    EXPECT_EQ(a + b, 0);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, CreatingManyTweensInsideASetterGrowsSafely) {
    // The running setter's own captures must survive the slab growing underneath it.
    struct State {
        TweenTest* test;
        int spawned = 0;
        std::vector<float> values = std::vector<float>(300, 0.0f);
    } state{this};
    // Captured by value, so the pointer itself is stored in the closure. Reading it after the
    // spawning loop therefore tests the closure's own storage, not just `state`.
    State* s = &state;
    tweens.toFloat(
        &value, nullptr, [this] { return value; },
        [s](float v) {
            s->test->value = v;
            // The setter runs on each update; this guard keeps it from spawning another 300 tweens
            // in the second step.
            if (s->spawned > 0) return;
            for (float& f : s->values) s->test->floatTo(&f, 1, 1);
            s->spawned = static_cast<int>(s->values.size());
            s->test->value = v + 100;  // reads the capture after growth
        },
        10, 1);
    step(0.5f);
    // Halfway from 0 to 10 is 5, and the extra 100 proves that the code after the growth was
    // reached with v intact.
    EXPECT_FLOAT_EQ(value, 105);
    // 300 spawned tweens plus the one running exceed the initial 8 by far, so the storage must
    // have grown during the call.
    EXPECT_GE(tweens.capacity(), 301);
    EXPECT_EQ(state.values.front(), 0);  // created this frame: not advanced yet
    EXPECT_EQ(state.values.back(), 0);
    step(0.5f);
    EXPECT_FLOAT_EQ(state.values.front(), 0.5f);
    EXPECT_FLOAT_EQ(state.values.back(), 0.5f);
}

TEST_F(TweenTest, KillCompleteDoesNotSwallowATweenItsOnCompleteStarts) {
    floatTo(&value, 10, 1).onComplete([this] {
        ++completions;
        floatTo(&value, 20, 1);
    });
    // The result counts just the tween that was there when the kill began. The one started by its
    // onComplete is neither counted nor removed, although it has the same target.
    EXPECT_EQ(tweens.kill(&value, true), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tweens.isTweening(&value));
    step(0.5f);
    EXPECT_FLOAT_EQ(value, 15);
}

TEST_F(TweenTest, HandleIsInactiveInsideItsOwnOnComplete) {
    Tween self;
    // Starts as true so that the final check fails if the callback never runs.
    bool activeInside = true;
    self = floatTo(&value, 10, 1).onComplete([&] {
        ++completions;
        activeInside = self.isActive();
        // Tries to complete the tween from within its own completion, which would recurse or count
        // twice if the handle were still live.
        self.kill(true);
    });
    step(1);
    EXPECT_FALSE(activeInside);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, UpdateFromInsideACallbackIsIgnored) {
    // If the nested call took effect, its full second would finish the tween at 10 instead of
    // leaving it at 2.5.
    floatTo(&value, 10, 1).onUpdate([this] { tweens.update(1, 1); });
    step(0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
}

// ---- int and vector tweens

TEST_F(TweenTest, IntTweenCountsUpMonotonicallyToTheExactEnd) {
    int score = 5000;
    tweens.toInt(&score, nullptr, [&score] { return score; }, [&score](int v) { score = v; }, 6234, 0.5f)
        .setEase(Ease::OutCubic)
        .onComplete([this] { ++completions; });
    std::vector<int> seen;
    // The frame cap keeps the test finite if the tween never completes.
    for (int frame = 0; frame < 40 && tweens.playingCount() > 0; ++frame) {
        step(1.0f / 60);
        seen.push_back(score);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 6234);
    EXPECT_EQ(completions, 1);
    // Half a second at 60 frames per second is 30 frames; one more is allowed for rounding in the
    // summed time.
    EXPECT_LE(seen.size(), 31u);
    // Equal neighbours are accepted, because the slow end of the curve may round to the same
    // integer twice.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]) << "frame " << i;
    EXPECT_GT(std::set<int>(seen.begin(), seen.end()).size(), 20u);  // counts, does not jump
}

TEST_F(TweenTest, IntTweenRoundsHalfAwayFromZeroAndKeepsLargeValuesExact) {
    struct Case {
        int start, end;
        float at;
        int expected;
    };
    // 10 * 0.25 is 2.5 and becomes 3, while -2.5 becomes -3. Near 100000000 floats are 8 apart, so
    // interpolating in float would miss 100000005.
    const Case cases[] = {
        {0, 10, 0.25f, 3},  {0, 10, 0.2f, 2},  {0, -10, 0.25f, -3},
        // Beyond float precision: 100000005 is not a float.
        {100000000, 100000010, 0.5f, 100000005},
    };
    for (const Case& c : cases) {
        int v = c.start;
        tweens.toInt(&v, nullptr, [&v] { return v; }, [&v](int x) { v = x; }, c.end, 1);
        // The duration is 1, so the step length equals the fraction of the way travelled.
        step(c.at);
        EXPECT_EQ(v, c.expected) << c.start << " -> " << c.end << " at " << c.at;
        // The setter refers to v, which dies at the end of this iteration. Without the kill, the
        // next step would write through a dangling reference.
        tweens.kill(&v);
    }
}

TEST_F(TweenTest, VectorTweenInterpolatesEachComponent) {
    // The fourth element lies outside the three tweened components. It has to keep -1, and the
    // matching end value of 99 must not appear.
    float v[4] = {0, 0, 0, -1};
    tweens.to(v, nullptr, 3, [&v](float* out) { out[0] = v[0], out[1] = v[1], out[2] = v[2]; },
              [&v](const float* in) { v[0] = in[0], v[1] = in[1], v[2] = in[2]; }, {10, 20, 30, 99}, 1);
    step(0.5f);
    EXPECT_FLOAT_EQ(v[0], 5);
    EXPECT_FLOAT_EQ(v[1], 10);
    EXPECT_FLOAT_EQ(v[2], 15);
    EXPECT_EQ(v[3], -1);
    step(1);
    EXPECT_EQ(v[2], 30);
}

TEST_F(TweenTest, InvalidRequestsReturnAnInactiveHandle) {
    float v[4] = {};
    // Component counts from 1 to 4 are valid, so 0 and 5 probe both sides of the range. The two
    // checks after these leave out the getter and then the setter.
    EXPECT_FALSE(tweens.to(v, nullptr, 0, [](float*) {}, [](const float*) {}, {}, 1).isActive());
    EXPECT_FALSE(tweens.to(v, nullptr, 5, [](float*) {}, [](const float*) {}, {}, 1).isActive());
    EXPECT_FALSE(tweens.toFloat(v, nullptr, nullptr, [](float) {}, 1, 1).isActive());
    EXPECT_FALSE(tweens.toInt(v, nullptr, [] { return 0; }, nullptr, 1, 1).isActive());
    EXPECT_EQ(tweens.playingCount(), 0);
}

// ---- handles

TEST_F(TweenTest, StaleHandleIsANoOpEvenAfterItsSlotIsReused) {
    Tween stale = floatTo(&value, 10, 1).onComplete([this] { ++completions; });
    step(1);
    EXPECT_EQ(completions, 1);

    float other = 0;
    Tween fresh = floatTo(&other, 10, 1);  // most likely the slot `stale` used
    // Each call here would visibly harm `fresh` if the handle were matched by slot alone: a 5 s
    // delay or endless loops would keep it from finishing in the step below.
    stale.setDelay(5).setLoops(-1).setEase(Ease::InBack).setRelative().onComplete([this] { completions += 100; });
    stale.kill(true);
    stale.kill();
    EXPECT_FALSE(stale.isActive());
    EXPECT_EQ(stale.elapsed(), 0);
    EXPECT_EQ(stale.duration(), 0);
    EXPECT_TRUE(fresh.isActive());
    step(1);
    EXPECT_EQ(other, 10);
    EXPECT_EQ(completions, 1);

    // A default-constructed handle refers to no tween, yet its setters can still be chained and
    // its queries return zero.
    Tween none;
    none.setEase(Ease::OutBack).setDelay(1).onUpdate([] {}).kill(true);
    EXPECT_FALSE(none.isActive());
    EXPECT_EQ(none.completedLoops(), 0);
}

// ---- memory

TEST(TweenMemory, SteadyStateCreatesAndUpdatesWithoutHeapAllocation) {
    // A round creates 64 + 32 + 32 = 128 tweens, half of the requested 256, so the slab has no
    // reason to grow.
    TweenManager tweens(256);
    const int capacity = tweens.capacity();
    std::vector<float> floats(64, 0.0f);
    std::vector<int> ints(32, 0);
    std::vector<std::array<float, 4>> vecs(32);
    int completions = 0;

    // Mixes float, int and four-component tweens with delays, loops, eases and callbacks, so the
    // allocation check covers the usual ways of setting one up. The closures capture a single
    // pointer or reference, which keeps them small enough to be stored inline by common
    // std::function implementations.
    auto round = [&] {
        for (float& f : floats) {
            float* p = &f;
            tweens.toFloat(p, nullptr, [p] { return *p; }, [p](float v) { *p = v; }, 1, 0.5f)
                .setEase(Ease::OutBack)
                .setLoops(2, LoopType::Yoyo)
                .onComplete([&completions] { ++completions; });
        }
        for (int& i : ints) {
            int* p = &i;
            tweens.toInt(p, nullptr, [p] { return *p; }, [p](int v) { *p = v; }, 100, 0.5f).setDelay(0.1f);
        }
        for (auto& v : vecs) {
            float* p = v.data();
            tweens.to(p, nullptr, 4, [p](float* out) { std::copy(p, p + 4, out); },
                      [p](const float* in) { std::copy(in, in + 4, p); }, {1, 2, 3, 4}, 0.5f)
                .setUpdate(true)
                .onUpdate([p] { p[0] += 0; });
        }
        // 90 frames are 1.5 s, longer than the slowest tween: the yoyo needs two cycles of 0.5 s
        // and the ints 0.1 + 0.5 s. The kills afterwards find nothing left to complete.
        for (int frame = 0; frame < 90; ++frame) tweens.update(1.0f / 60, 1.0f / 60);
        tweens.kill(ints.data());
        tweens.killAll(true);
    };

    round();  // warm-up
    // Taken after the warm-up, so one-time allocations of the first round don't count against the
    // steady state.
    const uint64_t before = engine::threadAllocationCount();
    round();
    round();
    EXPECT_EQ(engine::threadAllocationCount() - before, 0u);
    EXPECT_EQ(tweens.capacity(), capacity);
    // 64 float tweens in each of three rounds, completing once per tween although each runs two
    // loops.
    EXPECT_EQ(completions, 64 * 3);
}

}  // namespace
