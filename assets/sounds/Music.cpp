#include "assets/sounds/Music.h"

#include <array>
#include <vector>

namespace volley {

namespace {

using engine::Noise;
using engine::Synth;
using engine::Wave;

constexpr int kModes[5][7] = {
    {0, 2, 4, 5, 7, 9, 11},  // major
    {0, 2, 3, 5, 7, 8, 10},  // minor
    {0, 2, 3, 5, 7, 9, 10},  // dorian
    {0, 2, 4, 6, 7, 9, 11},  // lydian
    {0, 2, 4, 5, 7, 9, 10},  // mixolydian
};

// A scale degree (any integer, 7 an octave up) as a MIDI note.
int noteOf(const MusicStyle& s, int degree, int octave = 0) {
    int o = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    int d = degree - o * 7;
    return s.root + 12 * (octave + o) + kModes[s.mode][d];
}

float hz(int midi) { return Synth::noteHz(midi); }

// Square and saw are bright: warmed with a lowpass.
void soften(Synth::Layer& l, Wave wave, float cutoff) {
    if (wave == Wave::Square || wave == Wave::Saw) l.lowpass(cutoff);
}

struct Rng {
    unsigned state;
    int next(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
    }
};

// A two-bar phrase: notes on a half-beat grid, each a step above the bar's chord
// root (mostly chord tones), so the same phrase follows the harmony under it.
struct Note {
    int halfBeat;  // 0..15
    int halves;    // length
    int step;      // scale degrees above the chord root
};

std::vector<Note> phrase(Rng& rng) {
    static constexpr int kSteps[] = {0, 2, 4, 7, 4, 2, 1, 3, 5, 7};
    std::vector<Note> notes;
    int at = rng.next(2);  // sometimes on the beat, sometimes just after
    while (at < 15) {
        int halves = 2 + rng.next(3);  // one to two beats
        if (at + halves > 16) halves = 16 - at;
        notes.push_back({at, halves, kSteps[rng.next(10)]});
        at += halves + (rng.next(3) == 0 ? 2 : 0);  // a breath now and then
    }
    return notes;
}

}  // namespace

const MusicStyle& musicStyle(int track) {
    using W = Wave;
    static const std::array<MusicStyle, 9> styles = {{
        // bpm root mode bars chords        pad          bass         lead        arp hats echo seed
        {84, 60, 0, 12, {0, 5, 3, 4}, W::Sine, W::Triangle, W::Triangle, 2, false, 0.25f, 11},   // C major
        {96, 57, 1, 12, {0, 5, 2, 6}, W::Triangle, W::Sine, W::Sine, 2, true, 0.2f, 23},         // A minor
        {108, 62, 2, 16, {0, 3, 0, 6}, W::Sine, W::Triangle, W::Square, 4, true, 0.0f, 37},      // D dorian
        {72, 65, 3, 8, {0, 1, 0, 4}, W::Sine, W::Sine, W::Sine, 1, false, 0.35f, 41},            // F lydian
        {120, 55, 4, 16, {0, 6, 3, 0}, W::Triangle, W::Triangle, W::Triangle, 2, true, 0.15f, 53},  // G mixolydian
        {90, 64, 1, 12, {0, 3, 5, 4}, W::Saw, W::Sine, W::Sine, 2, false, 0.3f, 67},             // E minor
        {100, 58, 0, 12, {0, 2, 3, 4}, W::Sine, W::Triangle, W::Square, 4, true, 0.1f, 71},      // B flat major
        {80, 61, 1, 12, {0, 6, 5, 6}, W::Triangle, W::Sine, W::Triangle, 1, false, 0.3f, 83},    // C sharp minor
        {112, 63, 3, 16, {0, 1, 4, 0}, W::Sine, W::Triangle, W::Sine, 4, true, 0.2f, 97},        // E flat lydian
    }};
    return styles[static_cast<size_t>(track >= 0 && track < static_cast<int>(styles.size()) ? track : 0)];
}

float musicSeconds(const MusicStyle& s) { return static_cast<float>(s.bars) * 4 * 60.0f / static_cast<float>(s.bpm); }

Synth composeMusic(const MusicStyle& s) {
    Synth out;
    const float beat = 60.0f / static_cast<float>(s.bpm), bar = beat * 4;
    Rng rng{s.seed};
    // A A B A, over and over: familiar without droning.
    const std::vector<Note> a = phrase(rng), b = phrase(rng);
    static constexpr int kArp[4] = {0, 2, 4, 7};

    for (int i = 0; i < s.bars; ++i) {
        const float t = static_cast<float>(i) * bar;
        const int degree = s.chords[i % 4];
        // Pad: the chord held through the bar, swelling in and out.
        for (int k = 0; k < 3; ++k) {
            auto& l = out.tone(s.pad, hz(noteOf(s, degree + 2 * k)), bar * 1.1f)
                          .envelope(bar * 0.25f, bar * 0.2f, 0.7f, bar * 0.3f)
                          .gain(0.1f)
                          .at(t);
            soften(l, s.pad, 900);
        }
        // Bass on beats one and three.
        for (int k = 0; k < 2; ++k) {
            auto& l = out.tone(s.bass, hz(noteOf(s, degree, -2)), beat * 1.8f)
                          .envelope(0.01f, beat * 0.3f, 0.6f, beat * 0.4f)
                          .gain(0.24f)
                          .at(t + static_cast<float>(k) * 2 * beat);
            if (s.bass != Wave::Sine) l.lowpass(700);
        }
        if (s.arpStep > 0) {
            const int steps = 4 * s.arpStep;
            const float step = bar / static_cast<float>(steps);
            for (int k = 0; k < steps; ++k)
                out.tone(Wave::Sine, hz(noteOf(s, degree + kArp[k % 4], 1)), step * 1.5f)
                    .envelope(0.003f, step * 0.5f, 0.2f, step * 0.6f)
                    .gain(0.05f)
                    .at(t + static_cast<float>(k) * step);
        }
        if (s.hats)
            for (int k = 0; k < 4; ++k) {
                out.noise(Noise::White, 0.05f, s.seed + static_cast<unsigned>(i * 4 + k))
                    .highpass(6000)
                    .envelope(0.001f, 0.015f, 0.1f, 0.02f)
                    .gain(0.03f)
                    .at(t + (static_cast<float>(k) + 0.5f) * beat);
                if (k % 2 == 0)  // a soft low thump under beats one and three
                    out.tone(Wave::Sine, 60, 0.25f).sweepTo(40).envelope(0.003f, 0.1f, 0.3f, 0.1f).gain(0.16f).at(
                        t + static_cast<float>(k) * beat);
            }
        // The melody: two-bar phrases over the bars' own chords.
        if (i % 2 == 0) {
            const int slot = (i / 2) % 4;
            const std::vector<Note>& p = slot == 2 ? b : a;
            for (const Note& n : p) {
                const int chordDegree = s.chords[(i + n.halfBeat / 8) % 4];
                auto& l = out.tone(s.lead, hz(noteOf(s, chordDegree + n.step, 1)),
                                   static_cast<float>(n.halves) * beat * 0.5f * 0.95f)
                              .envelope(0.02f, beat * 0.3f, 0.5f, beat * 0.4f)
                              .gain(0.1f)
                              .at(t + static_cast<float>(n.halfBeat) * beat * 0.5f);
                soften(l, s.lead, 2200);
            }
        }
    }
    if (s.echo > 0) out.echo(beat * 0.75f, s.echo, 2);
    out.loopLength(musicSeconds(s));
    out.normalize(0.32f);
    return out;
}

}  // namespace volley
