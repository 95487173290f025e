#pragma once
// What an operator watches, in the Prometheus text format (GET /metrics): requests by
// route and status, a latency histogram, Redis errors, open connections and the games
// waiting to be played back. Counting
// takes no lock (it runs on every request); any thread may count or read.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rank {

class Metrics {
public:
    // Upper bounds of the latency buckets, in seconds (the last, +Inf, is implied).
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1,    2.5};
    static constexpr const char* kOther = "other";

    Metrics();
    // The routes, known before the first request; one of any other name counts as kOther.
    void track(const std::vector<std::string>& routes);

    void request(std::string_view route, int status, std::chrono::nanoseconds took);
    void redisError() { redisErrors_.fetch_add(1, std::memory_order_relaxed); }
    // The open connections, asked for when the text is made.
    void connectionsFrom(std::function<size_t()> open) { open_ = std::move(open); }
    // The same for the submitted games waiting to be played back.
    void verificationsFrom(std::function<size_t()> queued) { queued_ = std::move(queued); }

    std::string text() const;

private:
    struct PerRoute {
        std::string name;
        std::array<std::atomic<uint64_t>, 600> byStatus{};  // 100 to 599
        std::array<std::atomic<uint64_t>, kBuckets.size() + 1> buckets{};
        std::atomic<uint64_t> nanoseconds{0};
        std::atomic<uint64_t> count{0};
    };
    std::vector<std::unique_ptr<PerRoute>> routes_;  // the last is kOther
    std::atomic<uint64_t> redisErrors_{0};
    std::function<size_t()> open_, queued_;
};

}  // namespace rank
