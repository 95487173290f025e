/*
 * Refills a key's bucket on its next call, from the time passed since the last one, so no timer
 * runs. Each key hashes to one shard, and only that shard's mutex is held.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace rank {

RateLimiter::RateLimiter(double rate, Clock clock) : rate_(rate), clock_(std::move(clock)) {}

bool RateLimiter::allow(const std::string& key) {
    if (rate_ <= 0) return true;
    const auto now = clock_();
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    std::lock_guard<std::mutex> guard(shard.lock);
    // A bucket idle this long is full again: dropping it changes nothing.
    const auto full = std::chrono::duration<double>(1.0);
    if (now - shard.lastSweep > std::chrono::seconds(10)) {
        std::erase_if(shard.buckets, [&](const auto& kv) { return now - kv.second.last > full; });
        shard.lastSweep = now;
    }
    auto [it, fresh] = shard.buckets.try_emplace(key, Bucket{rate_, now});
    Bucket& b = it->second;
    if (!fresh) {
        const double elapsed = std::chrono::duration<double>(now - b.last).count();
        // At rate 5, an empty bucket left for 0.3 s holds 1.5 tokens: one call passes and 0.5
        // stays.
        b.tokens = std::min(rate_, b.tokens + std::max(0.0, elapsed) * rate_);
        b.last = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

}  // namespace rank
