#pragma once
// The bookkeeping both mixers share: a fixed set of voice slots, handles that go
// stale when a slot is reused, and a play clock per voice. A slot is a channel of
// the device in the SDL mixer.
#include <array>
#include <cstdint>

#include "platform/audio/Mixer.h"

namespace engine {

class VoiceTable {
public:
    struct Voice {
        VoiceId id = kNoVoice;  // kNoVoice: the slot is free
        float length = 0;       // seconds
        float position = 0;     // seconds since start, paused time excluded
        float volume = 1;
        bool loop = false;
        bool paused = false;
        int64_t startFrame = 0;
        uint64_t order = 0;     // start order, for taking over the oldest
    };

    // A free slot, else the oldest one-shot, else the oldest loop. `takenOver` tells
    // whether a sounding voice has to be ended first.
    int acquire(bool& takenOver) const;
    VoiceId start(int slot, float length, bool loop, float volume, int64_t frame);
    void release(int slot) { voices_[static_cast<size_t>(slot)] = Voice{}; }

    // The slot of a live voice; -1 when the handle is stale.
    int slotOf(VoiceId id) const;
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    Voice& at(int slot) { return voices_[static_cast<size_t>(slot)]; }
    const Voice& at(int slot) const { return voices_[static_cast<size_t>(slot)]; }
    static constexpr int size() { return Mixer::kVoices; }

    // Moves the clocks of voices that sound; one-shots that reach their end are freed.
    // Voices started in `frame` itself have not sounded for a whole delta yet.
    void advance(float delta, int64_t frame);
    int liveCount() const;
    // Live and not paused.
    int soundingCount() const;

private:
    std::array<Voice, Mixer::kVoices> voices_{};
    uint64_t serial_ = 0;
};

}  // namespace engine
