#pragma once
// A sound held in memory: mono or stereo samples at 44100 Hz, 16-bit or float,
// interleaved when stereo (or, for a mixer nobody hears, only its length). Clips are immutable once made and shared through
// std::shared_ptr; the game registers them in Resources as "Sounds/<name>".
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SampleFormat { Int16, Float32 };

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    static constexpr int kSampleRate = 44100;

    // `channels` is 1 or 2; anything else is treated as mono.
    AudioClip(std::string name, std::vector<float> samples, int channels = 1);
    AudioClip(std::string name, std::vector<int16_t> samples, int channels = 1);
    // Silence `frames` long that holds no samples: for a mixer nobody hears, which
    // only needs to know how long a clip lasts. A device gives it no voice.
    static std::shared_ptr<AudioClip> silence(std::string name, size_t frames);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // Unique for the run; backends key their converted copies by it, never by address.
    uint64_t id() const { return id_; }
    SampleFormat format() const { return format_; }
    int channels() const { return channels_; }
    int frequency() const { return kSampleRate; }
    size_t frames() const { return frames_; }  // samples per channel
    float length() const { return static_cast<float>(frames_) / kSampleRate; }

    // Empty when the clip holds the other format.
    std::span<const float> floatSamples() const { return floats_; }
    std::span<const int16_t> int16Samples() const { return ints_; }
    // Largest absolute sample, 0..1.
    float peak() const;

private:
    std::string name_;
    uint64_t id_;
    SampleFormat format_;
    int channels_;
    size_t frames_;
    std::vector<float> floats_;
    std::vector<int16_t> ints_;
};

// Registers the clip as "Sounds/<its name>" in the running engine's resources.
void registerSound(std::shared_ptr<AudioClip> clip);
// The clip registered as "Sounds/<name>"; nullptr and a warning when there is none.
AudioClip* findSound(std::string_view name);

}  // namespace engine
