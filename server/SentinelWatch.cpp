/*
 * Asks each Sentinel in turn over a short-lived connection and keeps the address given with the
 * highest epoch. The constructor asks once on its caller's thread; after that a single thread
 * repeats it at an interval, or sooner when poked. One lock guards the address, the epoch and the
 * flags, but is not held during network calls, so readers don't wait for a slow Sentinel.
 */
#include "server/SentinelWatch.h"

#include <hiredis.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <memory>
#include <sstream>

namespace rank {
namespace {

struct FreeContext {
    void operator()(redisContext* c) const { redisFree(c); }
};
struct FreeReply {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};

timeval toTimeval(std::chrono::milliseconds ms) {
    return {static_cast<time_t>(ms.count() / 1000), static_cast<suseconds_t>(ms.count() % 1000 * 1000)};
}

bool parseInt(const std::string& s, long min, long max, long& out) {
    // from_chars stops at the first character that doesn't fit, so the test on p refuses "6379x".
    // An out-of-range number may still be written to `out`: use it only on true.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= min && out <= max;
}

struct Named {
    Address address;
    int64_t epoch = -1;
};

// What one Sentinel says of the primary: its address and the configuration's epoch.
std::optional<Named> askOne(const Address& sentinel, const std::string& name, std::chrono::milliseconds timeout) {
    std::unique_ptr<redisContext, FreeContext> c(
        redisConnectWithTimeout(sentinel.host.c_str(), sentinel.port, toTimeval(timeout)));
    // The connect timeout doesn't cover the reply, so the same limit is set again for reading and
    // writing.
    if (!c || c->err || redisSetTimeout(c.get(), toTimeval(timeout)) != REDIS_OK) return std::nullopt;
    std::unique_ptr<redisReply, FreeReply> r(
        static_cast<redisReply*>(redisCommand(c.get(), "SENTINEL MASTER %b", name.data(), name.size())));
    if (!r || r->type != REDIS_REPLY_ARRAY) return std::nullopt;
    std::map<std::string, std::string> fields;
    // The reply is a flat list of name, value, name, value; a name left without a value at the end
    // is skipped.
    for (size_t i = 0; i + 1 < r->elements; i += 2)
        if (r->element[i]->type == REDIS_REPLY_STRING && r->element[i + 1]->type == REDIS_REPLY_STRING)
            fields[std::string(r->element[i]->str, r->element[i]->len)] =
                std::string(r->element[i + 1]->str, r->element[i + 1]->len);
    long port = 0, epoch = 0;
    // A field the reply lacks reads as an empty string here, which fails these tests like a
    // malformed one.
    if (fields["ip"].empty() || !parseInt(fields["port"], 1, 65535, port) ||
        !parseInt(fields["config-epoch"], 0, std::numeric_limits<long>::max(), epoch))
        return std::nullopt;
    return Named{{fields["ip"], static_cast<int>(port)}, epoch};
}

}  // namespace

std::vector<Address> parseAddresses(const std::string& list) {
    std::vector<Address> out;
    std::string item;
    for (std::istringstream in(list); std::getline(in, item, ',');) {
        // The last colon splits, so "::1:26379" gives host "::1" and port 26379. One bad item
        // empties the whole result.
        const auto colon = item.rfind(':');
        long port = 0;
        if (colon == std::string::npos || colon == 0 || !parseInt(item.substr(colon + 1), 1, 65535, port)) return {};
        out.push_back({item.substr(0, colon), static_cast<int>(port)});
    }
    return out;
}

SentinelWatch::SentinelWatch(Options options) : options_(std::move(options)) {
    ask();
    thread_ = std::thread([this] { run(); });
}

SentinelWatch::~SentinelWatch() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Set under the lock, so run() cannot miss it between testing its condition and going to
        // sleep.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::optional<Address> SentinelWatch::primary() const {
    std::lock_guard<std::mutex> guard(lock_);
    return primary_;
}

void SentinelWatch::poke() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        poked_ = true;
    }
    wake_.notify_all();
}

void SentinelWatch::run() {
    std::unique_lock<std::mutex> guard(lock_);
    while (!stop_) {
        // A poke that arrives while ask() is running stays in poked_, so this wait ends at once
        // and the Sentinels are asked again.
        wake_.wait_for(guard, options_.every, [this] { return stop_ || poked_; });
        if (stop_) break;
        poked_ = false;
        guard.unlock();
        ask();
        guard.lock();
    }
}

void SentinelWatch::ask() {
    std::optional<Named> newest;
    // With epochs 7, 9 and 9 the second Sentinel's answer is kept: on a tie the one listed first
    // wins.
    for (const Address& s : options_.sentinels)
        if (auto n = askOne(s, options_.primaryName, options_.timeout); n && (!newest || n->epoch > newest->epoch))
            newest = n;
    std::string said;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!newest) {
            if (!silent_) said = "no Sentinel answers for '" + options_.primaryName + "'";
            silent_ = true;
        } else {
            // silent_ limits the log to one line per silence. A first answer after a silent start
            // isn't "again", hence the test on primary_.
            if (silent_ && primary_) said = "a Sentinel answers again";
            silent_ = false;
            // Never back to an older configuration: only a cut-off Sentinel still has it.
            if (newest->epoch >= epoch_ && newest->address != primary_) {
                if (primary_) said = "the Redis primary moved to " + newest->address.host + ":" +
                                     std::to_string(newest->address.port);
                primary_ = newest->address;
                // Raised after primary_ is set: whoever sees the new count and then calls
                // primary() gets this address or a later one. The first address found counts too,
                // taking moves_ from 0 to 1.
                moves_.fetch_add(1, std::memory_order_acq_rel);
            }
            epoch_ = std::max(epoch_, newest->epoch);
        }
    }
    // Called after the lock is released, so the log function may itself call primary() or poke().
    if (!said.empty() && options_.log) options_.log(said);
}

}  // namespace rank
