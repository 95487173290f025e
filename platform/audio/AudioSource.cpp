/*
 * Plays one main clip and any number of overlapping one-shots through the current mixer, holding
 * only voice handles. The mixer is fetched anew on each call and may be null, in which case
 * nothing sounds. Volume, pause and stop reach the main voice and the one-shots alike, while
 * play() and setClip() replace just the main voice.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"

namespace engine {

AudioSource::AudioSource() { oneShots_.reserve(8); }

Mixer* AudioSource::mixer() const { return AudioSystem::currentMixer(); }

void AudioSource::setClip(AudioClip* clip) {
    // Setting the same clip again leaves it playing; another clip stops the main voice, and the
    // new one waits for play().
    if (clip == clip_) return;
    if (Mixer* m = mixer()) m->stop(main_);
    main_ = kNoVoice;
    clip_ = clip;
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    Mixer* m = mixer();
    if (!m) return;
    m->setVolume(main_, volume_);
    for (const OneShot& s : oneShots_) m->setVolume(s.voice, volume_ * s.scale);
}

// Warns once per source, whatever the reason, so a sound triggered every frame does not flood the
// log.
bool AudioSource::canPlay(const AudioClip* clip, const char* what) {
    const char* why = nullptr;
    if (!clip) why = "no clip";
    else if (!isActiveAndEnabled()) why = "the source is inactive";
    if (!why) return true;
    if (!warned_) {
        warned_ = true;
        Log::warning(std::string("Sound not played (") + what + ") on " + object().name() + ": " + why);
    }
    return false;
}

// Drops the handles of finished one-shots. Paused ones are kept, or unPause() could no longer
// reach them.
void AudioSource::pruneOneShots(Mixer& m) {
    std::erase_if(oneShots_, [&m](const OneShot& s) { return !m.isPlaying(s.voice) && !m.isPaused(s.voice); });
}

void AudioSource::play() {
    Mixer* m = mixer();
    if (!canPlay(clip_, "play") || !m) return;
    m->stop(main_);
    paused_ = false;
    main_ = m->play(*clip_, {volume_, loop_, object().name()});
}

void AudioSource::playOneShot(AudioClip* clip, float volumeScale) {
    Mixer* m = mixer();
    if (!canPlay(clip, "one-shot") || !m) return;
    float scale = std::max(volumeScale, 0.0f);
    pruneOneShots(*m);
    VoiceId voice = m->play(*clip, {std::min(volume_ * scale, 1.0f), false, object().name()});
    // The scale is kept beside the voice so that setVolume() can work the product out again: at
    // volume 0.5 a scale of 0.8 plays at 0.4, and raising the volume to 1 gives 0.8.
    if (voice != kNoVoice) oneShots_.push_back({voice, scale});
}

void AudioSource::prepare(const AudioClip& clip) {
    if (Mixer* m = mixer()) m->prepare(clip, object().name());
}

void AudioSource::pause() {
    Mixer* m = mixer();
    if (!m) return;
    paused_ = true;
    m->pause(main_);
    for (const OneShot& s : oneShots_) m->pause(s.voice);
}

void AudioSource::unPause() {
    Mixer* m = mixer();
    // Without a preceding pause() this does nothing.
    if (!m || !paused_) return;
    paused_ = false;
    m->resume(main_);
    for (const OneShot& s : oneShots_) m->resume(s.voice);
}

void AudioSource::stop() {
    paused_ = false;
    if (Mixer* m = mixer()) {
        m->stop(main_);
        for (const OneShot& s : oneShots_) m->stop(s.voice);
    }
    // The handles are forgotten even when there is no mixer to stop them on.
    main_ = kNoVoice;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    Mixer* m = mixer();
    if (!m) return false;
    if (m->isPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [m](const OneShot& s) { return m->isPlaying(s.voice); });
}

bool AudioSource::isPaused() const {
    Mixer* m = mixer();
    if (!m || !paused_) return false;
    if (m->isPaused(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [m](const OneShot& s) { return m->isPaused(s.voice); });
}

float AudioSource::time() const {
    Mixer* m = mixer();
    return m ? m->position(main_) : 0.0f;
}

void AudioSource::start() {
    // Set before the play check, so that later enables may play even if no clip was present now.
    started_ = true;
    if (playOnAwake_ && clip_) play();
}

void AudioSource::onEnable() {
    // The first play waits for start(), so that a builder can set the clip first.
    if (playOnAwake_ && clip_ && started_) play();
}

// Disabling ends the sounds instead of pausing them; enabling again starts the clip from the top,
// and only with playOnAwake_ set.
void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

}  // namespace engine
