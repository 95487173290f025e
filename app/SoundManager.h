#pragma once
// Every game sound goes through here: one source for overlapping one-shots, one for a
// single looping effect, one for music. Clips are looked up as "Sounds/<name>".
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/Singleton.h"

namespace engine {
class AudioSource;
class AudioClip;
}  // namespace engine

namespace volley {

class SoundManager : public Singleton<SoundManager> {
public:
    static constexpr const char* kTypeName = "SoundManager";

    engine::AudioSource* activeEffectLoop = nullptr;
    engine::AudioSource* activeEffect = nullptr;
    engine::AudioSource* activeBGM = nullptr;

    void PlayEffect(std::string_view effect);
    void PlayEffectLoop(std::string_view soundName);
    void StopEffectLoop();
    void PlayBGM(const std::string& music, bool isLoop = true);
    void PauseBGM();
    void ResumeBGM();
    void SetBgmVolume();
    void SetEffectVolume();

    // "Sounds/<name>" if it is an audio clip, else null. Found clips are kept by name
    // while the manager lives, so a sound on every hit looks nothing up and
    // allocates nothing.
    static engine::AudioClip* LoadClip(std::string_view name);
    // `ensure` is called before every lookup that misses: lets clips still being
    // made, or made only on demand, come first. `prepare` starts making such a clip
    // ahead of its first use.
    static void SetClipSource(void (*ensure)(std::string_view name), void (*prepare)(std::string_view name));
    // The clip will be wanted soon: made now in the background if it is made on demand.
    static void PrepareClip(std::string_view name);
    // Every clip made at start is looked up and readied for the effect sources, so
    // that no sound of a volley, not even its first, allocates.
    void PrepareEffects();

    void awake() override;
    void start() override;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, engine::AudioClip*, NameHash, std::equal_to<>> clips_;
};

// A one-shot through the sound manager, when there is one (a bare test scene has none).
void playEffect(std::string_view name);

}  // namespace volley
