#pragma once
// Procedural sounds, made once at start. A Synth is a list of layers (tones with a
// frequency sweep, or noise bursts through a one-pole filter), each with an ADSR
// envelope, a gain and an offset in the clip; then an optional echo, an optional
// exact loop length and peak normalisation. Output is mono at 44100 Hz.
//
//   Synth s;
//   s.tone(Wave::Sine, 660, 0.12f).sweepTo(990).envelope(0.002f, 0.04f, 0.3f, 0.05f);
//   s.noise(Noise::White, 0.03f).lowpass(4000).gain(0.3f);
//   registerSound(s.normalize(0.7f).build("ball_blip"));
//
// Rendering is deterministic: noise comes from its own seeded generator.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw };
enum class Sweep { Linear, Exponential };
enum class Noise { White, Pink };

// Attack, decay and release in seconds, sustain as a level 0..1. When the three
// times do not fit in a layer they shrink in proportion.
struct Envelope {
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;
    float release = 0.01f;
    float at(float t, float duration) const;
};

class Synth {
public:
    class Layer {
    public:
        Layer& sweepTo(float hz, Sweep sweep = Sweep::Exponential);
        Layer& envelope(float attack, float decay, float sustain, float release);
        Layer& envelope(const Envelope& env);
        Layer& gain(float gain);
        Layer& at(float offsetSeconds);
        // One-pole filters; a lowpass may sweep its cutoff over the layer.
        Layer& lowpass(float hz);
        Layer& lowpass(float fromHz, float toHz);
        Layer& highpass(float hz);

    private:
        friend class Synth;
        bool isNoise = false;
        Wave wave = Wave::Sine;
        Noise color = Noise::White;
        uint32_t seed = 1;
        float startHz = 440, endHz = 440;
        Sweep sweep = Sweep::Linear;
        float seconds = 0.1f;
        float offset = 0;
        float level = 1;
        Envelope env;
        float lowFrom = 0, lowTo = 0;  // 0: no lowpass
        float high = 0;                // 0: no highpass
    };

    Layer& tone(Wave wave, float hz, float seconds);
    Layer& noise(Noise color, float seconds, uint32_t seed = 1);
    // Repeats of the whole mix, each `delay` later and `feedback` times quieter.
    Synth& echo(float delay, float feedback, int repeats = 3);
    // Scales the result so its largest sample is `peak` (0..1).
    Synth& normalize(float peak);
    // Makes the clip exactly this long; what sounds past the end (releases, echoes)
    // wraps onto its start, so the clip loops without a seam.
    Synth& loopLength(float seconds);

    // With `abandon` set (by another thread) the work stops within a few thousand
    // samples: render then gives nothing and build null.
    std::vector<float> render(const std::atomic<bool>* abandon = nullptr) const;
    std::shared_ptr<AudioClip> build(std::string name, SampleFormat format = SampleFormat::Float32,
                                     const std::atomic<bool>* abandon = nullptr) const;
    // The same 16-bit clip made twice, once for its peak and once into its samples, so
    // the floats of the whole clip (twice its size) never exist: for long clips made
    // where time is cheaper than memory.
    std::shared_ptr<AudioClip> buildInTwoPasses(std::string name, const std::atomic<bool>* abandon = nullptr) const;
    // Samples in the finished clip.
    size_t length() const;

    // Equal-tempered pitch of a MIDI note: 69 is A4, 440 Hz.
    static float noteHz(int midiNote);

private:
    // In samples: the layers, an echo's delay and how many, the mix with its echoes, the
    // loop (0: none) and the finished clip.
    struct Sizes {
        size_t dry = 0, delay = 0, repeats = 0, mix = 0, loop = 0, total = 0;
    };
    Sizes sizes() const;
    bool mixdown(const std::function<void(size_t at, const float* samples, size_t count)>& sink,
                 const std::atomic<bool>* abandon) const;
    static double peakOf(const float* samples, size_t count, double peak);
    double scaleFor(double peak) const;

    // References to layers stay valid while more are added.
    std::deque<Layer> layers_;
    float echoDelay_ = 0, echoFeedback_ = 0;
    int echoRepeats_ = 0;
    float peak_ = 0;  // 0: no normalisation
    float loopSeconds_ = 0;
};

}  // namespace engine
