#include "server/RankService.h"

#include <httplib.h>

#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>

#include "server/Secrets.h"
#include "server/Validation.h"

namespace rank {
namespace {

using Json = nlohmann::ordered_json;

void answer(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& why) { answer(res, status, Json{{"error", why}}); }

void unauthorized(httplib::Response& res, const std::string& why) {
    res.set_header("WWW-Authenticate", "Bearer");
    refuse(res, 401, why);
}

void tooMany(httplib::Response& res, std::chrono::seconds wait, const std::string& why) {
    res.set_header("Retry-After", std::to_string(std::max<int64_t>(1, wait.count())));
    refuse(res, 429, why);
}

// The bearer secret of the request, if it has one of the right form.
std::optional<std::string> bearer(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    if (header.size() <= kScheme.size() || std::string_view(header).substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    std::string secret = header.substr(kScheme.size());
    if (!isToken(secret)) return std::nullopt;
    return secret;
}

}  // namespace

namespace {
RedisStore::Options storeOptions(RedisStore::Options o, std::function<void(const std::string&)> log) {
    if (!o.log) o.log = std::move(log);
    return o;
}
}  // namespace

RankService::RankService(Options options)
    : options_(std::move(options)),
      store_(storeOptions(options_.redis, [this](const std::string& line) { log(line); })),
      perAddress_(options_.requestsPerAddress, options_.clock),
      perPlayer_(options_.submissionsPerPlayer, options_.clock),
      http_(std::make_unique<httplib::Server>()) {
    route();
}

RankService::~RankService() { stop(); }

void RankService::log(const std::string& line) {
    if (options_.log) options_.log(line);
    else std::cerr << "volley-rank: " << line << std::endl;
}

int RankService::bind(const std::string& host, int port) {
    if (port == 0) return http_->bind_to_any_port(host);
    return http_->bind_to_port(host, port) ? port : -1;
}

bool RankService::run() { return http_->listen_after_bind(); }

void RankService::stop() {
    if (http_) http_->stop();
}

void RankService::route() {
    httplib::Server& s = *http_;
    const int threads = std::max(1, options_.threads);
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    s.set_payload_max_length(kMaxBodyBytes);
    // Answers go out as written: no waiting for the client's delayed acknowledgement.
    s.set_tcp_nodelay(true);
    s.set_keep_alive_max_count(static_cast<size_t>(std::max(1, options_.requestsPerConnection)));
    // An idle connection holds a worker thread (and a stop) for at most this long.
    s.set_keep_alive_timeout(2);
    s.set_read_timeout(5);
    s.set_write_timeout(5);
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (perAddress_.allow(req.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("Retry-After", "1");
        refuse(res, 429, "too many requests from this address");
        return httplib::Server::HandlerResponse::Handled;
    });
    // What httplib answers by itself (no route, a body over the limit) gets a JSON error too.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        refuse(res, res.status, res.status == 413 ? "the body is larger than 1 KB"
                                : res.status == 404 ? "no such resource"
                                                    : "HTTP " + std::to_string(res.status));
    });
    s.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        log("a request failed unexpectedly");
        refuse(res, 500, "internal error");
    });
    auto bindTo = [this](Handler h) {
        return [this, h](const httplib::Request& req, httplib::Response& res) { guarded(h, req, res); };
    };
    s.Post("/v1/players", bindTo(&RankService::registerPlayer));
    s.Put(R"(/v1/players/([0-9a-f]{32}))", bindTo(&RankService::renamePlayer));
    s.Post("/v1/scores", bindTo(&RankService::submitScore));
    s.Get("/v1/ranking", bindTo(&RankService::ranking));
    s.Get("/SampleRankingData.json", bindTo(&RankService::shippedRanking));
    s.Get(R"(/v1/players/([0-9a-f]{32})/rank)", bindTo(&RankService::standing));
}

void RankService::guarded(Handler h, const httplib::Request& req, httplib::Response& res) {
    try {
        (this->*h)(req, res);
    } catch (const StoreDown&) {
        // Nothing is served from before the failure: the next read goes to Redis again.
        std::lock_guard<std::mutex> guard(cacheLock_);
        cached_.reset();
        res.set_header("Retry-After", "1");
        refuse(res, 503, "the ranking store is unavailable");
    } catch (const std::exception& e) {
        log(std::string("a request failed: ") + e.what());
        refuse(res, 500, "internal error");
    }
}

std::string RankService::authenticate(const httplib::Request& req, httplib::Response& res) {
    std::optional<std::string> secret = bearer(req);
    if (!secret) {
        unauthorized(res, "missing or malformed bearer secret");
        return {};
    }
    return sha256Hex(*secret);
}

void RankService::registerPlayer(const httplib::Request& req, httplib::Response& res) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<std::string> id = randomToken(), secret = randomToken();
        if (!id || !secret) throw std::runtime_error("the system gives no random numbers");
        const Registration r = store_.createPlayer({*id, sha256Hex(*secret), req.remote_addr, options_.wallClock(),
                                                    options_.registrationsPerHour, options_.unusedPlayerKept});
        if (r.refusal == Refusal::None) return answer(res, 201, Json{{"id", *id}, {"secret", *secret}});
        if (r.refusal == Refusal::AddressFull)
            return tooMany(res, r.retryAfter,
                           "at most " + std::to_string(options_.registrationsPerHour) +
                               " registrations an hour from one address");
    }
    throw std::runtime_error("no free player id");
}

void RankService::renamePlayer(const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    const std::string hash = authenticate(req, res);
    if (hash.empty()) return;
    auto parsed = parseProfile(req.body);
    if (auto* why = std::get_if<std::string>(&parsed)) return refuse(res, 400, *why);
    const Profile& p = std::get<Profile>(parsed);
    if (!store_.setProfile(id, hash, p.name, p.country)) return unauthorized(res, "wrong secret");
    answer(res, 200, Json{{"id", id}, {"name", p.name}, {"country", p.country}});
}

void RankService::submitScore(const httplib::Request& req, httplib::Response& res) {
    const std::string hash = authenticate(req, res);
    if (hash.empty()) return;
    auto parsed = parseScore(req.body);
    if (auto* why = std::get_if<std::string>(&parsed)) return refuse(res, 400, *why);
    if (!perPlayer_.allow(hash)) {
        // While Redis is down that is the answer, not the limit: the game tries a 429 again
        // within seconds, a 503 at its next sync.
        if (!store_.reachable()) throw StoreDown("Redis is down");
        return tooMany(res, std::chrono::seconds(1), "at most one submission a second");
    }
    const Score& s = std::get<Score>(parsed);
    const auto now = options_.wallClock();
    const Submission sub = store_.submit({hash, s.score, s.turn, now - playTimeFor(s.turn)});
    if (sub.refusal == Refusal::WrongSecret) return unauthorized(res, "wrong secret");
    if (sub.refusal == Refusal::TooManyTurns) {
        const auto played = std::chrono::duration_cast<std::chrono::milliseconds>(now - sub.since);
        return refuse(res, 400,
                      "turn " + std::to_string(s.turn) + " cannot be reached " +
                          std::to_string(std::max<int64_t>(0, played.count() / 1000)) +
                          " s after registering (at most turn " + std::to_string(maxTurnAfter(played)) + ")");
    }
    const Standing& st = sub.standing;
    answer(res, 200, Json{{"rank", st.rank}, {"score", st.score}, {"turn", st.turn}});
}

void RankService::ranking(const httplib::Request& req, httplib::Response& res) {
    int limit = kMaxRanking;
    if (req.has_param("limit")) {
        const std::string v = req.get_param_value("limit");
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), limit);
        if (ec != std::errc() || end != v.data() + v.size() || limit < 1 || limit > kMaxRanking)
            return refuse(res, 400, "\"limit\" must be a whole number from 1 to 100");
    }
    answerRanking(limit, res);
}

void RankService::shippedRanking(const httplib::Request&, httplib::Response& res) { answerRanking(kMaxRanking, res); }

void RankService::answerRanking(int limit, httplib::Response& res) {
    std::shared_ptr<const Cached> top = topEntries();
    Json out = Json::array();
    for (const Entry& e : top->entries) {
        if (static_cast<int>(out.size()) == limit) break;
        out.push_back(Json{{"rank", e.rank}, {"countryName", e.country}, {"userName", e.name}, {"score", e.score},
                           {"turn", e.turn}});
    }
    answer(res, 200, out);
}

// One reader at a time goes to Redis; the others keep reading the copy they have
// while it is young enough.
std::shared_ptr<const RankService::Cached> RankService::topEntries() {
    const auto now = options_.clock();
    const auto ttl = options_.rankingCache;
    std::shared_ptr<const Cached> have;
    {
        std::lock_guard<std::mutex> guard(cacheLock_);
        have = cached_;
    }
    if (have && now - have->at < ttl) return have;
    std::unique_lock<std::mutex> rebuild(rebuildLock_, std::try_to_lock);
    if (!rebuild.owns_lock()) {
        if (have && now - have->at < 2 * ttl) return have;
        rebuild.lock();
        std::lock_guard<std::mutex> guard(cacheLock_);
        if (cached_ && options_.clock() - cached_->at < ttl) return cached_;
    }
    auto fresh = std::make_shared<Cached>();
    fresh->entries = store_.top(kMaxRanking);
    fresh->at = options_.clock();
    std::lock_guard<std::mutex> guard(cacheLock_);
    cached_ = fresh;
    return fresh;
}

void RankService::standing(const httplib::Request& req, httplib::Response& res) {
    std::optional<Standing> st = store_.standingOf(req.matches[1]);
    if (!st) return refuse(res, 404, "no score for this player");
    answer(res, 200, Json{{"rank", st->rank}, {"score", st->score}, {"turn", st->turn}});
}

}  // namespace rank
