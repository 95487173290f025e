// The service over replicated Redis: a best is acknowledged only once a replica has it,
// and the service finds the primary through Sentinel and follows a fail-over by itself,
// keeping every acknowledged best. Real redis-server processes on loopback ports.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "server/SentinelWatch.h"
#include "support/rank/RankServer.h"
#include "support/rank/ScoreBody.h"

namespace {

using nlohmann::json;
using rank_testing::RankServer;
using rank_testing::RedisProcess;
using namespace std::chrono_literals;

bool until(const std::function<bool()>& done, std::chrono::milliseconds within = 20s) {
    for (auto end = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < end;) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

// As both sides see it: the primary counts a replica for WAIT only once it is online.
bool linkedTo(const RedisProcess& replica, const RedisProcess& primary) {
    auto mine = replica.command({"INFO", "replication"}), theirs = primary.command({"INFO", "replication"});
    return mine && theirs && mine->find("master_port:" + std::to_string(primary.port())) != std::string::npos &&
           mine->find("master_link_status:up") != std::string::npos &&
           theirs->find("port=" + std::to_string(replica.port()) + ",state=online") != std::string::npos;
}

using rank_testing::Player;

class ReplicatedStore : public ::testing::Test {
protected:
    void SetUp() override {
        if (RedisProcess::binary().empty()) GTEST_SKIP() << "redis-server is not installed (scripts/deps installs it)";
        fresh();
    }
    void fresh() {
        primary_ = std::make_unique<RedisProcess>();
        ASSERT_TRUE(primary_->start()) << primary_->why();
    }
    // A replica of the primary, once it has the primary's data.
    std::unique_ptr<RedisProcess> replica() {
        auto r = std::make_unique<RedisProcess>(RedisProcess::Role{primary_->port(), 0});
        EXPECT_TRUE(r->start()) << r->why();
        EXPECT_TRUE(until([&] { return linkedTo(*r, *primary_); }));
        return r;
    }
    void serve(const std::function<void(rank::RankService::Options&)>& tweak) {
        auto o = RankServer::testOptions();
        o.requestsPerAddress = o.submissionsPerPlayer = 0;
        o.redis.replicas = 1;
        // Long enough for a replica on a loaded machine (a sanitized build, tests side by
        // side): a wait that runs out is a test of its own.
        o.redis.replicaWait = 1s;
        o.redis.port = primary_->port();
        tweak(o);
        server_ = std::make_unique<RankServer>(o, RankServer::Shared{});
        ASSERT_TRUE(server_->ready()) << server_->why();
    }
    std::optional<rank_testing::Reply> submit(const Player& p, int score) {
        return server_->client().Post("/v1/scores", {{"Authorization", "Bearer " + p.secret}},
                                      rank_testing::scoreBody(score, 3), "application/json");
    }
    Player named(const std::string& name) { return server_->namedPlayer(name, "fi"); }
    static std::optional<std::string> best(const RedisProcess& redis, const Player& p) {
        return redis.command({"ZSCORE", "volley:scores", p.id});
    }

    std::unique_ptr<RedisProcess> primary_;
    std::unique_ptr<RankServer> server_;
};

TEST_F(ReplicatedStore, ABestIsAcknowledgedOnlyOnceAReplicaHasIt) {
    auto copy = replica();
    serve([](rank::RankService::Options&) {});
    Player p = named("Kitebird");
    auto r = submit(p, 500);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(best(*copy, p), "500") << "acknowledged: the replica has it already";

    copy->freeze(true);
    r = submit(p, 800);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503) << "no replica confirmed it: a fail-over now could lose it";
    EXPECT_EQ(r->get_header_value("Retry-After"), "1");
    EXPECT_TRUE(json::parse(r->body).contains("error"));
    EXPECT_EQ(best(*primary_, p), "800") << "the primary keeps it, unacknowledged";

    copy->freeze(false);
    r = submit(p, 800);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << "sent again once the replica answers";
    EXPECT_EQ(json::parse(r->body)["score"], 800);
    EXPECT_EQ(best(*copy, p), "800");
}

// A connection carries many changes at once under one WAIT: each still gets its own answer.
TEST_F(ReplicatedStore, ManyChangesInFlightAreEachAnsweredOnceAReplicaHasThem) {
    auto copy = replica();
    serve([](rank::RankService::Options& o) {
        o.http.ioThreads = 1;
        o.verification.queue = 64;  // every game in flight at once: a full queue is a test of its own
    });
    std::vector<Player> players;
    for (int i = 0; i < 32; ++i) players.push_back(named("Many" + std::to_string(i)));
    std::vector<std::future<int>> answers;
    for (size_t i = 0; i < players.size(); ++i)
        answers.push_back(std::async(std::launch::async, [&, i] {
            auto r = submit(players[i], 1000 + int(i));
            return r && r->status == 200 ? json::parse(r->body)["score"].get<int>() : -1;
        }));
    for (size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(answers[i].get(), 1000 + int(i));
        EXPECT_EQ(best(*copy, players[i]), std::to_string(1000 + i));
    }
}

// Killed, or frozen (its connections stay open and never answer): either way the
// Sentinel promotes a replica and the same service writes there, with no restart.
TEST_F(ReplicatedStore, TheServiceFollowsAFailOverAndKeepsEveryAcknowledgedBest) {
    enum class Fault { Kill, Freeze };
    for (Fault fault : {Fault::Kill, Fault::Freeze}) {
        SCOPED_TRACE(fault == Fault::Kill ? "killed" : "frozen");
        server_.reset();
        fresh();
        const int first = primary_->port();
        auto a = replica(), b = replica();
        RedisProcess sentinel(RedisProcess::Role{0, first});
        ASSERT_TRUE(sentinel.start()) << sentinel.why();
        // A Sentinel that is not there is passed over.
        const std::vector<rank::Address> sentinels = {{"127.0.0.1", rank_testing::freeLoopbackPort()},
                                                      {"127.0.0.1", sentinel.port()}};
        rank::SentinelWatch watch({sentinels, "volley", 50ms, 200ms, {}});
        ASSERT_EQ(watch.primary(), (rank::Address{"127.0.0.1", first}));
        const uint64_t moves = watch.moves();
        serve([&](rank::RankService::Options& o) {
            o.sentinels = sentinels;
            o.redis.port = 1;  // not used once Sentinels are named
        });

        std::vector<Player> players;
        for (int i = 0; i < 5; ++i) players.push_back(named("Player" + std::to_string(i)));
        for (size_t i = 0; i < players.size(); ++i) ASSERT_EQ(submit(players[i], 100 + int(i))->status, 200);

        fault == Fault::Kill ? primary_->kill() : primary_->freeze(true);
        ASSERT_TRUE(until([&] { return watch.primary() && watch.primary()->port != first; }))
            << "the Sentinel promoted a replica";
        EXPECT_GT(watch.moves(), moves);
        const int promoted = watch.primary()->port;
        RedisProcess& now = promoted == a->port() ? *a : *b;
        RedisProcess& other = promoted == a->port() ? *b : *a;
        ASSERT_TRUE(until([&] { return linkedTo(other, now); })) << "the other replica follows the new primary";

        // Answers in the gap are 503, never a wrong 200; then the same service writes.
        int status = 0;
        EXPECT_TRUE(until([&] {
            auto r = submit(players[0], 900);
            status = r ? r->status : 0;
            EXPECT_TRUE(status == 200 || status == 503) << status;
            return status == 200;
        }));
        EXPECT_EQ(best(now, players[0]), "900");
        for (size_t i = 1; i < players.size(); ++i)
            EXPECT_EQ(best(now, players[i]), std::to_string(100 + i)) << "acknowledged before the fail-over";
        if (fault == Fault::Freeze) {
            // Awake again it takes itself for the primary for a few seconds, until the
            // Sentinel turns it into a replica: nothing may go there meanwhile.
            primary_->freeze(false);
            EXPECT_EQ(submit(players[1], 950)->status, 200);
            EXPECT_EQ(best(now, players[1]), "950");
        }
    }
}

}  // namespace
