/*
 * Ties the mixer to the engine's frame loop: lookups go through the running engine, and each late
 * update passes on unscaled time, so slowing the game's clock does not slow the sounds.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/base/Log.h"

namespace engine {
AudioSystem::AudioSystem(std::unique_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {
    if (!mixer_) Log::warning("Audio starts without a mixer: every sound is silent");
}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::current() { return Engine::exists() ? Engine::current().subsystem<AudioSystem>() : nullptr; }

Mixer* AudioSystem::currentMixer() {
    AudioSystem* audio = current();
    return audio ? audio->mixer() : nullptr;
}

void AudioSystem::onLateUpdate() {
    if (mixer_) mixer_->update(Engine::current().timeState().unscaledDeltaTime);
}

}  // namespace engine
