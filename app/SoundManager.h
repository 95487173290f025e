#pragma once
// Every game sound goes through here: one source for overlapping one-shots, one for a
// single looping effect, one for music. Clips are looked up as "Sounds/<name>".
#include <string>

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

    void PlayEffect(const std::string& effect);
    void PlayEffectLoop(const std::string& soundName);
    void StopEffectLoop();
    void PlayBGM(const std::string& music, bool isLoop = true);
    void PauseBGM();
    void ResumeBGM();
    void SetBgmVolume();
    void SetEffectVolume();

    // "Sounds/<name>" if it is an audio clip, else null.
    static engine::AudioClip* LoadClip(const std::string& name);
    // Called before every lookup: lets clips still being made finish first.
    static void SetClipSource(void (*ensure)());

    void awake() override;
    void start() override;
};

}  // namespace volley
