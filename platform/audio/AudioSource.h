#pragma once
// A sound emitter on a scene object: one main voice (play, pause, stop; a loop
// started again replaces the old one) plus any number of one-shots that overlap it
// and each other. Its voices stop when the component is disabled or destroyed.
// Without an audio system, or without a clip, it plays nothing.
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    AudioSource();

    AudioClip* clip() const { return clip_; }
    // Changing the clip stops the main voice.
    void setClip(AudioClip* clip);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }  // taken up by the next play()
    // Plays the clip when the source starts, and again each time it is re-enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }
    float volume() const { return volume_; }
    // 0..1; reaches the voices already sounding, one-shots keep their scale.
    void setVolume(float volume);

    // Starts the clip from its beginning on this source's main voice.
    void play();
    void playOneShot(AudioClip* clip, float volumeScale = 1);
    // The clip will be played here: its first play then allocates nothing either.
    void prepare(const AudioClip& clip);
    // Pause and unPause hold and release every voice of the source, one-shots included.
    void pause();
    void unPause();
    void stop();

    // The main voice or a one-shot is sounding (paused voices do not count).
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the main clip.
    float time() const;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    Mixer* mixer() const;
    bool canPlay(const AudioClip* clip, const char* what);
    void pruneOneShots(Mixer& m);

    AudioClip* clip_ = nullptr;
    bool loop_ = false;
    bool playOnAwake_ = true;
    float volume_ = 1;
    bool paused_ = false;
    VoiceId main_ = kNoVoice;
    std::vector<OneShot> oneShots_;
    bool started_ = false;
    bool warned_ = false;  // one warning per source, however often the game asks
};

}  // namespace engine
