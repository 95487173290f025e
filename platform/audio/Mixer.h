#pragma once
// What an AudioSource asks of the sound backend. A play answers a voice: a handle to
// one sounding copy of a clip. Handles of voices that ended, were stopped or were
// taken over by a later play are stale, and every call on them is harmless.
#include <cstdint>
#include <string_view>

namespace engine {

class AudioClip;

using VoiceId = uint64_t;  // 0: no voice
constexpr VoiceId kNoVoice = 0;

struct PlayParams {
    float volume = 1;             // 0..1
    bool loop = false;
    std::string_view source;      // who asked: the AudioSource's object name
};

class Mixer {
public:
    // As many voices as sound at once; a play beyond that ends the oldest one-shot.
    static constexpr int kVoices = 32;

    virtual ~Mixer() = default;

    virtual VoiceId play(const AudioClip& clip, const PlayParams& params) = 0;
    // `source` will play the clip: whatever its first play would make is made now,
    // so that no play of it allocates.
    virtual void prepare(const AudioClip& clip, std::string_view source) {
        (void)clip;
        (void)source;
    }
    virtual void pause(VoiceId voice) = 0;
    virtual void resume(VoiceId voice) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Sounding now: started, not ended, not paused.
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual bool isPaused(VoiceId voice) const = 0;
    // Seconds into the clip; 0 for a stale voice.
    virtual float position(VoiceId voice) const = 0;
    virtual int playingCount() const = 0;

    // Once a frame, with the real time that passed.
    virtual void update(float unscaledDelta) = 0;
    virtual const char* backendName() const = 0;
    // Whether what it plays is heard: a mixer that is not needs no samples worth making.
    virtual bool audible() const { return true; }
};

}  // namespace engine
