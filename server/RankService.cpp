/*
 * Answers the ranking's HTTP requests in steps joined by callbacks: a handler checks what it can
 * by itself, asks Redis or the verifier, and the callback sends the answer. A request passes
 * through handle, which counts it against its address, then the router, then its handler. Its
 * `respond` travels along and is to be called once; guarded and reply turn an exception on the way
 * into an answer. A submission takes the longest path: allowance, registration time, playback,
 * store. Reads of the ranking share one cached copy, which cacheLock_ guards together with the
 * callbacks waiting for it.
 */
#include "server/RankService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

#include "server/EventLog.h"
#include "server/Secrets.h"
#include "server/Validation.h"

namespace rank {
namespace {

using Json = nlohmann::ordered_json;

// dump() throws on text that is not UTF-8, after the status is set; failed() therefore starts from
// an empty response.
void answer(http::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Also handed to the router and the HTTP server, so that their own refusals have the same JSON
// form.
void refuse(http::Response& res, int status, const std::string& why) { answer(res, status, Json{{"error", why}}); }

// The first `count` entries as the ranking's answer.
Json rankingJson(const std::vector<Entry>& entries, size_t count) {
    Json out = Json::array();
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        const Entry& e = entries[i];
        Json row{{"rank", e.rank}, {"countryName", e.country}, {"userName", e.name}, {"score", e.score},
                 {"turn", e.turn}};
        // An entry without a replay has no "replay" field at all and "verified": false, so a
        // reader must not expect the field in each row.
        if (!e.replay.empty()) row["replay"] = e.replay;
        row["verified"] = !e.replay.empty();
        out.push_back(std::move(row));
    }
    return out;
}

void unauthorized(http::Response& res, const std::string& why) {
    res.set_header("WWW-Authenticate", "Bearer");
    refuse(res, 401, why);
}

void tooMany(http::Response& res, std::chrono::seconds wait, const std::string& why) {
    // At least 1, as a wait of zero or less would tell the client to come back at once.
    res.set_header("Retry-After", std::to_string(std::max<int64_t>(1, wait.count())));
    refuse(res, 429, why);
}

// Not yet rather than never: a best made before registering (offline, or before the
// player named a server) fits once the time has passed, and the game tries a 429 again
// later, where it drops another 4xx for good.
void tooManyTurns(http::Response& res, int64_t turn, std::chrono::milliseconds played) {
    // Rounded up: with 1200 ms to go the answer is 2 s, where 1 s would bring the game back too
    // early for a second refusal.
    const auto wait = std::chrono::ceil<std::chrono::seconds>(playTimeFor(turn) - played);
    tooMany(res, wait,
            "turn " + std::to_string(turn) + " cannot be reached " +
                std::to_string(std::max<int64_t>(0, played.count() / 1000)) + " s after registering (at most turn " +
                std::to_string(maxTurnAfter(played)) + ")");
}

// A game that did not play back as posted: 422, naming the turn; nothing was kept.
void unverified(http::Response& res, const Verdict& v) {
    // Refused and TooLong concern the posted game, hence a 4xx; Stopping and Failed concern the
    // service, hence a 5xx. Verified leaves the response untouched, so the caller must have
    // handled it before.
    switch (v.kind) {
    case Verdict::Kind::Verified: break;
    case Verdict::Kind::Refused: return answer(res, 422, Json{{"error", v.why}, {"divergedTurn", v.turn}});
    case Verdict::Kind::TooLong: return refuse(res, 422, v.why);
    case Verdict::Kind::Stopping:
        res.set_header("Retry-After", "1");
        return refuse(res, 503, v.why);
    case Verdict::Kind::Failed: return refuse(res, 500, v.why);
    }
}

// The bearer secret of the request, if it has one of the right form.
std::optional<std::string> bearer(const http::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    // The <= also turns away a header of the scheme alone, seven characters with no secret after
    // them.
    if (header.size() <= kScheme.size() || std::string_view(header).substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    std::string secret = header.substr(kScheme.size());
    if (!isToken(secret)) return std::nullopt;
    return secret;
}

// An IPv4 or IPv6 address as a balancer writes it.
bool isAddress(const std::string& s) {
    // 45 characters is the longest text form of an IPv6 address, one that ends in an IPv4 address.
    return !s.empty() && s.size() <= 45 && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':';
    });
}

}  // namespace

namespace {
// Fills in only what the caller left unset. The log comes first because the Sentinel watch is
// given o.log too.
RedisStore::Options storeOptions(const RankService::Options& service, std::function<void(const std::string&)> log) {
    RedisStore::Options o = service.redis;
    if (!o.log) o.log = std::move(log);
    if (!service.sentinels.empty() && !o.sentinel)
        o.sentinel = std::make_shared<SentinelWatch>(
            SentinelWatch::Options{service.sentinels, service.primaryName, std::chrono::milliseconds(100),
                                   std::chrono::milliseconds(200), o.log});
    return o;
}
}  // namespace

// The order matters: the store runs on the server's contexts, so the server is made first. Its
// hooks reach store_ and verifier_ through `this` while both are still null, so no request may be
// served before the constructor has finished.
RankService::RankService(Options options)
    : options_(std::move(options)),
      router_(refuse),
      cors_(options_.allowedOrigins) {
    // Before track(), which needs the names of the routes added here.
    route();
    metrics_.track(router_.names());
    http::Server::Options o = options_.http;
    o.maxBodyBytes = kMaxBodyBytes;
    // Only a submission carries a whole replay, so only its path gets the larger limit.
    o.largerBodies = {{"/v1/scores", kMaxScoreBodyBytes}};
    o.handle = [this](http::Request& req, http::Respond respond) { handle(req, std::move(respond)); };
    o.refuse = refuse;
    // Runs on the finished response, so refusals get the CORS headers and are counted by their
    // status like other answers.
    o.finish = [this](const http::Request& req, http::Response& res) {
        cors_.decorate(req, res);
        metrics_.request(req.route, res.status, std::chrono::steady_clock::now() - req.received);
    };
    o.log = [this](const std::string& line) { log(line); };
    http_ = std::make_unique<http::Server>(std::move(o));
    store_ = std::make_unique<RedisStore>(storeOptions(options_, [this](const std::string& line) { log(line); }),
                                          http_->contexts());
    metrics_.connectionsFrom([this] { return http_->openConnections(); });
    verifier_ = std::make_unique<Verifier>(options_.verification);
    metrics_.verificationsFrom([this] { return verifier_->queued(); });
}

// Taken down by hand and in this order. A verdict may still call the store, so the verifier goes
// first. Callbacks the store fails may lock cacheLock_ and empty waiting_, which are declared
// after store_ and would already be gone if the members were left to destroy themselves.
RankService::~RankService() {
    stop();
    verifier_.reset();
    store_.reset();
}

void RankService::log(const std::string& line) {
    if (options_.log) options_.log(line);
    else logEvent(line);
}

int RankService::bind(const std::string& host, int port) { return http_->bind(host, port); }

bool RankService::run() { return http_->run(); }

void RankService::stop() {
    if (http_) http_->stop();
}

void RankService::route() {
    // Wraps a handler so that what it throws before returning is answered. Its callbacks run
    // outside this try and need a guarded or reply of their own.
    auto bindTo = [this](Handler h) {
        return [this, h](const http::Request& req, const http::Respond& respond) {
            guarded(respond, [&] { (this->*h)(req, respond); });
        };
    };
    router_.add("POST", "/v1/players", "/v1/players", bindTo(&RankService::registerPlayer));
    // The pattern's one group is the id, which the handler reads as matches[1]; the name beside it
    // has {id} instead, so it is the same for all players.
    router_.add("PUT", R"(/v1/players/([0-9a-f]{32}))", "/v1/players/{id}", bindTo(&RankService::renamePlayer));
    router_.add("POST", "/v1/scores", "/v1/scores", bindTo(&RankService::submitScore));
    router_.add("GET", "/v1/ranking", "/v1/ranking", bindTo(&RankService::ranking));
    router_.add("GET", "/SampleRankingData.json", "/SampleRankingData.json", bindTo(&RankService::ranking));
    router_.add("GET", R"(/v1/players/([0-9a-f]{32})/rank)", "/v1/players/{id}/rank", bindTo(&RankService::standing));
    router_.add("GET", R"(/v1/replays/([0-9a-f]{32}))", "/v1/replays/{id}", bindTo(&RankService::replay));
    // Asks nothing of Redis, so it tells only that the process answers; /readyz is the one that
    // depends on the store.
    router_.add("GET", "/healthz", "/healthz", [](const http::Request&, const http::Respond& respond) {
        http::Response res;
        answer(res, 200, Json{{"status", "ok"}});
        respond(std::move(res));
    });
    router_.add("GET", "/readyz", "/readyz", bindTo(&RankService::ready));
    router_.add("GET", "/metrics", "/metrics", [this](const http::Request&, const http::Respond& respond) {
        http::Response res;
        res.set_content(metrics_.text(), "text/plain; version=0.0.4");
        respond(std::move(res));
    });
}

// The request outlives the callback: its responder holds it until answered.
void RankService::handle(http::Request& req, http::Respond respond) {
    // The header counts only when the connection comes from a listed balancer, as any client can
    // send one. It replaces remote_addr before the allowance below and before registerPlayer,
    // which limits by the same field.
    if (std::find(options_.trustedProxies.begin(), options_.trustedProxies.end(), req.remote_addr) !=
        options_.trustedProxies.end())
        if (std::string real = req.get_header_value("X-Real-IP"); isAddress(real)) req.remote_addr = real;
    // Without a limit the request goes straight on, with no round trip to Redis.
    if (options_.requestsPerAddress <= 0) return router_.dispatch(req, std::move(respond));
    // The "address:" prefix keeps these counts apart from the "player:" ones of submitScore.
    store_->allow("address:" + req.remote_addr, options_.requestsPerAddress, options_.rateClock(),
                  [this, &req, respond](const Outcome<bool>& allowed) {
                      // Uncounted while Redis is down: whatever the request needs of Redis
                      // fails by itself, and the rest (health, a cached list) still serves.
                      if (allowed.ok() && !allowed.get()) {
                          http::Response res;
                          res.set_header("Retry-After", "1");
                          refuse(res, 429, "too many requests from this address");
                          return respond(std::move(res));
                      }
                      router_.dispatch(req, respond);
                  });
}

// Sorts a failure by rethrowing it, so `failure` must hold an exception. redisError() counts
// answers rather than outages: one failed read of the top with five requests waiting for it adds
// five.
void RankService::failed(http::Response& res, std::exception_ptr failure) {
    // Drops whatever the handler had filled in before it threw.
    res = http::Response{};
    try {
        std::rethrow_exception(failure);
    } catch (const NotReplicated&) {
        // Kept by the primary, but a fail-over could still lose it: not acknowledged, and
        // sent again it changes nothing. The pipeline logs it once.
        metrics_.redisError();
        res.set_header("Retry-After", "1");
        refuse(res, 503, "the ranking store could not copy the change in time");
    } catch (const StoreDown&) {
        metrics_.redisError();
        // Nothing is served from before the failure: the next read goes to Redis again.
        {
            std::lock_guard<std::mutex> guard(cacheLock_);
            cached_.reset();
        }
        res.set_header("Retry-After", "1");
        refuse(res, 503, "the ranking store is unavailable");
    } catch (const std::exception& e) {
        log(std::string("a request failed: ") + e.what());
        refuse(res, 500, "internal error");
    }
}

// For work that sends its own answer, perhaps later from a callback. The work must not throw once
// it has answered, or the request would be answered twice.
template <class Work> void RankService::guarded(const http::Respond& respond, Work&& work) {
    try {
        work();
    } catch (const std::exception&) {
        http::Response res;
        failed(res, std::current_exception());
        respond(std::move(res));
    }
}

// For the last step of a request: `make` only fills in the response and may return early after a
// refusal, since the sending happens here.
template <class Make> void RankService::reply(const http::Respond& respond, Make&& make) {
    http::Response res;
    try {
        make(res);
    } catch (const std::exception&) {
        failed(res, std::current_exception());
    }
    // Outside the try, so that a failure while sending does not lead to a second answer.
    respond(std::move(res));
}

// Checks only the form of the secret and hashes it; an unknown but well-formed one passes here and
// is refused once Redis has been asked.
std::string RankService::authenticate(const http::Request& req, http::Response& res) {
    std::optional<std::string> secret = bearer(req);
    if (!secret) {
        unauthorized(res, "missing or malformed bearer secret");
        return {};
    }
    return sha256Hex(*secret);
}

void RankService::registerPlayer(const http::Request& req, const http::Respond& respond) {
    registerAttempt(req.remote_addr, respond, 3);
}

// A drawn id already in use (never seen yet, with 128 bits) is drawn again.
void RankService::registerAttempt(const std::string& address, const http::Respond& respond, int attemptsLeft) {
    // Starting from 3, ids taken three times in a row lead to a call with 0, which throws; the
    // guarded around each call makes that a 500.
    if (attemptsLeft == 0) throw std::runtime_error("no free player id");
    std::optional<std::string> id = randomToken(), secret = randomToken();
    if (!id || !secret) throw std::runtime_error("the system gives no random numbers");
    // Only the hash goes to the store. The secret itself lives on in the callback and leaves once,
    // in the 201.
    const NewPlayer player{*id, sha256Hex(*secret), address, options_.wallClock(), options_.registrationsPerHour,
                           options_.unusedPlayerKept};
    store_->createPlayer(
        player,
        [this, address, respond, attemptsLeft, id = *id, secret = *secret](const Outcome<Registration>& out) {
            // ok() is asked first because get() would throw outside any try here. A failed outcome
            // falls through to reply, which answers it. The new attempt stands outside reply,
            // which would send an answer of its own.
            if (out.ok() && out.get().refusal == Refusal::IdTaken)
                return guarded(respond, [&] { registerAttempt(address, respond, attemptsLeft - 1); });
            reply(respond, [&](http::Response& res) {
                const Registration& r = out.get();
                if (r.refusal == Refusal::AddressFull)
                    return tooMany(res, r.retryAfter,
                                   "at most " + std::to_string(options_.registrationsPerHour) +
                                       " registrations an hour from one address");
                answer(res, 201, Json{{"id", id}, {"secret", secret}});
            });
        });
}

void RankService::renamePlayer(const http::Request& req, const http::Respond& respond) {
    // Holds a refusal made before Redis is asked; the callback's answer is a separate response
    // made by reply.
    http::Response early;
    const std::string hash = authenticate(req, early);
    if (hash.empty()) return respond(std::move(early));
    auto parsed = parseProfile(req.body);
    if (auto* why = std::get_if<std::string>(&parsed)) {
        refuse(early, 400, *why);
        return respond(std::move(early));
    }
    const std::string id = req.matches[1];
    const Profile p = std::get<Profile>(parsed);
    // Id and hash go together, so the store decides whether they match as it makes the change;
    // false comes back as a 401.
    store_->setProfile(id, hash, p.name, p.country, [this, respond, id, p](const Outcome<bool>& done) {
        reply(respond, [&](http::Response& res) {
            if (!done.get()) return unauthorized(res, "wrong secret");
            answer(res, 200, Json{{"id", id}, {"name", p.name}, {"country", p.country}});
        });
    });
}

void RankService::submitScore(const http::Request& req, const http::Respond& respond) {
    http::Response early;
    const std::string hash = authenticate(req, early);
    if (hash.empty()) return respond(std::move(early));
    auto parsed = parseScore(req.body);
    if (auto* why = std::get_if<std::string>(&parsed)) {
        refuse(early, 400, *why);
        return respond(std::move(early));
    }
    // Shared, as the score passes through several callbacks, and submitKnown later moves the
    // replay out of it.
    auto s = std::make_shared<Score>(std::move(std::get<Score>(parsed)));
    if (options_.submissionsPerPlayer <= 0) return submitAllowed(hash, s, respond);
    // Counted by the hash, the only thing known of the player so far. Whether it belongs to anyone
    // is found out in submitAllowed.
    store_->allow("player:" + hash, options_.submissionsPerPlayer, options_.rateClock(),
                  [this, hash, s, respond](const Outcome<bool>& allowed) {
                      // While Redis is down get() throws, so the answer is 503, not the
                      // limit: the game tries a 429 again within seconds, a 503 at its
                      // next sync.
                      guarded(respond, [&] {
                          if (allowed.get()) return submitAllowed(hash, s, respond);
                          http::Response res;
                          tooMany(res, std::chrono::seconds(1), "at most one submission a second");
                          respond(std::move(res));
                      });
                  });
}

// Only a live player's game within the turn bound is played back: a playback costs a
// core for a while, a Redis read next to nothing.
void RankService::submitAllowed(const std::string& hash, std::shared_ptr<Score> s, const http::Respond& respond) {
    // Taken before the read, so the time Redis needs to answer does not count as time played.
    const auto now = options_.wallClock();
    using When = std::optional<std::chrono::system_clock::time_point>;
    store_->registeredAt(hash, [this, hash, s, respond, now](const Outcome<When>& at) {
        guarded(respond, [&] {
            http::Response res;
            const auto& since = at.get();
            // If the turn needs 60 s and the player registered 45 s ago, `since` is later than now
            // - 60 s: refused, with a wait of 15 s. At exactly 60 s the game passes. submitKnown
            // answers by itself, hence the return that skips the respond below.
            if (!since) unauthorized(res, "wrong secret");
            else if (*since > now - playTimeFor(s->turn))
                tooManyTurns(res, s->turn, std::chrono::duration_cast<std::chrono::milliseconds>(now - *since));
            else return submitKnown(hash, s, respond);
            respond(std::move(res));
        });
    });
}

void RankService::submitKnown(const std::string& hash, std::shared_ptr<Score> s, const http::Respond& respond) {
    // Encoded before the replay is moved into the verifier. From then on s serves only for its
    // score and turn, and these bytes are what the store keeps.
    std::string bytes = volley::encodeReplay(s->replay);
    // False means the queue took nothing; the callback must not run in that case, as the refusal
    // below answers the request.
    const bool queued = verifier_->verify(
        std::move(s->replay), s->score, s->turn,
        [this, hash, s, bytes = std::move(bytes), respond](const Verdict& v) {
            if (v.kind != Verdict::Kind::Verified) {
                http::Response res;
                unverified(res, v);
                return respond(std::move(res));
            }
            guarded(respond, [&] { submitVerified(hash, *s, bytes, respond); });
        });
    if (queued) return;
    http::Response res;
    tooMany(res, std::chrono::seconds(1), "too many games waiting to be verified");
    respond(std::move(res));
}

void RankService::submitVerified(const std::string& hash, const Score& s, const std::string& replay,
                                 const http::Respond& respond) {
    std::optional<std::string> id = randomToken();
    if (!id) throw std::runtime_error("the system gives no random numbers");
    // Read anew, since the playback took time. The attempt carries the latest registration time
    // that still allows the turn: for a turn needing 60 s, one minute before now.
    const auto now = options_.wallClock();
    const Attempt attempt{hash, s.score, s.turn, now - playTimeFor(s.turn), replay, *id};
    // The score and `now` are captured by value: the reference may not last until Redis answers,
    // and the refusal must reckon with the same moment as the attempt.
    store_->submit(attempt, [this, respond, s, now](const Outcome<Submission>& out) {
        reply(respond, [&](http::Response& res) {
            const Submission& sub = out.get();
            // Both were checked before the playback, but the store judges again as it writes, and
            // its word is final.
            if (sub.refusal == Refusal::WrongSecret) return unauthorized(res, "wrong secret");
            if (sub.refusal == Refusal::TooManyTurns)
                return tooManyTurns(res, s.turn,
                                    std::chrono::duration_cast<std::chrono::milliseconds>(now - sub.since));
            // The figures answered are those of the standing the store gives back, not the posted
            // ones.
            const Standing& st = sub.standing;
            answer(res, 200, Json{{"rank", st.rank}, {"score", st.score}, {"turn", st.turn}});
        });
    });
}

// The public id is drawn for the replay alone: it tells nothing of the player's id, which
// reads their rank and, with their secret, renames them.
void RankService::replay(const http::Request& req, const http::Respond& respond) {
    store_->replay(req.matches[1], [this, respond](const Outcome<std::optional<std::string>>& out) {
        reply(respond, [&](http::Response& res) {
            const std::optional<std::string>& bytes = out.get();
            std::string why;
            // A replay that is absent and one that cannot be decoded get the same 404; the
            // decoder's reason is dropped.
            std::optional<volley::Replay> r = bytes ? volley::decodeReplay(*bytes, why) : std::nullopt;
            if (!r) return refuse(res, 404, "no such replay");
            answer(res, 200, Json{{"replay", volley::replayToText(*r)}});
        });
    });
}

// The shipped file's address always has the whole top; /v1/ranking takes a limit.
void RankService::ranking(const http::Request& req, const http::Respond& respond) {
    int limit = kMaxRanking;
    if (req.path == "/v1/ranking" && req.has_param("limit")) {
        const std::string v = req.get_param_value("limit");
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), limit);
        // from_chars stops at the first character that does not fit, so "10x" is caught by `end`;
        // an empty value or one too large for an int by `ec`; 0, -5 and 101 by the range.
        if (ec != std::errc() || end != v.data() + v.size() || limit < 1 || limit > kMaxRanking) {
            http::Response res;
            refuse(res, 400, "\"limit\" must be a whole number from 1 to 100");
            return respond(std::move(res));
        }
    }
    withTop([this, respond, limit](const Outcome<std::shared_ptr<const Cached>>& out) {
        reply(respond, [&](http::Response& res) {
            const Cached& top = *out.get();
            // With 40 entries a limit of 50 gets the ready-made text, while a limit of 10 has its
            // JSON built from the first ten. Without a limit the ready-made text is used.
            if (static_cast<size_t>(limit) >= top.entries.size()) return res.set_content(top.body, "application/json");
            answer(res, 200, rankingJson(top.entries, static_cast<size_t>(limit)));
        });
    });
}

// With a cache time of 250 ms, a copy younger than that is simply served; from 250 to 500 ms it is
// served while a new one is read; from 500 ms on, or with no copy, the request waits. With 0 no
// copy is reused, yet requests that arrive during a read still share it.
void RankService::withTop(Then<std::shared_ptr<const Cached>> then) {
    const auto now = options_.clock();
    const auto ttl = options_.rankingCache;
    std::shared_ptr<const Cached> have;
    bool start = false;
    {
        std::lock_guard<std::mutex> guard(cacheLock_);
        if (cached_ && now - cached_->at < 2 * ttl) have = cached_;
        // rebuilding_ is set under the lock, so only one request starts the read. A request
        // without a usable copy always finds the copy stale here too, so whoever joins waiting_
        // has a read under way.
        if ((!cached_ || now - cached_->at >= ttl) && !rebuilding_) start = rebuilding_ = true;
        if (!have) waiting_.push_back(std::move(then));
    }
    // After the lock is released, as the read's callback takes cacheLock_ again, and `then` may do
    // so through failed(). The request is already in waiting_, so even a quick answer finds it.
    if (start) rebuildTop();
    if (have) then(Outcome<std::shared_ptr<const Cached>>(have));
}

// Builds the new copy outside the lock, puts it in place, then calls those who waited. A copy is
// replaced and not altered, so answers still using the old one are undisturbed.
void RankService::rebuildTop() {
    store_->top(kMaxRanking, [this](const Outcome<std::vector<Entry>>& out) {
        std::shared_ptr<Cached> made;
        std::exception_ptr failure;
        try {
            made = std::make_shared<Cached>();
            made->entries = out.get();
            made->body = rankingJson(made->entries, made->entries.size()).dump();
            // The age counts from Redis's answer, not from when the read was sent.
            made->at = options_.clock();
        } catch (const std::exception&) {
            // A failed read leaves cached_ empty, so the old copy is dropped and the next request
            // starts a new read.
            made.reset();
            failure = std::current_exception();
        }
        std::vector<Then<std::shared_ptr<const Cached>>> waiting;
        {
            // Flag, copy and list change together: were rebuilding_ cleared after the swap in a
            // separate step, a request in between would join the list with no read to serve it.
            std::lock_guard<std::mutex> guard(cacheLock_);
            rebuilding_ = false;
            cached_ = made;
            waiting.swap(waiting_);
        }
        // Without the lock, as failed() takes it when the outcome is a StoreDown.
        for (auto& then : waiting)
            then(made ? Outcome<std::shared_ptr<const Cached>>(made) : Outcome<std::shared_ptr<const Cached>>(failure));
    });
}

// Ready when Redis answers: a balancer sends nothing to an instance that would give 503.
void RankService::ready(const http::Request&, const http::Respond& respond) {
    // Asks the store directly and not through withTop, whose copy could still be served after
    // Redis has gone.
    store_->top(1, [this, respond](const Outcome<std::vector<Entry>>& out) {
        reply(respond, [&](http::Response& res) {
            // Called only for the exception it throws on failure; an empty ranking is ready as
            // well.
            out.get();
            answer(res, 200, Json{{"status", "ready"}});
        });
    });
}

void RankService::standing(const http::Request& req, const http::Respond& respond) {
    store_->standingOf(req.matches[1], [this, respond](const Outcome<std::optional<Standing>>& out) {
        reply(respond, [&](http::Response& res) {
            const std::optional<Standing>& st = out.get();
            // No standing is an ordinary outcome and gets a 404; a failed read has already thrown
            // in get() above.
            if (!st) return refuse(res, 404, "no score for this player");
            answer(res, 200, Json{{"rank", st->rank}, {"score", st->score}, {"turn", st->turn}});
        });
    });
}

}  // namespace rank
