#include "platform/backend/sdl/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioClip.h"
#include "platform/backend/headless/HeadlessMixer.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace engine {
namespace {
bool g_deviceOpen = false;
bool g_leaveToExit = false;
// A device that would not open leaves SDL's sound system up: shutting it down joins
// SDL's device-watching thread, which sleeps 100 ms at a time, and a game starting on
// a machine with no sound card would wait for it. A later attempt shuts it first, so
// it can start with another driver.
bool g_failedSystemUp = false;

int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

int64_t currentFrame() { return Engine::exists() ? Engine::current().timeState().frameCount : 0; }
}  // namespace

std::unique_ptr<SdlMixer> SdlMixer::open(std::string& error) {
    if (g_deviceOpen) {
        error = "the sound device is already open";
        return nullptr;
    }
    if (g_failedSystemUp) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_failedSystemUp = false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 1, 1024) != 0) {
        error = Mix_GetError();
        g_failedSystemUp = true;
        return nullptr;
    }
    // The device may have settled on another rate or layout; clips are converted to it.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kVoices);
    g_deviceOpen = true;
    return std::unique_ptr<SdlMixer>(new SdlMixer(frequency, format, channels));
}

std::unique_ptr<Mixer> SdlMixer::openOrHeadless() {
    std::string error;
    if (auto mixer = open(error)) return mixer;
    Log::warning("No sound device (" + error + "): the game runs silent");
    return std::make_unique<HeadlessMixer>();
}

SdlMixer::SdlMixer(int frequency, uint16_t format, int channels)
    : frequency_(frequency), format_(format), channels_(channels) {}

void SdlMixer::leaveDeviceToExit() { g_leaveToExit = true; }

SdlMixer::~SdlMixer() {
    // Halted, no channel reads a clip again: the mixer's own state is all the device
    // thread still touches, and it stays until the device closes.
    Mix_HaltChannel(-1);
    for (auto& [id, c] : chunks_) Mix_FreeChunk(c.chunk);  // QuickLoad chunks leave the data to us
    chunks_.clear();
    if (g_leaveToExit) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOpen = false;
}

Mix_Chunk* SdlMixer::chunkFor(const AudioClip& clip) {
    auto it = chunks_.find(clip.id());
    if (it != chunks_.end()) return it->second.chunk;

    bool isFloat = clip.format() == SampleFormat::Float32;
    const void* samples = isFloat ? static_cast<const void*>(clip.floatSamples().data())
                                  : static_cast<const void*>(clip.int16Samples().data());
    // From the samples held, not the length: a clip of silence holds none.
    size_t bytes = isFloat ? clip.floatSamples().size_bytes() : clip.int16Samples().size_bytes();
    if (bytes == 0 || bytes > static_cast<size_t>(INT32_MAX / 8)) return nullptr;

    if (!isFloat && format_ == AUDIO_S16SYS && frequency_ == AudioClip::kSampleRate && channels_ == clip.channels()) {
        if (std::shared_ptr<const AudioClip> owner = clip.weak_from_this().lock()) {
            // SDL_mixer only reads a chunk's samples.
            Chunk c;
            c.chunk = Mix_QuickLoad_RAW(const_cast<Uint8*>(static_cast<const Uint8*>(samples)), static_cast<Uint32>(bytes));
            if (!c.chunk) {
                Log::warning("Sound " + clip.name() + " cannot be loaded: " + Mix_GetError());
                return nullptr;
            }
            c.clip = std::move(owner);
            return chunks_.emplace(clip.id(), std::move(c)).first->second.chunk;
        }
    }

    SDL_AudioCVT cvt;
    int needed = SDL_BuildAudioCVT(&cvt, isFloat ? AUDIO_F32SYS : AUDIO_S16SYS, static_cast<Uint8>(clip.channels()),
                                   AudioClip::kSampleRate, format_, static_cast<Uint8>(channels_), frequency_);
    if (needed < 0) {
        Log::warning("Sound " + clip.name() + " cannot be converted for the device: " + SDL_GetError());
        return nullptr;
    }
    Chunk c;
    c.data.resize(bytes * static_cast<size_t>(needed ? std::max(cvt.len_mult, 1) : 1));
    std::memcpy(c.data.data(), samples, bytes);
    size_t length = bytes;
    if (needed) {
        cvt.buf = c.data.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::warning("Sound " + clip.name() + " cannot be converted for the device: " + SDL_GetError());
            return nullptr;
        }
        length = static_cast<size_t>(cvt.len_cvt);
    }
    c.data.resize(length);
    c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(length));
    if (!c.chunk) {
        Log::warning("Sound " + clip.name() + " cannot be loaded: " + Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = c.chunk;
    chunks_.emplace(clip.id(), std::move(c));  // moving the vector keeps its buffer where the chunk points
    return chunk;
}

void SdlMixer::collectEnded() {
    for (int slot = 0; slot < VoiceTable::size(); ++slot) {
        const auto& v = voices_.at(slot);
        if (v.id != kNoVoice && !v.paused && !Mix_Playing(slot)) voices_.release(slot);
    }
}

void SdlMixer::prepare(const AudioClip& clip, std::string_view) { chunkFor(clip); }

VoiceId SdlMixer::play(const AudioClip& clip, const PlayParams& params) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return kNoVoice;
    collectEnded();
    bool takenOver = false;
    int slot = voices_.acquire(takenOver);
    if (takenOver) Mix_HaltChannel(slot);
    if (Mix_PlayChannel(slot, chunk, params.loop ? -1 : 0) < 0) {
        if (!warnedPlay_) Log::warning(std::string("Sound device refused a play: ") + Mix_GetError());
        warnedPlay_ = true;
        voices_.release(slot);
        return kNoVoice;
    }
    Mix_Resume(slot);  // a channel paused by an earlier voice must not hold this one
    float volume = std::clamp(params.volume, 0.0f, 1.0f);
    Mix_Volume(slot, mixVolume(volume));
    return voices_.start(slot, clip.length(), params.loop, volume, currentFrame());
}

void SdlMixer::pause(VoiceId voice) {
    int slot = voices_.slotOf(voice);
    if (slot < 0) return;
    voices_.at(slot).paused = true;
    Mix_Pause(slot);
}

void SdlMixer::resume(VoiceId voice) {
    int slot = voices_.slotOf(voice);
    if (slot < 0) return;
    voices_.at(slot).paused = false;
    Mix_Resume(slot);
}

void SdlMixer::stop(VoiceId voice) {
    int slot = voices_.slotOf(voice);
    if (slot < 0) return;
    Mix_HaltChannel(slot);
    voices_.release(slot);
}

void SdlMixer::setVolume(VoiceId voice, float volume) {
    int slot = voices_.slotOf(voice);
    if (slot < 0) return;
    voices_.at(slot).volume = std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(slot, mixVolume(volume));
}

bool SdlMixer::isPlaying(VoiceId voice) const {
    int slot = voices_.slotOf(voice);
    return slot >= 0 && !voices_.at(slot).paused && Mix_Playing(slot);
}

bool SdlMixer::isPaused(VoiceId voice) const {
    int slot = voices_.slotOf(voice);
    return slot >= 0 && voices_.at(slot).paused;
}

float SdlMixer::position(VoiceId voice) const {
    const auto* v = voices_.find(voice);
    return v ? v->position : 0.0f;
}

int SdlMixer::playingCount() const {
    int n = 0;
    for (int slot = 0; slot < VoiceTable::size(); ++slot) {
        const auto& v = voices_.at(slot);
        n += v.id != kNoVoice && !v.paused && Mix_Playing(slot);
    }
    return n;
}

void SdlMixer::update(float unscaledDelta) {
    collectEnded();
    // The table's clock gives the position; the device says when a voice really ended.
    voices_.advance(unscaledDelta, currentFrame());
}

}  // namespace engine
