/*
 * Tracks which voice holds which slot and how far it has played. A caller picks a slot with
 * acquire(), which changes nothing, and start() then fills it and returns a handle. Lookups
 * compare the whole handle with the one in the slot, so a reused slot rejects its former handle.
 */
#include "platform/audio/VoiceTable.h"

#include <cmath>

namespace engine {
namespace {
// The low bits of a handle hold its slot, the rest a serial that never repeats.
constexpr int kSlotBits = 6;
static_assert((1 << kSlotBits) >= Mixer::kVoices);
// With 6 slot bits the mask is 63: serial 5 in slot 3 gives 5 * 64 + 3 = 323, and 323 & 63 is 3
// again.
constexpr VoiceId kSlotMask = (VoiceId{1} << kSlotBits) - 1;
}  // namespace

int VoiceTable::acquire(bool& takenOver) const {
    takenOver = false;
    int oldestShot = -1, oldestAny = -1;
    for (int i = 0; i < size(); ++i) {
        const Voice& v = at(i);
        if (v.id == kNoVoice) return i;
        if (oldestAny < 0 || v.order < at(oldestAny).order) oldestAny = i;
        if (!v.loop && (oldestShot < 0 || v.order < at(oldestShot).order)) oldestShot = i;
    }
    takenOver = true;
    return oldestShot >= 0 ? oldestShot : oldestAny;
}

VoiceId VoiceTable::start(int slot, float length, bool loop, float volume, int64_t frame) {
    Voice& v = at(slot);
    // Raised before use, so the first serial is 1 and even slot 0 gets a handle other than
    // kNoVoice.
    ++serial_;
    v = Voice{};
    v.id = (serial_ << kSlotBits) | static_cast<VoiceId>(slot);
    v.length = length;
    v.loop = loop;
    v.volume = volume;
    v.startFrame = frame;
    v.order = serial_;
    return v.id;
}

int VoiceTable::slotOf(VoiceId id) const {
    if (id == kNoVoice) return -1;
    int slot = static_cast<int>(id & kSlotMask);
    // The masked value can reach 63, beyond the last slot, so the range is tested before the array
    // is read.
    if (slot >= size() || at(slot).id != id) return -1;
    return slot;
}

VoiceTable::Voice* VoiceTable::find(VoiceId id) {
    int slot = slotOf(id);
    return slot < 0 ? nullptr : &at(slot);
}

const VoiceTable::Voice* VoiceTable::find(VoiceId id) const {
    int slot = slotOf(id);
    return slot < 0 ? nullptr : &at(slot);
}

void VoiceTable::advance(float delta, int64_t frame) {
    for (Voice& v : voices_) {
        if (v.id == kNoVoice || v.paused || v.startFrame >= frame) continue;
        v.position += delta;
        if (v.loop) {
            // The overshoot is kept: a 2 s loop at 1.9 s moved by 0.3 s lands at 0.2 s.
            if (v.length > 0 && v.position >= v.length) v.position = std::fmod(v.position, v.length);
        } else if (v.position >= v.length) {
            v = Voice{};
        }
    }
}

int VoiceTable::liveCount() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.id != kNoVoice;
    return n;
}

int VoiceTable::soundingCount() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.id != kNoVoice && !v.paused;
    return n;
}

}  // namespace engine
