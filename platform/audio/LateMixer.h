#pragma once
// A mixer whose device opens once it can be heard: in a browser, sound waits for the
// player's first tap or key, and opening the device (the page's AudioContext) was a
// quarter of the page's start-up. Until `ready` says so, voices only keep their clocks;
// at the opening, the loops still live (the music) start on the device, and the clips
// prepared so far are prepared there.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/VoiceTable.h"

namespace engine {

class LateMixer : public Mixer {
public:
    // `open` makes the real mixer (never null), called once, at the first play or
    // frame that finds `ready`.
    LateMixer(std::function<std::unique_ptr<Mixer>()> open, std::function<bool()> ready);

    VoiceId play(const AudioClip& clip, const PlayParams& params) override;
    void prepare(const AudioClip& clip, std::string_view source) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    bool isPaused(VoiceId voice) const override;
    float position(VoiceId voice) const override;
    int playingCount() const override;
    void update(float unscaledDelta) override;
    const char* backendName() const override { return device_ ? device_->backendName() : "late"; }
    // It will be heard: the sounds are worth making before it opens.
    bool audible() const override { return !device_ || device_->audible(); }

    bool opened() const { return device_ != nullptr; }

private:
    struct Waiting {
        std::weak_ptr<const AudioClip> clip;  // a loop's, to start on the device
    };
    void openIfReady();
    // The device's handle for one of ours: a voice from before the opening is carried
    // over (a loop) or stale.
    VoiceId onDevice(VoiceId voice) const;
    bool waitingVoice(VoiceId voice) const;

    std::function<std::unique_ptr<Mixer>()> open_;
    std::function<bool()> ready_;
    std::unique_ptr<Mixer> device_;
    // Before the opening: the voices' clocks, and what to hand the device then.
    VoiceTable waiting_;
    Waiting waitingClips_[kVoices];
    std::vector<std::pair<std::weak_ptr<const AudioClip>, std::string>> prepared_;
    // After it: the loops carried over, by the handle given out before.
    std::vector<std::pair<VoiceId, VoiceId>> carried_;
};

}  // namespace engine
