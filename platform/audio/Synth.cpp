#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr double kTwoPi = 6.283185307179586;

size_t samplesFor(float seconds) {
    return seconds > 0 ? static_cast<size_t>(std::lround(static_cast<double>(seconds) * kRate)) : 0;
}

// Rounds off the step of a square or saw edge, which would otherwise alias audibly.
double polyBlep(double t, double dt) {
    if (dt <= 0) return 0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double waveAt(Wave wave, double phase, double dt) {
    switch (wave) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Square: {
            double v = phase < 0.5 ? 1.0 : -1.0;
            return v + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 0.5, 1.0), dt);
        }
        case Wave::Triangle: return 1.0 - 4.0 * std::fabs(std::fmod(phase + 0.25, 1.0) - 0.5);
        case Wave::Saw: return 2.0 * phase - 1.0 - polyBlep(phase, dt);
    }
    return 0;
}

// xorshift32: small, fast and the same on every machine.
struct NoiseSource {
    uint32_t state;
    explicit NoiseSource(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
};

// Coefficient of a one-pole lowpass at this cutoff.
double onePole(double hz) {
    hz = std::clamp(hz, 1.0, static_cast<double>(kRate) * 0.49);
    return 1.0 - std::exp(-kTwoPi * hz / kRate);
}

// Looked at every few thousand samples: a layer of music runs to millions, and a quit
// should not wait for one to end.
constexpr size_t kAbandonCheck = 4096;

bool abandoned(const std::atomic<bool>* abandon) { return abandon && abandon->load(std::memory_order_relaxed); }

}  // namespace

float Envelope::at(float t, float duration) const {
    if (t < 0 || t > duration || duration <= 0) return 0;
    float a = std::max(attack, 0.0f), d = std::max(decay, 0.0f), r = std::max(release, 0.0f);
    float s = std::clamp(sustain, 0.0f, 1.0f);
    float total = a + d + r;
    if (total > duration) {
        float k = duration / total;
        a *= k;
        d *= k;
        r *= k;
    }
    float releaseAt = duration - r;
    float u = std::min(t, releaseAt);
    float level;
    if (u < a) level = u / a;
    else if (u < a + d) level = 1 - (1 - s) * (u - a) / d;
    else level = s;
    if (t > releaseAt && r > 0) level *= (duration - t) / r;
    return level;
}

Synth::Layer& Synth::Layer::sweepTo(float hz, Sweep how) {
    endHz = hz;
    sweep = how;
    return *this;
}
Synth::Layer& Synth::Layer::envelope(float a, float d, float s, float r) { return envelope(Envelope{a, d, s, r}); }
Synth::Layer& Synth::Layer::envelope(const Envelope& e) {
    env = e;
    return *this;
}
Synth::Layer& Synth::Layer::gain(float g) {
    level = g;
    return *this;
}
Synth::Layer& Synth::Layer::at(float offsetSeconds) {
    offset = std::max(offsetSeconds, 0.0f);
    return *this;
}
Synth::Layer& Synth::Layer::lowpass(float hz) { return lowpass(hz, hz); }
Synth::Layer& Synth::Layer::lowpass(float fromHz, float toHz) {
    lowFrom = std::max(fromHz, 0.0f);
    lowTo = std::max(toHz, 0.0f);
    return *this;
}
Synth::Layer& Synth::Layer::highpass(float hz) {
    high = std::max(hz, 0.0f);
    return *this;
}

Synth::Layer& Synth::tone(Wave wave, float hz, float seconds) {
    Layer& l = layers_.emplace_back();
    l.wave = wave;
    l.startHz = l.endHz = hz;
    l.seconds = std::max(seconds, 0.0f);
    return l;
}

Synth::Layer& Synth::noise(Noise color, float seconds, uint32_t seed) {
    Layer& l = layers_.emplace_back();
    l.isNoise = true;
    l.color = color;
    l.seed = seed;
    l.seconds = std::max(seconds, 0.0f);
    return l;
}

Synth& Synth::echo(float delay, float feedback, int repeats) {
    echoDelay_ = std::max(delay, 0.0f);
    echoFeedback_ = std::clamp(feedback, 0.0f, 1.0f);
    echoRepeats_ = std::max(repeats, 0);
    return *this;
}

Synth& Synth::normalize(float peak) {
    peak_ = std::clamp(peak, 0.0f, 1.0f);
    return *this;
}

Synth& Synth::loopLength(float seconds) {
    loopSeconds_ = std::max(seconds, 0.0f);
    return *this;
}

float Synth::noteHz(int midiNote) { return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f); }

std::vector<float> Synth::render(const std::atomic<bool>* abandon) const {
    size_t dryLength = 0;
    for (const Layer& l : layers_) dryLength = std::max(dryLength, samplesFor(l.offset) + samplesFor(l.seconds));
    const bool echoes = echoRepeats_ > 0 && echoDelay_ > 0 && echoFeedback_ > 0;
    const size_t delay = echoes ? samplesFor(echoDelay_) : 0;
    const size_t mixLength = dryLength + delay * static_cast<size_t>(echoes ? echoRepeats_ : 0);
    // One buffer of floats throughout (their 24 bits are far finer than the 16 played):
    // the echoes and the loop's wrap are added in place. A loop of music is over a
    // million samples.
    std::vector<float> mix;
    mix.reserve(std::max(mixLength, loopSeconds_ > 0 ? samplesFor(loopSeconds_) : size_t{0}));
    mix.assign(dryLength, 0.0f);

    for (const Layer& l : layers_) {
        size_t start = samplesFor(l.offset), n = samplesFor(l.seconds);
        NoiseSource rng(l.seed);
        double pink[3] = {0, 0, 0};
        double phase = 0, low = 0, highLow = 0;
        double step = n > 1 ? 1.0 / static_cast<double>(n - 1) : 0.0;  // 0..1 over the layer
        // Exponential curves advance by a constant ratio per sample: no pow() per sample.
        bool expSweep = l.sweep == Sweep::Exponential && l.startHz > 0 && l.endHz > 0;
        double hz = l.startHz;
        double hzRatio = expSweep ? std::pow(static_cast<double>(l.endHz) / l.startHz, step) : 1.0;
        double hzStep = (static_cast<double>(l.endHz) - l.startHz) * step;
        bool lowSweeps = l.lowFrom != l.lowTo && l.lowFrom > 0 && l.lowTo > 0;
        double cutoff = l.lowFrom;
        double cutoffRatio = lowSweeps ? std::pow(static_cast<double>(l.lowTo) / l.lowFrom, step) : 1.0;
        double lowK = l.lowFrom > 0 ? onePole(l.lowFrom) : 1.0;
        double highK = l.high > 0 ? onePole(l.high) : 0.0;
        for (size_t i = 0; i < n; ++i) {
            if (i % kAbandonCheck == 0 && abandoned(abandon)) return {};
            double x;
            if (l.isNoise) {
                double white = rng.next();
                if (l.color == Noise::Pink) {
                    // Three leaky integrators approximate a 1/f slope over the audible range.
                    pink[0] = 0.99765 * pink[0] + white * 0.0990460;
                    pink[1] = 0.96300 * pink[1] + white * 0.2965164;
                    pink[2] = 0.57000 * pink[2] + white * 1.0526913;
                    x = (pink[0] + pink[1] + pink[2] + white * 0.1848) * 0.25;
                } else {
                    x = white;
                }
            } else {
                double dt = std::clamp(hz / kRate, 0.0, 0.5);
                x = waveAt(l.wave, phase, dt);
                phase += dt;
                if (phase >= 1.0) phase -= 1.0;
                if (expSweep) hz *= hzRatio;
                else hz += hzStep;
            }
            if (l.lowFrom > 0) {
                // A sweeping cutoff changes slowly: a new coefficient every 32 samples is plenty.
                if (lowSweeps && (i & 31) == 0) lowK = onePole(cutoff);
                cutoff *= cutoffRatio;
                low += lowK * (x - low);
                x = low;
            }
            if (l.high > 0) {
                highLow += highK * (x - highLow);
                x -= highLow;
            }
            float t = static_cast<float>(i) / kRate;
            mix[start + i] += static_cast<float>(x * l.level * l.env.at(t, l.seconds));
        }
    }

    if (echoes) {
        std::vector<double> gains(static_cast<size_t>(echoRepeats_));
        double g = 1;
        for (double& gain : gains) gain = g *= echoFeedback_;
        mix.resize(mixLength, 0.0f);
        // From the end back: a dry sample is read before any echo lands on it, and each
        // sample still gets its echoes nearest first.
        for (size_t i = dryLength; i-- > 0;) {
            if (i % kAbandonCheck == 0 && abandoned(abandon)) return {};
            const double x = mix[i];
            for (size_t k = 0; k < gains.size(); ++k) mix[i + delay * (k + 1)] += static_cast<float>(x * gains[k]);
        }
    }

    if (loopSeconds_ > 0) {
        const size_t length = samplesFor(loopSeconds_);
        if (mix.size() < length) mix.resize(length, 0.0f);
        for (size_t i = length; i < mix.size(); ++i) mix[i % length] += mix[i];
        mix.resize(length);
    }

    double scale = 1;
    if (peak_ > 0) {
        double peak = 0;
        for (float s : mix) peak = std::max(peak, static_cast<double>(std::fabs(s)));
        if (peak > 0) scale = peak_ / peak;
    }
    // Scaled and clipped in place: a track is not held twice while it is made.
    for (float& s : mix) s = static_cast<float>(std::clamp(static_cast<double>(s) * scale, -1.0, 1.0));
    return mix;
}

std::shared_ptr<AudioClip> Synth::build(std::string name, SampleFormat format,
                                        const std::atomic<bool>* abandon) const {
    std::vector<float> samples = render(abandon);
    if (abandoned(abandon)) return nullptr;
    if (format == SampleFormat::Float32) return std::make_shared<AudioClip>(std::move(name), std::move(samples));
    // Through float, as the float clip is made: the same samples either way.
    std::vector<int16_t> ints(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) ints[i] = static_cast<int16_t>(std::lround(samples[i] * 32767.0f));
    return std::make_shared<AudioClip>(std::move(name), std::move(ints));
}

}  // namespace engine
