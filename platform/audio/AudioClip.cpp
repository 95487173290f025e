/*
 * Builds clips from float or 16-bit samples and files them in the engine's resources under a
 * "Sounds/" path. Both constructors settle the channel count first, then trim the samples to whole
 * frames and count them; only the vector matching the format is filled.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace engine {
namespace {
// Ids start at 1 and are handed out atomically, so clips made on different threads still differ.
// Relaxed order is enough, as nothing else depends on the counter.
uint64_t nextClipId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
int validChannels(int channels) { return channels == 2 ? 2 : 1; }
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels)
    : name_(std::move(name)),
      id_(nextClipId()),
      format_(SampleFormat::Float32),
      channels_(validChannels(channels)),
      floats_(std::move(samples)) {
    // A trailing half frame of a stereo clip cannot be played; drop it.
    floats_.resize(floats_.size() / static_cast<size_t>(channels_) * static_cast<size_t>(channels_));
    // Seven stereo samples are cut to six, which makes three frames.
    frames_ = floats_.size() / static_cast<size_t>(channels_);
}

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels)
    : name_(std::move(name)),
      id_(nextClipId()),
      format_(SampleFormat::Int16),
      channels_(validChannels(channels)),
      ints_(std::move(samples)) {
    ints_.resize(ints_.size() / static_cast<size_t>(channels_) * static_cast<size_t>(channels_));
    frames_ = ints_.size() / static_cast<size_t>(channels_);
}

std::shared_ptr<AudioClip> AudioClip::silence(std::string name, size_t frames) {
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<int16_t>{});
    // Set after construction, since the empty sample vector gave a count of 0; length() then
    // reports the wanted duration.
    clip->frames_ = frames;
    return clip;
}

float AudioClip::peak() const {
    float peak = 0;
    for (float s : floats_) peak = std::max(peak, std::fabs(s));
    // Widened to int before abs, as -32768 has no positive 16-bit counterpart. It comes out just
    // above 1, which the final min cuts off.
    for (int16_t s : ints_) peak = std::max(peak, static_cast<float>(std::abs(static_cast<int>(s))) / 32767.0f);
    return std::min(peak, 1.0f);
}

void registerSound(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    std::string path = "Sounds/" + clip->name();
    Engine::current().resources().add<AudioClip>(std::move(path), std::move(clip));
}

AudioClip* findSound(std::string_view name) {
    std::string path = "Sounds/";
    path.append(name);
    AudioClip* clip = Engine::current().resources().load<AudioClip>(path);
    if (!clip) Log::warning("No sound named \"" + std::string(name) + "\"");
    return clip;
}

}  // namespace engine
