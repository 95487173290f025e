/*
 * Counts answered requests by route and status, sorts their durations into histogram buckets and
 * writes the totals as Prometheus text. track() adds the named routes, request() records one
 * answer, and text() reads what has been added up. The counters are atomic but the route list has
 * no lock here, so track() must be done before other threads call the other two.
 */
#include "server/Metrics.h"

#include <sstream>

namespace rank {
namespace {

// Label values are our own route names, but escaped as the format asks all the same.
std::string label(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

// Nine significant digits instead of the stream's default six, so a large sum keeps its small
// part: 1234.56789 would otherwise print as 1234.57.
std::string number(double v) {
    std::ostringstream out;
    out.precision(9);
    out << v;
    return out.str();
}

}  // namespace

Metrics::Metrics() {
    routes_.push_back(std::make_unique<PerRoute>());
    routes_.back()->name = kOther;
}

void Metrics::track(const std::vector<std::string>& routes) {
    for (const std::string& name : routes) {
        // New routes go in before the last entry, because request() falls back to the one at the
        // back; the new one is then at size() - 2.
        routes_.insert(routes_.end() - 1, std::make_unique<PerRoute>());
        routes_[routes_.size() - 2]->name = name;
    }
}

void Metrics::request(std::string_view route, int status, std::chrono::nanoseconds took) {
    // A handful of routes: a look down the list is cheaper than any map.
    PerRoute* r = routes_.back().get();
    for (const auto& candidate : routes_)
        if (candidate->name == route) r = candidate.get();
    const double seconds = std::chrono::duration<double>(took).count();
    // A time equal to a bound belongs to that bucket, as le asks; one above every bound ends at
    // index kBuckets.size(), the +Inf slot.
    size_t bucket = 0;
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
    constexpr auto relaxed = std::memory_order_relaxed;
    // A status outside 100 to 599 is left out here but still counts in the histogram.
    if (status >= 100 && status < 600) r->byStatus[static_cast<size_t>(status)].fetch_add(1, relaxed);
    r->buckets[bucket].fetch_add(1, relaxed);
    // A negative duration adds 0, since the unsigned cast would wrap it to a huge number.
    r->nanoseconds.fetch_add(static_cast<uint64_t>(took.count() > 0 ? took.count() : 0), relaxed);
    r->count.fetch_add(1, relaxed);
}

std::string Metrics::text() const {
    constexpr auto relaxed = std::memory_order_relaxed;
    std::ostringstream out;
    out << "# HELP volley_rank_requests_total Requests answered, by route and status.\n"
           "# TYPE volley_rank_requests_total counter\n";
    for (const auto& r : routes_)
        for (size_t status = 100; status < r->byStatus.size(); ++status)
            if (const uint64_t n = r->byStatus[status].load(relaxed))
                out << "volley_rank_requests_total{route=\"" << label(r->name) << "\",status=\"" << status << "\"} "
                    << n << "\n";
    out << "# HELP volley_rank_request_seconds Time from a request read whole to its answer.\n"
           "# TYPE volley_rank_request_seconds histogram\n";
    for (const auto& r : routes_) {
        const uint64_t count = r->count.load(relaxed);
        if (count == 0) continue;
        const std::string name = "volley_rank_request_seconds";
        const std::string l = "route=\"" + label(r->name) + "\"";
        // Each bucket is stored with its own count and summed here, because the format wants
        // running totals: 3, 2, 1 is written as 3, 5, 6.
        uint64_t below = 0;
        for (size_t i = 0; i <= kBuckets.size(); ++i) {
            below += r->buckets[i].load(relaxed);
            out << name << "_bucket{" << l << ",le=\"" << (i < kBuckets.size() ? number(kBuckets[i]) : "+Inf")
                << "\"} " << below << "\n";
        }
        out << name << "_sum{" << l << "} " << number(static_cast<double>(r->nanoseconds.load(relaxed)) / 1e9) << "\n"
            << name << "_count{" << l << "} " << count << "\n";
    }
    // The two gauges are asked for their value on each call and read 0 while no function is set.
    out << "# HELP volley_rank_redis_errors_total Redis commands that failed or timed out.\n"
           "# TYPE volley_rank_redis_errors_total counter\n"
           "volley_rank_redis_errors_total "
        << redisErrors_.load(relaxed) << "\n"
        << "# HELP volley_rank_open_connections Connections open now.\n"
           "# TYPE volley_rank_open_connections gauge\n"
           "volley_rank_open_connections "
        << (open_ ? open_() : 0) << "\n"
        << "# HELP volley_rank_verifications_queued Submitted games waiting to be played back.\n"
           "# TYPE volley_rank_verifications_queued gauge\n"
           "volley_rank_verifications_queued "
        << (queued_ ? queued_() : 0) << "\n";
    return out.str();
}

}  // namespace rank
