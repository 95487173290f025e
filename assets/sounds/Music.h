#pragma once
// The play scene's nine music loops, composed by code: each its own tempo, key,
// mode and instruments, 20 to 40 seconds long and calm enough to play for an hour.
#include <memory>
#include <string>

#include "platform/audio/Synth.h"

namespace volley {

struct MusicStyle {
    int bpm;
    int root;       // MIDI note of the key's tonic, around the middle of the keyboard
    int mode;       // index into the modes: 0 major, 1 minor, 2 dorian, 3 lydian, 4 mixolydian
    int bars;       // of four beats; the loop's length
    int chords[4];  // scale degrees (0..6) of the progression, one a bar, repeated
    engine::Wave pad, bass, lead;
    int arpStep;    // notes a beat in the arpeggio: 0 none, 1, 2 or 4
    bool hats;      // soft ticks on the off-beats
    float echo;     // feedback of a quiet echo over the mix, 0 for none
    unsigned seed;  // for the melody
};

const MusicStyle& musicStyle(int track);
// The loop's length in seconds.
float musicSeconds(const MusicStyle& style);
engine::Synth composeMusic(const MusicStyle& style);

}  // namespace volley
