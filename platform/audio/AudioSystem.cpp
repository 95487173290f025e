/*
 * Publishes the audio system constructed last through a file-wide pointer and steps its mixer in
 * each late update.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/core/Log.h"

namespace engine {
namespace {
AudioSystem* g_current = nullptr;
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {
    if (!mixer_) Log::warning("Audio starts without a mixer: every sound is silent");
    g_current = this;
}

AudioSystem::~AudioSystem() {
    // A newer system may have taken the pointer already, and it must then outlast this destructor.
    if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::current() { return g_current; }

Mixer* AudioSystem::currentMixer() { return g_current ? g_current->mixer() : nullptr; }

void AudioSystem::onLateUpdate() {
    if (mixer_) mixer_->update(Engine::current().timeState().unscaledDeltaTime);
}

}  // namespace engine
