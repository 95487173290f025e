#pragma once
// The ranking service on a free loopback port over a RedisProcess of its own, for tests.
//
//   RankServer server;               // check server.ready() (or skip with server.why())
//   Client client = server.client();
#include <memory>
#include <string>
#include <thread>

#include "server/RankService.h"
#include "support/rank/HttpClient.h"
#include "support/rank/RedisProcess.h"

namespace rank_testing {

// A player as the service made it: its id and the secret its requests carry.
struct Player {
    std::string id, secret;
};

class RankServer {
public:
    // Tests want every answer from Redis as it is: no cached ranking by default. A game
    // is checked only against what its replay claims (rank::refuseClaim), not played
    // back: most tests are about what is kept, and the game's engine is one a process,
    // which a game test's own engine takes.
    static rank::RankService::Options testOptions();

    explicit RankServer(rank::RankService::Options options = testOptions());
    // Over the Redis that `options` name (another server's, or the Sentinels'), not one of its own.
    struct Shared {};
    RankServer(rank::RankService::Options options, Shared);
    ~RankServer();
    RankServer(const RankServer&) = delete;
    RankServer& operator=(const RankServer&) = delete;

    bool ready() const { return port_ > 0; }
    const std::string& why() const { return why_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }
    Client client() const { return Client(port_); }
    RedisProcess& redis() { return redis_; }
    // The service's stop, as on SIGTERM; returns once it has stopped serving.
    void stop();
    // A new player with a name (the ranking lists only named ones); the test fails and
    // the player is empty if the service refuses either step.
    Player namedPlayer(const std::string& name, const std::string& country = "kr");

private:
    void serve(rank::RankService::Options options);
    RedisProcess redis_;
    std::unique_ptr<rank::RankService> service_;
    std::thread thread_;
    int port_ = 0;
    std::string why_;
};

}  // namespace rank_testing
