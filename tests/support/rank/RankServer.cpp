/*
 * Runs the ranking service on a thread of the test process. Redis has to be up first, because its
 * port goes into the options the service is built from; then the service binds and its thread
 * starts. A failure on the way leaves port_ at 0 and the reason in why_.
 */
#include "support/rank/RankServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>

namespace rank_testing {

rank::RankService::Options RankServer::testOptions() {
    rank::RankService::Options o;
    o.rankingCache = std::chrono::milliseconds(0);
    // Every client here is 127.0.0.1.
    o.registrationsPerHour = 0;
    // Each reading a day after the last, so a test's players have had the time for any
    // turn they send; the service's own test moves its clock by hand.
    o.wallClock = [at = std::make_shared<std::atomic<int64_t>>(0)] {
        // The counter is shared, so copies of this function continue one clock instead of each
        // starting again at day 1.
        return std::chrono::system_clock::time_point(std::chrono::hours(24 * (++*at)));
    };
    o.log = [](const std::string&) {};
    o.verification.check = [](const volley::Replay& r, int64_t score, int64_t turn, std::chrono::milliseconds) {
        // A refusal is passed on as the verdict; a claim that is not refused counts as verified.
        return rank::refuseClaim(r, score, turn).value_or(rank::Verdict{rank::Verdict::Kind::Verified, 0, {}});
    };
    return o;
}

RankServer::RankServer(rank::RankService::Options options) {
    if (!redis_.start()) {
        why_ = redis_.why();
        return;
    }
    options.redis.port = redis_.port();
    serve(std::move(options));
}

RankServer::RankServer(rank::RankService::Options options, Shared) { serve(std::move(options)); }

void RankServer::serve(rank::RankService::Options options) {
    service_ = std::make_unique<rank::RankService>(std::move(options));
    // Port 0 lets the system choose. Binding comes before the thread starts, so the port is known
    // when the constructor returns.
    const int port = service_->bind("127.0.0.1", 0);
    if (port <= 0) {
        why_ = "the service could not bind a loopback port";
        return;
    }
    thread_ = std::thread([this] { service_->run(); });
    port_ = port;
}

RankServer::~RankServer() { stop(); }

// May be called again, as the destructor does: a joined thread is no longer joinable, and service_
// is null if Redis never started.
void RankServer::stop() {
    if (service_) service_->stop();
    if (thread_.joinable()) thread_.join();
}

Player RankServer::namedPlayer(const std::string& name, const std::string& country) {
    Client c = client();
    auto r = c.Post("/v1/players");
    EXPECT_TRUE(r && r->status == 201);
    // EXPECT_TRUE does not leave the function, so this return keeps a refusal from being parsed.
    if (!r || r->status != 201) return {};
    nlohmann::json j = nlohmann::json::parse(r->body);
    Player p{j.at("id"), j.at("secret")};
    auto put = c.Put("/v1/players/" + p.id, {{"Authorization", "Bearer " + p.secret}},
                     nlohmann::json{{"name", name}, {"country", country}}.dump(), "application/json");
    EXPECT_TRUE(put && put->status == 200) << (put ? put->body : "no answer");
    return p;
}

}  // namespace rank_testing
