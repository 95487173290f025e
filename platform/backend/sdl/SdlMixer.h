#pragma once
// The sound device through SDL2_mixer: 44100 Hz 16-bit mono (the game's clips are
// all mono; SDL spreads it over the speakers), one mixer channel per voice. Each clip
// is converted once into the device's format and kept for the run; a shared 16-bit
// clip already in it is played from its own samples, not copied.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/VoiceTable.h"

struct Mix_Chunk;

namespace engine {

class SdlMixer : public Mixer {
public:
    // nullptr, with the reason in `error`, when the device cannot be opened (no sound
    // card, an unknown SDL_AUDIODRIVER) or another SdlMixer holds it.
    static std::unique_ptr<SdlMixer> open(std::string& error);
    // The device if it opens; else a warning and the silent headless mixer, so the
    // game runs on without sound.
    static std::unique_ptr<Mixer> openOrHeadless();
    // The process is ending: a mixer destroyed from now on silences the device but
    // leaves it open for the exit to close. Closing waits for SDL to drain two
    // buffers (46 ms) of sound that nobody will hear.
    static void leaveDeviceToExit();

    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    VoiceId play(const AudioClip& clip, const PlayParams& params) override;
    // Converts the clip for the device now rather than on its first play.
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
    const char* backendName() const override { return "sdl"; }

    int deviceFrequency() const { return frequency_; }
    int deviceChannels() const { return channels_; }
    size_t cachedClipCount() const { return chunks_.size(); }

private:
    struct Chunk {
        std::vector<uint8_t> data;  // in the device's format; the chunk points into it
        std::shared_ptr<const AudioClip> clip;  // or into this clip's samples, kept alive
        Mix_Chunk* chunk = nullptr;
    };
    SdlMixer(int frequency, uint16_t format, int channels);
    Mix_Chunk* chunkFor(const AudioClip& clip);
    // Frees the slots of voices the device has finished.
    void collectEnded();

    int frequency_;
    uint16_t format_;
    int channels_;
    VoiceTable voices_;
    std::unordered_map<uint64_t, Chunk> chunks_;  // by clip id
    bool warnedPlay_ = false;
};

}  // namespace engine
