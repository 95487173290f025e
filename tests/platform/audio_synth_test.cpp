// Procedural clips: length, level, pitch and sweeps, noise and its filter, layering,
// echo and seamless loops, and that the same recipe always gives the same samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <vector>

#include "platform/audio/Synth.h"

using namespace engine;

namespace {

constexpr int kRate = AudioClip::kSampleRate;

size_t at(float seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// Rising zero crossings in [from, to) seconds: the pitch, for a clean wave.
int risingCrossings(const std::vector<float>& s, float from, float to) {
    int n = 0;
    for (size_t i = std::max<size_t>(at(from), 1); i < std::min(at(to), s.size()); ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

float peakIn(const std::vector<float>& s, float from, float to) {
    float p = 0;
    for (size_t i = at(from); i < std::min(at(to), s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

// Correlation of neighbouring samples: near 0 for white noise, near 1 when only lows remain.
double lagOneCorrelation(const std::vector<float>& s) {
    double xy = 0, xx = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        xy += double(s[i]) * s[i - 1];
        xx += double(s[i]) * s[i];
    }
    return xx > 0 ? xy / xx : 0;
}

struct WaveCase {
    Wave wave;
    const char* name;
};

class ToneWaves : public ::testing::TestWithParam<WaveCase> {};

}  // namespace

TEST_P(ToneWaves, HasItsLengthPitchAndTargetPeak) {
    Synth s;
    s.tone(GetParam().wave, 441, 0.5f).envelope(0.01f, 0, 1, 0.02f);
    s.normalize(0.6f);
    std::vector<float> out = s.render();
    ASSERT_EQ(out.size(), at(0.5f));
    float peak = peakIn(out, 0, 0.5f);
    EXPECT_NEAR(peak, 0.6f, 1e-6f);
    EXPECT_NEAR(risingCrossings(out, 0.1f, 0.4f), 441 * 0.3, 2);
    // The envelope opens and closes at silence: no click at either end.
    EXPECT_LT(std::fabs(out.front()), 0.01f);
    EXPECT_LT(std::fabs(out.back()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Synth, ToneWaves,
                         ::testing::Values(WaveCase{Wave::Sine, "Sine"}, WaveCase{Wave::Square, "Square"},
                                           WaveCase{Wave::Triangle, "Triangle"}, WaveCase{Wave::Saw, "Saw"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Synth, SweepsFollowTheirCurve) {
    // Halfway through a 200 -> 1800 Hz sweep: 1000 Hz when linear, 600 Hz (the
    // geometric mean) when exponential.
    struct Case {
        Sweep sweep;
        double midHz;
    };
    for (Case c : {Case{Sweep::Linear, 1000}, Case{Sweep::Exponential, 600}}) {
        Synth s;
        s.tone(Wave::Sine, 200, 1.0f).sweepTo(1800, c.sweep);
        auto out = s.render();
        double measured = risingCrossings(out, 0.45f, 0.55f) / 0.1;
        EXPECT_NEAR(measured, c.midHz, 40) << (c.sweep == Sweep::Linear ? "linear" : "exponential");
        EXPECT_GT(risingCrossings(out, 0.9f, 1.0f), risingCrossings(out, 0.0f, 0.1f) * 5);
    }
}

TEST(Synth, SameRecipeSameSamplesAndTheSeedChangesTheNoise) {
    auto make = [](uint32_t seed) {
        Synth s;
        s.tone(Wave::Square, 330, 0.2f).sweepTo(660).envelope(0.005f, 0.05f, 0.4f, 0.05f);
        s.noise(Noise::Pink, 0.15f, seed).lowpass(6000, 800).gain(0.5f).at(0.05f);
        s.echo(0.08f, 0.4f, 2).normalize(0.7f);
        return s.render();
    };
    EXPECT_EQ(make(7), make(7));
    EXPECT_NE(make(7), make(8));
}

TEST(Synth, NoiseColourAndLowpassShapeTheSpectrum) {
    auto noise = [](Noise color, float lowpassHz) {
        Synth s;
        auto& layer = s.noise(color, 0.5f, 3);
        if (lowpassHz > 0) layer.lowpass(lowpassHz);
        return lagOneCorrelation(s.render());
    };
    double white = noise(Noise::White, 0), pink = noise(Noise::Pink, 0), muffled = noise(Noise::White, 300);
    EXPECT_LT(std::fabs(white), 0.1);
    EXPECT_GT(pink, 0.5);
    EXPECT_GT(muffled, 0.9);
}

TEST(Synth, LayersSitAtTheirOffsetsAndEchoRepeatsQuieter) {
    Synth s;
    s.tone(Wave::Sine, 1000, 0.05f).at(0.2f);
    s.echo(0.1f, 0.5f, 2);
    auto out = s.render();
    ASSERT_EQ(out.size(), at(0.2f + 0.05f + 0.2f));
    EXPECT_EQ(peakIn(out, 0, 0.2f), 0.0f);
    float dry = peakIn(out, 0.2f, 0.25f);
    EXPECT_GT(dry, 0.9f);
    EXPECT_NEAR(peakIn(out, 0.3f, 0.35f), dry * 0.5f, 1e-3f);
    EXPECT_NEAR(peakIn(out, 0.4f, 0.45f), dry * 0.25f, 1e-3f);
    EXPECT_LT(peakIn(out, 0.25f, 0.3f), 1e-6f);
}

TEST(Synth, LoopLengthIsExactAndWrapsTheTail) {
    Synth s;
    s.tone(Wave::Sine, 500, 0.3f).at(0.4f);  // sounds from 0.4 s to 0.7 s
    s.loopLength(0.5f);
    auto out = s.render();
    ASSERT_EQ(out.size(), at(0.5f));
    EXPECT_GT(peakIn(out, 0.0f, 0.2f), 0.5f) << "what passed the end comes round to the start";
    EXPECT_EQ(peakIn(out, 0.21f, 0.39f), 0.0f);
    EXPECT_GT(peakIn(out, 0.4f, 0.5f), 0.5f);
}

TEST(Synth, BuildsClipsInEitherFormat) {
    Synth s;
    s.tone(Wave::Triangle, 880, 0.25f);
    s.normalize(0.5f);
    auto f = s.build("chime");
    auto i = s.build("chime16", SampleFormat::Int16);
    EXPECT_EQ(f->name(), "chime");
    EXPECT_EQ(f->format(), SampleFormat::Float32);
    EXPECT_EQ(i->format(), SampleFormat::Int16);
    EXPECT_EQ(f->frames(), at(0.25f));
    EXPECT_EQ(i->frames(), f->frames());
    EXPECT_FLOAT_EQ(f->length(), 0.25f);
    EXPECT_NEAR(f->peak(), 0.5f, 1e-6f);
    EXPECT_NEAR(i->peak(), 0.5f, 1.0f / 32767);
    EXPECT_NE(f->id(), i->id());
}

// At exit the game abandons clips still being made: the work stops and gives nothing.
TEST(Synth, AnAbandonedBuildGivesNothing) {
    Synth s;
    for (int i = 0; i < 4; ++i) s.tone(Wave::Sine, 220.0f * static_cast<float>(i + 1), 0.5f).at(0.1f * static_cast<float>(i));
    std::atomic<bool> abandon{false};
    ASSERT_NE(s.build("kept", SampleFormat::Float32, &abandon), nullptr);
    abandon = true;
    EXPECT_EQ(s.build("dropped", SampleFormat::Float32, &abandon), nullptr);
    EXPECT_TRUE(s.render(&abandon).empty());
}

TEST(Synth, EnvelopeShape) {
    struct Case {
        Envelope env;
        float t, duration, level;
    };
    const Envelope adsr{0.1f, 0.1f, 0.5f, 0.2f};
    for (const Case& c : {
             Case{adsr, 0.05f, 1.0f, 0.5f},   // halfway up the attack
             Case{adsr, 0.15f, 1.0f, 0.75f},  // halfway down the decay
             Case{adsr, 0.5f, 1.0f, 0.5f},    // sustain
             Case{adsr, 0.9f, 1.0f, 0.25f},   // halfway through the release
             Case{adsr, 1.0f, 1.0f, 0.0f},
             Case{adsr, 0.1f, 0.2f, 0.5f},    // too short for the whole envelope: times shrink by half
             Case{adsr, -0.1f, 1.0f, 0.0f},
         })
        EXPECT_NEAR(c.env.at(c.t, c.duration), c.level, 1e-5f) << "t=" << c.t << " duration=" << c.duration;
}
