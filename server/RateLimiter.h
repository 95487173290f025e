#pragma once
// At most `rate` events a second per key, with bursts of up to `rate` (a token bucket
// per key). Keys that have been quiet for a while are forgotten, so memory follows
// the number of recent clients, not of all clients ever seen. Thread-safe.
#include <array>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rank {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

class RateLimiter {
public:
    // rate <= 0: no limit.
    RateLimiter(double rate, Clock clock);
    // Takes one event for `key` if the key has room for it.
    bool allow(const std::string& key);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    struct Shard {
        std::mutex lock;
        std::unordered_map<std::string, Bucket> buckets;
        std::chrono::steady_clock::time_point lastSweep{};
    };
    static constexpr size_t kShards = 32;
    double rate_;
    Clock clock_;
    std::array<Shard, kShards> shards_;
};

}  // namespace rank
