/*
 * Gathers what frames cost and reports it as one JSON line. enable() has to come first: until then
 * record() ignores what it is given. Totals are kept as running sums, while the percentiles come
 * from stored samples that are sorted only when asked for.
 */
#include "platform/core/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

void FrameStats::enable(size_t maxFrames) {
    enabled_ = true;
    sim_.reserve(maxFrames);
    render_.reserve(maxFrames);
}

void FrameStats::record(float simUs, float renderUs, uint64_t allocs) {
    if (!enabled_) return;
    // Tests the count before the increment, so the clock is read for the first recorded frame
    // alone.
    if (frames_++ == 0) firstFrameEnd_ = std::chrono::steady_clock::now();
    allocs_ += allocs;
    // The mark is used up here, so each frame of a volley must set it again.
    if (volleyFrame_) {
        volleyFrame_ = false;
        ++volleyFrames_;
        volleyAllocs_ += allocs;
    }
    // Past the reserved room the percentiles describe the first frames only.
    if (sim_.size() < sim_.capacity()) {
        // Both lists get the same reserve and grow in step, so the test on sim_ stands for render_
        // too.
        sim_.push_back(simUs);
        render_.push_back(renderUs);
    }
}

// Nearest rank on a sorted copy, which leaves the samples in frame order. Of 4 samples, p50 gives
// rank 2, index 1; p99 gives ceil(3.96) = 4, index 3, the largest. The clamp keeps p = 0 from
// stepping below index 0.
float FrameStats::percentile(const std::vector<float>& v, float p) {
    if (v.empty()) return 0;
    std::vector<float> sorted(v);
    std::sort(sorted.begin(), sorted.end());
    auto idx = static_cast<size_t>(std::ceil(p / 100.0f * static_cast<float>(sorted.size()))) ;
    idx = std::clamp<size_t>(idx, 1, sorted.size()) - 1;
    return sorted[idx];
}

double FrameStats::peakRssMb() {
    // The kernel's own high-water mark, summed exactly; getrusage reads counters that
    // lag by up to a few megabytes on a machine with many cores.
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[128];
        long kib = -1;
        // kib stays -1 when no line matches, which leads to the getrusage fallback.
        while (kib < 0 && std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kib) != 1) kib = -1;
        std::fclose(f);
        if (kib >= 0) return static_cast<double>(kib) / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

std::string FrameStats::json(double gameSeconds, double wallSeconds, double firstFrameMs, double quitMs) const {
    char extra[96] = "";
    int n = 0;
    if (firstFrameMs >= 0) n = std::snprintf(extra, sizeof extra, ", \"first_frame_ms\": %.1f", firstFrameMs);
    // n is where the first field ended, or 0 if it was left out.
    if (quitMs >= 0 && n >= 0 && static_cast<size_t>(n) < sizeof extra)
        std::snprintf(extra + n, sizeof extra - static_cast<size_t>(n), ", \"quit_ms\": %.1f", quitMs);
    char buf[600];
    std::snprintf(buf, sizeof buf,
                  "{\"stats\": {\"frames\": %zu, \"game_seconds\": %.3f, \"wall_seconds\": %.3f, "
                  "\"sim_us_p50\": %.1f, \"sim_us_p99\": %.1f, \"render_us_p50\": %.1f, \"render_us_p99\": %.1f, "
                  "\"allocs_per_frame\": %.3f, \"volley_frames\": %zu, \"volley_allocs\": %llu, \"peak_rss_mb\": %.1f%s}}",
                  frames_, gameSeconds, wallSeconds, simPercentile(50), simPercentile(99), renderPercentile(50),
                  renderPercentile(99), allocsPerFrame(), volleyFrames_,
                  static_cast<unsigned long long>(volleyAllocs_), peakRssMb(), extra);
    return buf;
}

}  // namespace engine
