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

// Through float, as the float clip is made: the same samples either way.
int16_t toInt16(float sample) { return static_cast<int16_t>(std::lround(sample * 32767.0f)); }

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

namespace {

// One layer as it is rendered: where it is in the clip and what it carries from one
// block of samples to the next.
struct LayerRun {
    const Synth::Layer* layer;
    size_t start, length, done = 0;
    NoiseSource rng;
    double pink[3] = {0, 0, 0};
    double phase = 0, low = 0, highLow = 0;
    bool expSweep, lowSweeps;
    double hz, hzRatio, hzStep, cutoff, cutoffRatio, lowK, highK;
};

}  // namespace

Synth::Sizes Synth::sizes() const {
    Sizes z;
    for (const Layer& l : layers_) z.dry = std::max(z.dry, samplesFor(l.offset) + samplesFor(l.seconds));
    if (echoRepeats_ > 0 && echoDelay_ > 0 && echoFeedback_ > 0) {
        z.delay = samplesFor(echoDelay_);
        z.repeats = static_cast<size_t>(echoRepeats_);
    }
    z.mix = z.dry + z.delay * z.repeats;
    z.loop = loopSeconds_ > 0 ? samplesFor(loopSeconds_) : 0;
    z.total = z.loop > 0 ? z.loop : z.mix;
    return z;
}

size_t Synth::length() const { return sizes().total; }

// A block of samples at a time, in time order: every layer adds its part of the block,
// then the echoes of the dry mix (kept as far back as the last echo reaches) land on it.
// A loop's wrap folds what sounds past its end onto its start, so the start is held
// until the end is known and handed over last. A sample's sum is made in the same order
// as if the whole clip were mixed in one buffer, so the result is the same.
bool Synth::mixdown(const std::function<void(size_t at, const float* samples, size_t count)>& sink,
                    const std::atomic<bool>* abandon) const {
    const Sizes z = sizes();
    const size_t dryLength = z.dry, delay = z.delay, repeats = z.repeats, mixLength = z.mix, loop = z.loop;
    if (z.total == 0) return true;

    std::vector<double> gains(repeats);
    double g = 1;
    for (double& gain : gains) gain = g *= echoFeedback_;

    std::vector<LayerRun> runs;
    runs.reserve(layers_.size());
    for (const Layer& l : layers_) {
        const size_t n = samplesFor(l.seconds);
        if (n == 0) continue;
        const double step = n > 1 ? 1.0 / static_cast<double>(n - 1) : 0.0;  // 0..1 over the layer
        LayerRun r{&l, samplesFor(l.offset), n, 0, NoiseSource(l.seed)};
        // Exponential curves advance by a constant ratio per sample: no pow() per sample.
        r.expSweep = l.sweep == Sweep::Exponential && l.startHz > 0 && l.endHz > 0;
        r.hz = l.startHz;
        r.hzRatio = r.expSweep ? std::pow(static_cast<double>(l.endHz) / l.startHz, step) : 1.0;
        r.hzStep = (static_cast<double>(l.endHz) - l.startHz) * step;
        r.lowSweeps = l.lowFrom != l.lowTo && l.lowFrom > 0 && l.lowTo > 0;
        r.cutoff = l.lowFrom;
        r.cutoffRatio = r.lowSweeps ? std::pow(static_cast<double>(l.lowTo) / l.lowFrom, step) : 1.0;
        r.lowK = l.lowFrom > 0 ? onePole(l.lowFrom) : 1.0;
        r.highK = l.high > 0 ? onePole(l.high) : 0.0;
        runs.push_back(r);
    }

    constexpr size_t kBlock = kAbandonCheck;
    const size_t reach = delay * repeats;            // how far back an echo reads the dry mix
    size_t ring = kBlock;
    while (ring < reach + kBlock) ring *= 2;
    std::vector<float> dry(ring, 0.0f);  // a ring of the dry mix, a power of two long
    std::vector<float> out(kBlock);
    const size_t held = loop > 0 && mixLength > loop ? std::min(loop, mixLength - loop) : 0;
    std::vector<float> head(held, 0.0f);             // the loop's start, until its wrap is in
    const size_t end = std::max(mixLength, z.total);

    for (size_t from = 0; from < end; from += kBlock) {
        if (abandoned(abandon)) return false;
        const size_t count = std::min(kBlock, end - from);
        auto dryAt = [&dry, mask = ring - 1](size_t i) -> float& { return dry[i & mask]; };
        for (size_t i = from; i < from + count; ++i) dryAt(i) = 0.0f;
        for (LayerRun& r : runs) {
            if (r.done == r.length || r.start >= from + count || r.start + r.length <= from) continue;
            const Layer& l = *r.layer;
            const size_t last = std::min(r.start + r.length, from + count);
            for (size_t at = std::max(from, r.start); at < last; ++at) {
                const size_t i = r.done++;
                double x;
                if (l.isNoise) {
                    double white = r.rng.next();
                    if (l.color == Noise::Pink) {
                        // Three leaky integrators approximate a 1/f slope over the audible range.
                        r.pink[0] = 0.99765 * r.pink[0] + white * 0.0990460;
                        r.pink[1] = 0.96300 * r.pink[1] + white * 0.2965164;
                        r.pink[2] = 0.57000 * r.pink[2] + white * 1.0526913;
                        x = (r.pink[0] + r.pink[1] + r.pink[2] + white * 0.1848) * 0.25;
                    } else {
                        x = white;
                    }
                } else {
                    double dt = std::clamp(r.hz / kRate, 0.0, 0.5);
                    x = waveAt(l.wave, r.phase, dt);
                    r.phase += dt;
                    if (r.phase >= 1.0) r.phase -= 1.0;
                    if (r.expSweep) r.hz *= r.hzRatio;
                    else r.hz += r.hzStep;
                }
                if (l.lowFrom > 0) {
                    // A sweeping cutoff changes slowly: a new coefficient every 32 samples is plenty.
                    if (r.lowSweeps && (i & 31) == 0) r.lowK = onePole(r.cutoff);
                    r.cutoff *= r.cutoffRatio;
                    r.low += r.lowK * (x - r.low);
                    x = r.low;
                }
                if (l.high > 0) {
                    r.highLow += r.highK * (x - r.highLow);
                    x -= r.highLow;
                }
                float t = static_cast<float>(i) / kRate;
                dryAt(at) += static_cast<float>(x * l.level * l.env.at(t, l.seconds));
            }
        }
        for (size_t k = 0; k < count; ++k) {
            const size_t i = from + k;
            float y = i < dryLength ? dryAt(i) : 0.0f;
            // Nearest echo first, as each lands on the sample in turn.
            for (size_t e = 0; e < repeats; ++e) {
                const size_t back = delay * (e + 1);
                if (i >= back && i - back < dryLength) y += static_cast<float>(static_cast<double>(dryAt(i - back)) * gains[e]);
            }
            out[k] = i < mixLength ? y : 0.0f;
        }
        // To the sink in runs: a sample of the loop's start is held, one past the loop's
        // end wraps onto it, the rest is final.
        size_t k = 0;
        while (k < count) {
            const size_t i = from + k;
            size_t run = count - k;
            if (loop > 0 && i >= loop) {
                for (; k < count; ++k) head[(from + k - loop) % loop] += out[k];
                break;
            }
            if (i < held) {
                run = std::min(run, held - i);
                std::copy(out.begin() + static_cast<std::ptrdiff_t>(k), out.begin() + static_cast<std::ptrdiff_t>(k + run),
                          head.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                if (loop > 0) run = std::min(run, loop - i);
                sink(i, out.data() + k, run);
            }
            k += run;
        }
    }
    if (held > 0) sink(0, head.data(), held);
    return true;
}

std::vector<float> Synth::render(const std::atomic<bool>* abandon) const {
    // One buffer of floats for the clip (their 24 bits are far finer than the 16 played).
    std::vector<float> mix(length());
    auto into = [&mix](size_t at, const float* samples, size_t count) {
        std::copy(samples, samples + count, mix.begin() + static_cast<std::ptrdiff_t>(at));
    };
    if (!mixdown(into, abandon)) return {};
    const double scale = scaleFor(peakOf(mix.data(), mix.size(), 0));
    // Scaled and clipped in place: a track is not held twice while it is made.
    for (float& s : mix) s = static_cast<float>(std::clamp(static_cast<double>(s) * scale, -1.0, 1.0));
    return mix;
}

double Synth::peakOf(const float* samples, size_t count, double peak) {
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, static_cast<double>(std::fabs(samples[i])));
    return peak;
}

double Synth::scaleFor(double peak) const { return peak_ > 0 && peak > 0 ? peak_ / peak : 1.0; }

std::shared_ptr<AudioClip> Synth::build(std::string name, SampleFormat format,
                                        const std::atomic<bool>* abandon) const {
    std::vector<float> samples = render(abandon);
    if (abandoned(abandon)) return nullptr;
    if (format == SampleFormat::Float32) return std::make_shared<AudioClip>(std::move(name), std::move(samples));
    std::vector<int16_t> ints(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) ints[i] = toInt16(samples[i]);
    return std::make_shared<AudioClip>(std::move(name), std::move(ints));
}

std::shared_ptr<AudioClip> Synth::buildInTwoPasses(std::string name, const std::atomic<bool>* abandon) const {
    double scale = 1;
    if (peak_ > 0) {
        double peak = 0;
        if (!mixdown([&peak](size_t, const float* s, size_t n) { peak = peakOf(s, n, peak); }, abandon)) return nullptr;
        scale = scaleFor(peak);
    }
    std::vector<int16_t> ints(length());
    auto into = [&ints, scale](size_t at, const float* samples, size_t count) {
        for (size_t k = 0; k < count; ++k)
            ints[at + k] =
                toInt16(static_cast<float>(std::clamp(static_cast<double>(samples[k]) * scale, -1.0, 1.0)));
    };
    if (!mixdown(into, abandon)) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), std::move(ints));
}

}  // namespace engine
