#pragma once
// Per-frame costs for --stats: simulation and drawing time, heap allocations.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
public:
    // Reserves room up front so that recording never allocates inside a frame.
    void enable(size_t maxFrames = 1 << 18);
    bool enabled() const { return enabled_; }
    void record(float simUs, float renderUs, uint64_t allocs);
    // The game marks the frames of a volley (balls in flight), where nothing may
    // allocate; a frame counts when marked at any point in it.
    void markVolleyFrame() { volleyFrame_ = true; }
    size_t volleyFrames() const { return volleyFrames_; }
    uint64_t volleyAllocations() const { return volleyAllocs_; }

    size_t frames() const { return frames_; }
    float simPercentile(float p) const { return percentile(sim_, p); }
    float renderPercentile(float p) const { return percentile(render_, p); }
    double allocsPerFrame() const { return frames_ ? static_cast<double>(allocs_) / static_cast<double>(frames_) : 0; }
    uint64_t allocations() const { return allocs_; }
    // When the first recorded frame ended.
    std::chrono::steady_clock::time_point firstFrameEnd() const { return firstFrameEnd_; }

    // The --stats line: {"stats": {...}}; with `firstFrameMs` (from the start of the
    // run to the end of the first frame) when it is not negative.
    // Fields below 0 are left out.
    std::string json(double gameSeconds, double wallSeconds, double firstFrameMs = -1, double quitMs = -1) const;
    static double peakRssMb();

private:
    static float percentile(const std::vector<float>& v, float p);
    bool enabled_ = false;
    size_t frames_ = 0;
    uint64_t allocs_ = 0;
    bool volleyFrame_ = false;
    size_t volleyFrames_ = 0;
    uint64_t volleyAllocs_ = 0;
    std::chrono::steady_clock::time_point firstFrameEnd_{};
    std::vector<float> sim_, render_;
};

}  // namespace engine
