#pragma once
// The ranking service over HTTP: players register, name themselves, submit their best
// and read the top of the ranking. Every answer is JSON; every refusal is a 4xx with
// {"error": why}, and 503 while Redis cannot be reached.
//
//   RankService service(options);
//   int port = service.bind("127.0.0.1", 8080);   // 0: any free port
//   service.run();                                 // until stop()
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Cors.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/RedisStore.h"
#include "server/Router.h"
#include "server/Validation.h"
#include "server/Verifier.h"

namespace rank {

class RankService {
public:
    static constexpr int kMaxRanking = 100;

    struct Options {
        RedisStore::Options redis;
        // Set: the Redis primary is the one these Sentinels name for `primaryName`.
        std::vector<Address> sentinels;
        std::string primaryName = "volley";
        // A second, counted in Redis, so they hold across instances; 0 for no limit.
        int requestsPerAddress = 50;
        int submissionsPerPlayer = 1;
        int registrationsPerHour = 20;     // per address, counted in Redis; 0 for no limit
        // A player who sends neither a score nor a name is forgotten after this.
        std::chrono::seconds unusedPlayerKept = std::chrono::days(7);
        // Connections, limits and timeouts; the service fills in the hooks.
        http::Server::Options http;
        // Balancers whose X-Real-IP names the client: the address limits count that one.
        std::vector<std::string> trustedProxies;
        // Pages from these origins may call the service from a browser.
        std::vector<std::string> allowedOrigins;
        // The top 100 are read from Redis at most this often; a read waits for a fresh
        // copy only when the one it has is older than twice this.
        std::chrono::milliseconds rankingCache{250};
        std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
        // The seconds the allowances count in: the wall clock, which the instances share.
        std::function<std::chrono::system_clock::time_point()> rateClock = [] {
            return std::chrono::system_clock::now();
        };
        // What Redis keeps times in (when a player registered).
        std::function<std::chrono::system_clock::time_point()> wallClock = [] {
            return std::chrono::system_clock::now();
        };
        // Where lines about the service go (never a secret); empty: standard error.
        std::function<void(const std::string&)> log;
        // Each submitted game is played back before its score is kept.
        Verifier::Options verification;
    };

    explicit RankService(Options options);
    ~RankService();
    RankService(const RankService&) = delete;
    RankService& operator=(const RankService&) = delete;

    // The port bound (the one asked for, or a free one for 0), or -1; a port another
    // process listens on is refused.
    int bind(const std::string& host, int port);
    // Serves until stop(); then answers the requests begun, for at most
    // http.stopDeadline. Answers false when it could not serve.
    bool run();
    void stop();

private:
    struct Cached;
    using Handler = void (RankService::*)(const http::Request&, const http::Respond&);
    void route();
    void handle(http::Request& req, http::Respond respond);
    // Fills in the answer to a failure: 503 while the store cannot be reached, else 500.
    void failed(http::Response& res, std::exception_ptr failure);
    // Runs `work`, which answers by itself; a failure it throws is answered instead.
    template <class Work> void guarded(const http::Respond& respond, Work&& work);
    // Answers with what `make` fills in, or with the failure it throws (the store's
    // comes from Outcome::get).
    template <class Make> void reply(const http::Respond& respond, Make&& make);
    void registerPlayer(const http::Request& req, const http::Respond& respond);
    void registerAttempt(const std::string& address, const http::Respond& respond, int attemptsLeft);
    void renamePlayer(const http::Request& req, const http::Respond& respond);
    void submitScore(const http::Request& req, const http::Respond& respond);
    // The steps of a submission: the player's allowance, their secret and turn bound,
    // the playback, then the store.
    void submitAllowed(const std::string& hash, std::shared_ptr<Score> s, const http::Respond& respond);
    void submitKnown(const std::string& hash, std::shared_ptr<Score> s, const http::Respond& respond);
    void submitVerified(const std::string& hash, const Score& s, const std::string& replay,
                        const http::Respond& respond);
    void replay(const http::Request& req, const http::Respond& respond);
    void ranking(const http::Request& req, const http::Respond& respond);
    void standing(const http::Request& req, const http::Respond& respond);
    void ready(const http::Request& req, const http::Respond& respond);
    // The hash of the request's bearer secret, or empty (answered 401). Whose it is, Redis
    // tells in the same script as the change it allows.
    std::string authenticate(const http::Request& req, http::Response& res);
    // The top as a copy at most twice the cache's age, now or once Redis has answered;
    // one read of Redis at a time serves every request that waits for it.
    void withTop(Then<std::shared_ptr<const Cached>> then);
    void rebuildTop();
    void log(const std::string& line);

    Options options_;
    http::Router router_;
    http::Cors cors_;
    Metrics metrics_;
    std::unique_ptr<http::Server> http_;
    // On the server's threads; after the server, so it goes first, failing what is left
    // to the answers the server still holds.
    std::unique_ptr<RedisStore> store_;
    // Goes before the store, which its verdicts still use.
    std::unique_ptr<Verifier> verifier_;

    struct Cached {
        std::vector<Entry> entries;
        std::string body;  // all of them as the answer's JSON, made once per copy
        std::chrono::steady_clock::time_point at;
    };
    std::mutex cacheLock_;
    std::shared_ptr<const Cached> cached_;
    bool rebuilding_ = false;
    std::vector<Then<std::shared_ptr<const Cached>>> waiting_;
};

}  // namespace rank
