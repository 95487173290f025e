/*
 * Stands in for a device that cannot open yet. Play and update both try the opening first; until
 * it succeeds, calls work on a voice table that keeps time but makes no sound. The opening hands
 * prepared clips and live loops to the device and empties the table, and from then on calls are
 * forwarded. Handles given out earlier carry a marker bit, so they can still be translated.
 */
#include "platform/audio/LateMixer.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

namespace engine {
namespace {
// Marks the handles given out before the opening, so none is ever one of the device's
// (theirs keep a serial in the low 58 bits).
constexpr VoiceId kWaitingBit = VoiceId{1} << 63;

int64_t currentFrame() { return Engine::exists() ? Engine::current().timeState().frameCount : 0; }
}  // namespace

LateMixer::LateMixer(std::function<std::unique_ptr<Mixer>()> open, std::function<bool()> ready)
    : open_(std::move(open)), ready_(std::move(ready)) {}

void LateMixer::openIfReady() {
    if (device_ || !ready_()) return;
    device_ = open_();
    // Before the loops start below, so their clips are already prepared when played; a clip
    // destroyed meanwhile is skipped.
    for (auto& [clip, source] : prepared_)
        if (auto c = clip.lock()) device_->prepare(*c, source);
    prepared_.clear();
    for (int slot = 0; slot < VoiceTable::size(); ++slot) {
        const VoiceTable::Voice& v = waiting_.at(slot);
        auto clip = waitingClips_[slot].clip.lock();
        // Waiting one-shots end here: with no entry in carried_, their handles turn stale. So does
        // a loop whose clip is gone.
        if (v.id == kNoVoice || !v.loop || !clip) continue;
        // PlayParams has no start position, so a loop 12 seconds in is asked for afresh. A paused
        // one must be played first to get a handle to pause.
        const VoiceId id = device_->play(*clip, {v.volume, true, {}});
        if (v.paused) device_->pause(id);
        if (id != kNoVoice) carried_.emplace_back(v.id | kWaitingBit, id);
    }
    for (int slot = 0; slot < VoiceTable::size(); ++slot) {
        waiting_.release(slot);
        waitingClips_[slot] = {};
    }
}

bool LateMixer::waitingVoice(VoiceId voice) const { return (voice & kWaitingBit) != 0; }

VoiceId LateMixer::onDevice(VoiceId voice) const {
    // Without the bit it is the device's own handle, or kNoVoice, and needs no lookup.
    if (!waitingVoice(voice)) return voice;
    for (auto& [ours, theirs] : carried_)
        if (ours == voice) return theirs;
    return kNoVoice;
}

VoiceId LateMixer::play(const AudioClip& clip, const PlayParams& params) {
    openIfReady();
    if (device_) return device_->play(clip, params);
    bool takenOver = false;
    const int slot = waiting_.acquire(takenOver);
    const VoiceId id =
        waiting_.start(slot, clip.length(), params.loop, std::clamp(params.volume, 0.0f, 1.0f), currentFrame());
    // Held weakly, so waiting does not keep a clip alive. A clip no shared_ptr owns gives an empty
    // reference, and its loop is not carried over.
    waitingClips_[slot].clip = params.loop ? clip.weak_from_this() : std::weak_ptr<const AudioClip>{};
    return id | kWaitingBit;
}

void LateMixer::prepare(const AudioClip& clip, std::string_view source) {
    if (device_) device_->prepare(clip, source);
    else if (auto owner = clip.weak_from_this(); !owner.expired() && std::none_of(prepared_.begin(), prepared_.end(), [&](auto& p) {
                 // Neither owner ordered before the other means the same clip, even once expired;
                 // a repeat is dropped and the first source name stays.
                 return !p.first.owner_before(owner) && !owner.owner_before(p.first);
             }))
        prepared_.emplace_back(std::move(owner), std::string(source));
}

void LateMixer::pause(VoiceId voice) {
    if (device_) device_->pause(onDevice(voice));
    else if (auto* v = waiting_.find(voice & ~kWaitingBit)) v->paused = true;
}

void LateMixer::resume(VoiceId voice) {
    if (device_) device_->resume(onDevice(voice));
    else if (auto* v = waiting_.find(voice & ~kWaitingBit)) v->paused = false;
}

void LateMixer::stop(VoiceId voice) {
    if (device_) {
        device_->stop(onDevice(voice));
    } else if (const int slot = waiting_.slotOf(voice & ~kWaitingBit); slot >= 0) {
        waiting_.release(slot);
        waitingClips_[slot] = {};
    }
}

void LateMixer::setVolume(VoiceId voice, float volume) {
    if (device_) device_->setVolume(onDevice(voice), volume);
    else if (auto* v = waiting_.find(voice & ~kWaitingBit)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool LateMixer::isPlaying(VoiceId voice) const {
    if (device_) return device_->isPlaying(onDevice(voice));
    const auto* v = waiting_.find(voice & ~kWaitingBit);
    return v && !v->paused;
}

bool LateMixer::isPaused(VoiceId voice) const {
    if (device_) return device_->isPaused(onDevice(voice));
    const auto* v = waiting_.find(voice & ~kWaitingBit);
    return v && v->paused;
}

float LateMixer::position(VoiceId voice) const {
    if (device_) return device_->position(onDevice(voice));
    const auto* v = waiting_.find(voice & ~kWaitingBit);
    return v ? v->position : 0.0f;
}

int LateMixer::playingCount() const { return device_ ? device_->playingCount() : waiting_.soundingCount(); }

void LateMixer::update(float unscaledDelta) {
    openIfReady();
    // The frame that opens the device already updates it.
    if (device_) device_->update(unscaledDelta);
    else waiting_.advance(unscaledDelta, currentFrame());
}

}  // namespace engine
