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

// A run of notes, tones and noise bursts with filters, `every` seconds apart.
void addNotes(Synth& s, int count, float every, float seconds, float level = 1) {
    for (int i = 0; i < count; ++i) {
        const float start = every * static_cast<float>(i);
        s.tone(i % 3 ? Wave::Square : Wave::Sine, Synth::noteHz(48 + (i * 7) % 24), seconds)
            .envelope(0.01f, 0.05f, 0.6f, 0.08f)
            .gain(level)
            .at(start);
        if (i % 5 == 0) s.noise(Noise::Pink, 0.04f, static_cast<uint32_t>(i + 1)).lowpass(3000, 600).highpass(80).at(start);
    }
}

// Layer `i` of a run: a tone or a filtered noise burst, `every` seconds after the last,
// quiet enough that a few dozen never add up to a clipped sample.
void addLayer(Synth& s, int i, float every) {
    const float start = every * static_cast<float>(i);
    if (i % 4 == 3) s.noise(Noise::Pink, 0.05f, static_cast<uint32_t>(i)).lowpass(3000, 500).highpass(90).gain(0.03f).at(start);
    else s.tone(i % 2 ? Wave::Saw : Wave::Sine, Synth::noteHz(50 + i % 19), 0.23f).sweepTo(300).gain(0.03f).at(start);
}

// The clip is mixed a block of samples at a time, the dry mix kept only as far back as
// the echoes reach and the loop's start held for its wrap: it must add up, sample for
// sample, as the layers, their echoes and the wrap added in one buffer.
TEST(Synth, BlocksAddUpAsTheWholeClipInOneBuffer) {
    constexpr int kLayers = 30;
    constexpr float kEvery = 0.031f, kDelay = 0.113f, kFeedback = 0.45f, kLoop = 0.57f;
    constexpr int kRepeats = 3;
    Synth whole;
    for (int i = 0; i < kLayers; ++i) addLayer(whole, i, kEvery);
    whole.echo(kDelay, kFeedback, kRepeats).loopLength(kLoop);

    std::vector<float> dry;
    for (int i = 0; i < kLayers; ++i) {
        Synth one;
        addLayer(one, i, kEvery);
        const std::vector<float> part = one.render();
        if (part.size() > dry.size()) dry.resize(part.size(), 0.0f);
        for (size_t j = 0; j < part.size(); ++j) dry[j] += part[j];
    }
    const auto samples = [](float seconds) { return static_cast<size_t>(std::lround(static_cast<double>(seconds) * kRate)); };
    const size_t delay = samples(kDelay), loop = samples(kLoop);
    std::vector<float> mixed(dry.size() + delay * kRepeats, 0.0f);
    for (size_t j = 0; j < mixed.size(); ++j) {
        float y = j < dry.size() ? dry[j] : 0.0f;
        double gain = 1;
        for (size_t k = 1; k <= kRepeats; ++k) {
            gain *= kFeedback;
            if (j >= delay * k && j - delay * k < dry.size()) y += static_cast<float>(static_cast<double>(dry[j - delay * k]) * gain);
        }
        mixed[j] = y;
    }
    ASSERT_GT(mixed.size(), 2 * loop) << "the tail should wrap more than once";
    for (size_t j = loop; j < mixed.size(); ++j) mixed[j % loop] += mixed[j];
    mixed.resize(loop);

    float loudest = 0;
    for (float v : mixed) loudest = std::max(loudest, std::fabs(v));
    ASSERT_LT(loudest, 1.0f) << "quiet enough never to be clipped";
    EXPECT_EQ(whole.render(), mixed);
}

// A long clip can be made twice (its peak, then its samples) so that its floats are
// never held whole; it must come out sample for sample as the clip mixed in one buffer.
// Blocks of 4096 samples meet layers, echoes and the loop's wrap at every place here.
TEST(Synth, TwoPassesMakeTheSameClipAsOne) {
    struct Case {
        const char* name;
        void (*make)(Synth&);
    };
    const Case cases[] = {
        {"music: echoes, a loop and its wrap, normalised",
         [](Synth& s) {
             addNotes(s, 120, 0.025f, 0.2f);
             s.echo(0.11f, 0.45f, 2).loopLength(2.5f).normalize(0.32f);
         }},
        {"a tail longer than the loop wraps more than once",
         [](Synth& s) {
             addNotes(s, 10, 0.05f, 0.9f);
             s.echo(0.3f, 0.7f, 3).loopLength(0.4f).normalize(0.8f);
         }},
        {"not normalised, loud enough to clip", [](Synth& s) { addNotes(s, 40, 0.01f, 0.3f, 3); }},
        {"echoes, no loop",
         [](Synth& s) {
             addNotes(s, 30, 0.04f, 0.1f);
             s.echo(0.2f, 0.5f, 4).normalize(0.5f);
         }},
        {"a loop longer than what sounds",
         [](Synth& s) {
             addNotes(s, 5, 0.05f, 0.1f);
             s.loopLength(1.0f).normalize(0.6f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Synth s;
        c.make(s);
        auto once = s.build("once", SampleFormat::Int16);
        auto twice = s.buildInTwoPasses("twice");
        ASSERT_TRUE(once && twice);
        ASSERT_EQ(twice->frames(), s.length());
        ASSERT_EQ(once->frames(), twice->frames());
        const auto a = once->int16Samples(), b = twice->int16Samples();
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
        EXPECT_GT(once->peak(), 0.1f);
    }
    std::atomic<bool> abandon{true};
    Synth s;
    addNotes(s, 10, 0.1f, 0.5f);
    s.normalize(0.5f);
    EXPECT_EQ(s.buildInTwoPasses("dropped", &abandon), nullptr);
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
