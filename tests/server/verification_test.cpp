// The service plays each submitted game back in the game's own play code before it keeps
// the score: bot games of every kind are kept and their replays served, a game changed
// by the last bit of one aim or posted with another score is refused at its turn with
// nothing kept, a full queue answers 429 with Retry-After and a game past its time 422.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "app/GameData.h"
#include "play/Replay.h"
#include "server/Secrets.h"
#include "support/rank/RankServer.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/flight/FlightLog.h"

namespace {

using rank_testing::Player;

using nlohmann::json;
using rank_testing::RankServer;
using volley::Replay;
using Kind = volley::Replay::Kind;

struct Game {
    std::string name;
    std::string replay;  // as the result screen keeps it
    int score = 0, turn = 0;
};

// One bot game in an engine of its own, gone before the service makes its own: the best
// as the game's client sends it.
Game botGame(const std::string& name, uint64_t seed, volley::AutoplayOptions options, int gems = 0) {
    volley::SurveyGame g = volley::makeSurveyGame(seed);
    volley::GameData::Gem(gems);
    std::ostringstream out;
    EXPECT_EQ(volley::runAutoplay(*g.engine, 1, out, options), 0) << name;
    return {name, volley::GameData::ReplayBest(), volley::GameData::BestScore(), volley::GameData::BestTurn()};
}

int count(const Replay& r, Kind kind) {
    int n = 0;
    for (const auto& in : r.inputs) n += in.kind == kind;
    return n;
}

// Two fast-forward taps in one volley: it went on at 3x.
bool reachedThreeTimes(const Replay& r) {
    int taps = 0;
    for (const auto& in : r.inputs) {
        if (in.kind == Kind::Shot) taps = 0;
        if (in.kind == Kind::FastForward && ++taps == 2) return true;
    }
    return false;
}

Replay decoded(const std::string& text) {
    std::string error;
    auto r = volley::replayFromText(text, error);
    EXPECT_TRUE(r) << error;
    return r.value_or(Replay{});
}

class Verification : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One game of each kind (seed 11's bot fires a rocket).
        games_ = new std::vector<Game>{
            botGame("plain, to 3x", 5, {}),
            botGame("with continues", 5, {.continueWithGems = true}, 2),
            botGame("rocket", 11, {.rockets = true}),
            botGame("recalled", 5, {.quick = true}),
        };
    }
    static void TearDownTestSuite() {
        delete games_;
        games_ = nullptr;
    }
    void SetUp() override {
        if (rank_testing::RedisProcess::binary().empty())
            GTEST_SKIP() << "redis-server is not installed (scripts/deps installs it)";
        start({});
    }
    // The game's own playback, as the service runs it.
    void start(rank::Verifier::Options verification) {
        server_.reset();
        auto o = RankServer::testOptions();
        o.submissionsPerPlayer = 0;
        o.verification = std::move(verification);
        server_ = std::make_unique<RankServer>(o);
        ASSERT_TRUE(server_->ready()) << server_->why();
    }
    const Game& game(const std::string& name) {
        for (const Game& g : *games_)
            if (g.name == name) return g;
        ADD_FAILURE() << "no game " << name;
        return games_->front();
    }
    Player named(const std::string& name) { return server_->namedPlayer(name); }
    std::optional<rank_testing::Reply> submit(const Player& p, int score, int turn, const std::string& replay) {
        return server_->client().Post("/v1/scores", {{"Authorization", "Bearer " + p.secret}},
                                      json{{"score", score}, {"turn", turn}, {"replay", replay}}.dump(),
                                      "application/json");
    }
    int standing(const Player& p) {
        auto r = server_->client().Get("/v1/players/" + p.id + "/rank");
        return r ? r->status : 0;
    }

    static std::vector<Game>* games_;
    std::unique_ptr<RankServer> server_;
};
std::vector<Game>* Verification::games_ = nullptr;

TEST_F(Verification, BotGamesOfEveryKindAreKeptWithTheirReplays) {
    ASSERT_TRUE(reachedThreeTimes(decoded(game("plain, to 3x").replay)));
    EXPECT_GT(count(decoded(game("with continues").replay), Kind::Continue), 0);
    EXPECT_GT(count(decoded(game("rocket").replay), Kind::Rocket), 0);
    EXPECT_GT(count(decoded(game("recalled").replay), Kind::Recall), 0);
    std::map<std::string, const Game*> byName;
    for (const Game& g : *games_) {
        SCOPED_TRACE(g.name);
        const std::string name = "Bot" + std::to_string(byName.size());
        byName[name] = &g;
        Player p = named(name);
        auto r = submit(p, g.score, g.turn, g.replay);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        EXPECT_EQ(json::parse(r->body).at("score"), g.score);
        EXPECT_EQ(standing(p), 200);
    }
    json rows = json::parse(server_->client().Get("/v1/ranking")->body);
    ASSERT_EQ(rows.size(), games_->size());
    for (const json& row : rows) {
        const Game& g = *byName.at(row.at("userName"));
        SCOPED_TRACE(g.name);
        EXPECT_EQ(row.at("verified"), true);
        const std::string id = row.value("replay", "");
        ASSERT_TRUE(rank::isToken(id)) << row;
        auto served = server_->client().Get("/v1/replays/" + id);
        ASSERT_EQ(served->status, 200);
        EXPECT_EQ(json::parse(served->body), (json{{"replay", g.replay}})) << "the game as the player's store keeps it";
    }
    EXPECT_EQ(server_->client().Get("/v1/replays/" + std::string(32, 'a'))->status, 404);
}

TEST_F(Verification, AGameThatDoesNotPlayBackAsPostedIsRefusedAtItsTurnAndNothingIsKept) {
    const Game& g = game("plain, to 3x");
    const Replay original = decoded(g.replay);
    ASSERT_GT(original.turns(), 6);
    // The sixth turn's aim, one unit off in the last place.
    Replay nudged = original;
    int nudgedTurn = original.startTurn, shots = 0;
    for (auto& in : nudged.inputs) {
        if (in.kind == Kind::Check) ++nudgedTurn;
        if (in.kind == Kind::Shot && ++shots == 6) {
            in.value = Replay::aimBits(std::nextafter(Replay::aimOf(in.value), 100.0f));
            break;
        }
    }
    // The end says a higher score, the rest as played: the reader cannot tell.
    Replay boasted = original;
    boasted.inputs.back().value += 10;
    struct Case {
        const char* what;
        std::string replay;
        int score, turn;
        int divergedTurn;
    } cases[] = {
        {"an aim off by its last bit", volley::replayToText(nudged), g.score, g.turn, nudgedTurn},
        {"another score posted", g.replay, g.score + 10, g.turn, g.turn},
        {"another turn posted", g.replay, g.score, g.turn + 1, g.turn},
        {"an end with a higher score", volley::replayToText(boasted), g.score + 10, g.turn, g.turn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player p = named("Cheat");
        auto r = submit(p, c.score, c.turn, c.replay);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 422) << r->body;
        const json body = json::parse(r->body);
        EXPECT_TRUE(body.value("error", json()).is_string()) << r->body;
        EXPECT_EQ(body.value("divergedTurn", -1), c.divergedTurn) << r->body;
        EXPECT_EQ(standing(p), 404) << "nothing kept";
    }
    EXPECT_EQ(json::parse(server_->client().Get("/v1/ranking")->body), json::array());
    // The engine that refused them plays the honest game on.
    EXPECT_EQ(submit(named("Honest"), g.score, g.turn, g.replay)->status, 200);
}

TEST_F(Verification, PastItsTimeAGameIsRefusedAndTheServiceGoesOn) {
    start({.limit = std::chrono::milliseconds(10)});
    const Game& g = game("with continues");
    auto r = submit(named("Slow"), g.score, g.turn, g.replay);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422) << r->body;
    EXPECT_NE(r->body.find("longer than 10 ms"), std::string::npos) << r->body;
    EXPECT_EQ(server_->client().Get("/healthz")->status, 200);
}

// The playback held on a latch, so the queue fills as the test says.
TEST_F(Verification, AFullQueueAnswers429WithRetryAfterAndTheQueuedGamesAreKept) {
    std::promise<void> taken, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> played{0};
    start({.queue = 1, .check = [&](const Replay& r, int64_t score, int64_t turn, std::chrono::milliseconds) {
               if (played++ == 0) {
                   taken.set_value();
                   released.wait();
               }
               return rank::refuseClaim(r, score, turn).value_or(rank::Verdict{rank::Verdict::Kind::Verified, 0, {}});
           }});
    const Game& g = game("recalled");
    Player a = named("First"), b = named("Second"), c = named("Third");
    auto first = std::async(std::launch::async, [&] { return submit(a, g.score, g.turn, g.replay); });
    taken.get_future().wait();
    auto second = std::async(std::launch::async, [&] { return submit(b, g.score, g.turn, g.replay); });
    // The second waits in the queue's one place, as the operator sees it: the third finds
    // it full.
    bool waiting = false;
    for (int i = 0; i < 500 && !waiting; ++i) {
        auto m = server_->client().Get("/metrics");
        waiting = m && m->body.find("volley_rank_verifications_queued 1\n") != std::string::npos;
        if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(waiting);
    auto third = submit(c, g.score, g.turn, g.replay);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 429) << third->body;
    EXPECT_EQ(third->get_header_value("Retry-After"), "1");
    EXPECT_EQ(standing(c), 404);
    release.set_value();
    EXPECT_EQ(first.get()->status, 200);
    EXPECT_EQ(second.get()->status, 200);
    EXPECT_EQ(submit(c, g.score, g.turn, g.replay)->status, 200) << "once there is room";
}

}  // namespace
