/*
 * Stands in for an audio device: play() starts a voice in the voice table and logs a SoundPlay,
 * while update() advances the voices by real time. The other controls look a voice up by id and do
 * nothing, or answer false or 0, when the table has none. Names in the log are views into an
 * interned set, so records stay cheap to copy.
 */
#include "platform/backend/headless/HeadlessMixer.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

namespace engine {

HeadlessMixer::HeadlessMixer() { plays_.reserve(recordLimit_); }

void HeadlessMixer::setRecordLimit(size_t limit) {
    // At least 2, since play() drops half the limit at a time and half of 1 would be 0.
    recordLimit_ = limit < 2 ? 2 : limit;
    plays_.reserve(recordLimit_);
}

// Set nodes stay put on a rehash, so views handed out earlier remain valid; nothing here removes a
// name.
std::string_view HeadlessMixer::intern(std::string_view s) {
    auto it = names_.find(s);
    if (it == names_.end()) it = names_.emplace(s).first;
    return *it;
}

void HeadlessMixer::prepare(const AudioClip& clip, std::string_view source) {
    intern(clip.name());
    intern(source);
}

VoiceId HeadlessMixer::play(const AudioClip& clip, const PlayParams& params) {
    float volume = std::clamp(params.volume, 0.0f, 1.0f);
    int64_t frame = 0;
    SoundPlay record{intern(clip.name()), intern(params.source), volume, params.loop};
    // Without an engine the play is still recorded, with its times and frame left at 0.
    if (Engine::exists()) {
        const TimeState& t = Engine::current().timeState();
        record.time = t.time;
        record.unscaledTime = t.unscaledTime;
        frame = t.frameCount;
    }
    record.frame = frame;

    bool takenOver = false;
    int slot = voices_.acquire(takenOver);
    record.voice = voices_.start(slot, clip.length(), params.loop, volume, frame);

    // At the default limit, play 8193 drops the oldest 4096 records and leaves 4097, so the costly
    // shift is rare.
    if (plays_.size() >= recordLimit_)
        plays_.erase(plays_.begin(), plays_.begin() + static_cast<long>(recordLimit_ / 2));
    plays_.push_back(record);
    ++totalPlays_;
    return record.voice;
}

void HeadlessMixer::pause(VoiceId voice) {
    if (auto* v = voices_.find(voice)) v->paused = true;
}

void HeadlessMixer::resume(VoiceId voice) {
    if (auto* v = voices_.find(voice)) v->paused = false;
}

void HeadlessMixer::stop(VoiceId voice) {
    int slot = voices_.slotOf(voice);
    if (slot >= 0) voices_.release(slot);
}

void HeadlessMixer::setVolume(VoiceId voice, float volume) {
    if (auto* v = voices_.find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool HeadlessMixer::isPlaying(VoiceId voice) const {
    const auto* v = voices_.find(voice);
    return v && !v->paused;
}

bool HeadlessMixer::isPaused(VoiceId voice) const {
    const auto* v = voices_.find(voice);
    return v && v->paused;
}

float HeadlessMixer::position(VoiceId voice) const {
    const auto* v = voices_.find(voice);
    return v ? v->position : 0.0f;
}

float HeadlessMixer::volume(VoiceId voice) const {
    const auto* v = voices_.find(voice);
    return v ? v->volume : 0.0f;
}

void HeadlessMixer::update(float unscaledDelta) {
    // Falls back to frame 0, as play() does, so both stamp voices alike without an engine.
    voices_.advance(unscaledDelta, Engine::exists() ? Engine::current().timeState().frameCount : 0);
}

int HeadlessMixer::countPlays(std::string_view clip) const {
    auto same = [clip](const SoundPlay& p) { return p.clip == clip; };
    return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), same));
}

}  // namespace engine
