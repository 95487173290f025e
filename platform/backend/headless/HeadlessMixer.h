#pragma once
// The silent mixer: no device, but voices keep their clocks on real time, so a
// one-shot ends when its clip would have, and every play is written down (clip,
// source, volume, loop, game and real time) for tests and the script driver.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/VoiceTable.h"

namespace engine {

struct SoundPlay {
    std::string_view clip;    // views into the mixer's own copies: valid while it lives
    std::string_view source;
    float volume = 1;
    bool loop = false;
    double time = 0;          // game time of the play
    double unscaledTime = 0;  // real time of the play
    int64_t frame = 0;
    VoiceId voice = kNoVoice;
};

class HeadlessMixer : public Mixer {
public:
    // Plays kept before the oldest half is dropped (a long autoplay run plays a lot). The
    // room is reserved up front, so recording never allocates once names are known.
    static constexpr size_t kDefaultRecordLimit = 8192;

    HeadlessMixer();

    VoiceId play(const AudioClip& clip, const PlayParams& params) override;
    void prepare(const AudioClip& clip, std::string_view source) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    bool isPaused(VoiceId voice) const override;
    float position(VoiceId voice) const override;
    int playingCount() const override { return voices_.soundingCount(); }
    void update(float unscaledDelta) override;
    const char* backendName() const override { return "headless"; }
    bool audible() const override { return false; }

    // --- the record ---
    const std::vector<SoundPlay>& plays() const { return plays_; }
    void clearPlays() { plays_.clear(); }
    // Every play since the start, including those cleared or dropped.
    uint64_t totalPlays() const { return totalPlays_; }
    int countPlays(std::string_view clip) const;
    void setRecordLimit(size_t limit);
    // The volume a live voice plays at now.
    float volume(VoiceId voice) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Names are kept once, so recording a play does not allocate after the first.
    std::string_view intern(std::string_view s);

    VoiceTable voices_;
    std::vector<SoundPlay> plays_;
    std::unordered_set<std::string, Hash, std::equal_to<>> names_;
    uint64_t totalPlays_ = 0;
    size_t recordLimit_ = kDefaultRecordLimit;
};

}  // namespace engine
