// The ranking service against a real redis-server: registration, names, best-only
// scores and ranks, the ranking's exact JSON, every refusal, the rate limits, the turn
// bound, removed and unused players, and the answers while Redis is down and after it
// is back; then HTTP itself, over raw sockets: pipelining, the limits and timeouts, the
// connection count, the port, CORS, refusals of what HTTP does not allow, and the stop.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "play/Replay.h"
#include "server/Secrets.h"
#include "support/rank/RankServer.h"
#include "support/rank/ScoreBody.h"

namespace {

using nlohmann::json;
using rank_testing::Connection;
using rank_testing::RankServer;
using rank_testing::scoreBody;
using namespace std::chrono_literals;

// Time stands still unless a test moves it, so the limits answer the same on any machine.
struct ManualClock {
    // Starts at 0 and is atomic because the server's threads read it through the lambdas made in
    // options() while the test's own thread moves it.
    std::atomic<int64_t> ms{0};
    void advance(int64_t by) { ms += by; }
};

using rank_testing::Player;

// Fixture that gives each test a running service and the Redis behind it. The helpers speak to the
// service over HTTP with send() and submit(), over a raw socket with exchange(), or go past it
// straight to Redis with redis(). Time passes for the service's own limits only when a test or
// helper moves clock_; socket timeouts and Redis's key expiry still run on real time.
class RankService : public ::testing::Test {
protected:
    // A skip here returns before start(), so server_ stays null; GoogleTest then leaves the test's
    // body out, and no helper gets to dereference it.
    void SetUp() override {
        if (rank_testing::RedisProcess::binary().empty())
            GTEST_SKIP() << "redis-server is not installed (scripts/deps installs it)";
        // A fatal failure inside start() also keeps the body from running when it happens here, in
        // SetUp.
        start(0);
    }
    // 0 leaves a limit out of the tests that are not about it.
    void start(int requestsPerAddress, const std::function<void(rank::RankService::Options&)>& tweak = {}) {
        // The old server goes before its successor is made, so a test may call start() again in
        // mid-course. clock_ is not reset: time goes on from where the last server left it.
        server_.reset();
        auto o = options(requestsPerAddress);
        // Runs after options(), so a test can override what that set, as the registration test
        // does when it turns registrationsPerHour from 0 into 3.
        if (tweak) tweak(o);
        server_ = std::make_unique<RankServer>(o);
        ASSERT_TRUE(server_->ready()) << server_->why();
    }
    // The options for one service on the test's clock. The steady, wall and rate clocks all read
    // the same milliseconds, so one advance() moves them together, and a second service built from
    // these options shares the time of the first.
    rank::RankService::Options options(int requestsPerAddress) {
        auto o = RankServer::testOptions();
        o.requestsPerAddress = requestsPerAddress;
        o.registrationsPerHour = 0;
        // The lambdas hold a shared_ptr of their own instead of the fixture's this, so the clock
        // lives as long as the last service that reads it.
        auto clock = clock_;
        o.clock = [clock] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(clock->ms.load())); };
        o.wallClock = o.rateClock = [clock] {
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(clock->ms.load()));
        };
        return o;
    }

    // Sends one request and gives an empty optional when no answer came. An empty secret leaves
    // the Authorization header out, and a method other than POST or PUT goes out as GET. The
    // client and headers are local to the call, which lets many threads call this at once.
    std::optional<rank_testing::Reply> send(const std::string& method, const std::string& path, const std::string& body = {},
                         const std::string& secret = {}) {
        rank_testing::Client c = server_->client();
        rank_testing::Headers h;
        if (!secret.empty()) h.emplace_back("Authorization", "Bearer " + secret);
        if (method == "POST") return c.Post(path.c_str(), h, body, "application/json");
        if (method == "PUT") return c.Put(path.c_str(), h, body, "application/json");
        return c.Get(path.c_str(), h);
    }
    // Registers over HTTP and needs a 201 with both fields; at() throws when one is missing, which
    // fails the test. It uses EXPECT and an early return because ASSERT works only in functions
    // that return void.
    Player registerPlayer() {
        auto r = send("POST", "/v1/players");
        EXPECT_TRUE(r);
        if (!r) return {};
        EXPECT_EQ(r->status, 201);
        json j = json::parse(r->body);
        return {j.at("id"), j.at("secret")};
    }
    // Gives back the status alone. The reply is dereferenced unchecked, so the server must be
    // running; a Redis that is down still yields a status. Unlike submit() it does not move the
    // clock.
    int rename(const Player& p, const std::string& name, const std::string& country) {
        return send("PUT", "/v1/players/" + p.id, json{{"name", name}, {"country", country}}.dump(), p.secret)->status;
    }
    // Each submission a second after the last, inside the player's limit.
    std::optional<rank_testing::Reply> submit(const Player& p, const std::string& body) {
        clock_->advance(1000);
        return send("POST", "/v1/scores", body, p.secret);
    }
    // Has scoreBody() build the body, replay included, for the score and turn given, then takes
    // the same path as the overload above, clock step included.
    std::optional<rank_testing::Reply> submit(const Player& p, int score, int turn) {
        return submit(p, scoreBody(score, turn));
    }
    // Null JSON stands for no answer or a status other than 200. A comparison with the expected
    // object then fails with both values printed, where parsing an absent body would throw.
    json standing(const Player& p) {
        auto r = send("GET", "/v1/players/" + p.id + "/rank");
        return r && r->status == 200 ? json::parse(r->body) : json();
    }
    // Time enough for any turn the tests send.
    void playAnHour() { clock_->advance(3600 * 1000); }
    // One raw request on a connection of its own: none when it could not be sent or no
    // answer came.
    std::optional<rank_testing::Reply> exchange(const std::string& request) {
        Connection c(server_->port());
        if (!c.send(request)) return std::nullopt;
        return c.read();
    }
    // Asks Redis directly, so a test can see what is really stored. Integer replies are compared
    // as text, such as "1" for one deleted key, and a missing value comes back as an empty
    // optional.
    std::optional<std::string> redis(const std::vector<std::string>& command) {
        return server_->redis().command(command);
    }

    // Declared before server_ and so destroyed after it.
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    std::unique_ptr<RankServer> server_;
};

// Registers two players so that equal or constant credentials would show, then looks into Redis:
// the player's record holds the SHA-256 of the secret, and the auth key, named by that same hash,
// leads back to the id.
TEST_F(RankService, RegistrationGivesFreshRandomCredentialsAndKeepsOnlyTheSecretsHash) {
    Player a = registerPlayer(), b = registerPlayer();
    for (const Player& p : {a, b}) {
        EXPECT_TRUE(rank::isToken(p.id)) << p.id;
        EXPECT_TRUE(rank::isToken(p.secret)) << "128 bits as hex";
    }
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.secret, b.secret);
    EXPECT_NE(a.id, a.secret);
    EXPECT_EQ(redis({"HGET", "volley:player:" + a.id, "secret"}), rank::sha256Hex(a.secret));
    EXPECT_EQ(redis({"GET", "volley:auth:" + rank::sha256Hex(b.secret)}), b.id);
    EXPECT_FALSE(redis({"GET", "volley:auth:" + b.secret})) << "the secret itself is stored nowhere";
}

// Walks two players through rising, lower and equal scores, then checks the ranking's body byte
// for byte, since the order of the fields and the lack of blanks are part of what clients get.
TEST_F(RankService, ThePlayersBestIsKeptWithItsTurnAndRanksFollowTheScores) {
    Player mina = registerPlayer(), ava = registerPlayer();
    ASSERT_EQ(rename(mina, "Mina", "kr"), 200);
    ASSERT_EQ(rename(ava, "Ava7", "us"), 200);
    // A turn costs half a second since registering, so turn 95 below needs 47 seconds; without the
    // hour the submissions would be answered 429.
    playAnHour();

    // score and turn are what is posted, the other three what must come back. The rows build on
    // each other, so their order matters: the 4000 at turn 90 is answered with rank 2, 5000 and
    // turn 40, because Ava's 9000 came just before it.
    struct Step {
        const Player* who;
        int score, turn;
        int rank, keptScore, keptTurn;
    } steps[] = {
        {&mina, 5000, 40, 1, 5000, 40},
        {&ava, 3000, 30, 2, 3000, 30},
        {&ava, 9000, 60, 1, 9000, 60},
        {&mina, 4000, 90, 2, 5000, 40},  // lower: the best and its turn stay
        {&mina, 5000, 95, 2, 5000, 40},  // a tie is not better
        {&mina, 12000, 70, 1, 12000, 70},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.score));
        auto r = submit(*s.who, s.score, s.turn);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        // The answer to the post and a later read must agree. Comparing parsed objects ignores the
        // order of the fields, which is checked only for the ranking.
        EXPECT_EQ(json::parse(r->body), (json{{"rank", s.rank}, {"score", s.keptScore}, {"turn", s.keptTurn}}));
        EXPECT_EQ(standing(*s.who), (json{{"rank", s.rank}, {"score", s.keptScore}, {"turn", s.keptTurn}}));
    }
    // Done after the scores are in, so the ranking below must show the new name and country beside
    // the 12000 earned under the old ones.
    ASSERT_EQ(rename(mina, "MinaK", "jp"), 200) << "a new name keeps the score";

    // Each verified best carries the public id of its replay.
    const std::string body = send("GET", "/v1/ranking")->body;
    const json rows = json::parse(body);
    ASSERT_EQ(rows.size(), 2u);
    // The replay ids are random, so they are read from the answer and put into the expected text.
    // value() turns a missing field into an empty string, so the check below reports the body
    // instead of an exception.
    const std::string replayA = rows[0].value("replay", ""), replayB = rows[1].value("replay", "");
    EXPECT_TRUE(rank::isToken(replayA) && rank::isToken(replayB) && replayA != replayB) << body;
    const std::string expected =
        R"([{"rank":1,"countryName":"jp","userName":"MinaK","score":12000,"turn":70,"replay":")" + replayA +
        R"(","verified":true},)"
        R"({"rank":2,"countryName":"us","userName":"Ava7","score":9000,"turn":60,"replay":")" + replayB +
        R"(","verified":true}])";
    EXPECT_EQ(body, expected);
    EXPECT_EQ(send("GET", "/SampleRankingData.json")->body, expected);
    EXPECT_EQ(send("GET", "/SampleRankingData.json")->get_header_value("Content-Type"), "application/json");
    // ordered_json keeps the fields in the order they were parsed; plain json would sort them by
    // name, and the dumped row would no longer match the service's text.
    EXPECT_EQ(send("GET", "/v1/ranking?limit=1")->body, "[" + nlohmann::ordered_json::parse(expected).at(0).dump() + "]");
    // 0 and 101 lie just outside the accepted range: limit=1 is accepted above and limit=100 in
    // the next test. The empty value shows that a limit given without a number is refused too, not
    // taken as the default.
    for (const char* bad : {"0", "101", "-1", "ten", "1.5", ""}) {
        auto r = send("GET", std::string("/v1/ranking?limit=") + bad);
        EXPECT_EQ(r->status, 400) << bad;
        EXPECT_TRUE(json::parse(r->body).contains("error"));
    }
}

// Uses 105 named players, more than the list of 100 holds, and three unnamed ones. A rank is one
// plus the number of named players with a higher score, so the unnamed get a rank themselves but
// push nobody down and stay off the list.
TEST_F(RankService, TheTopHundredAreNamedPlayersInOrderAndAPlayerWithoutAScoreHasNoRank) {
    std::vector<Player> players;
    for (int i = 0; i < 105; ++i) {
        players.push_back(registerPlayer());
        ASSERT_EQ(rename(players.back(), "Player" + std::to_string(i), "kr"), 200);
    }
    // Unnamed players above, among and below the named ones.
    struct Unnamed {
        Player p;
        int score, rank;
    } unnamed[] = {{registerPlayer(), 99000, 1}, {registerPlayer(), 1105, 5}, {registerPlayer(), 50, 106}};
    playAnHour();
    // Player i gets 100 + 10 * i, so the registration order is the reverse of the ranking and a
    // list in order of arrival would fail.
    for (int i = 0; i < 105; ++i) ASSERT_EQ(submit(players[static_cast<size_t>(i)], 100 + i * 10, 50)->status, 200);
    for (const Unnamed& u : unnamed) {
        auto r = submit(u.p, u.score, 50);
        ASSERT_EQ(r->status, 200);
        EXPECT_EQ(json::parse(r->body)["rank"], u.rank) << "just below the named players with more";
        EXPECT_EQ(standing(u.p), (json{{"rank", u.rank}, {"score", u.score}, {"turn", 50}}));
    }
    for (const char* path : {"/v1/ranking?limit=100", "/SampleRankingData.json"}) {
        SCOPED_TRACE(path);
        json top = json::parse(send("GET", path)->body);
        ASSERT_EQ(top.size(), 100u) << "a full list of named players";
        // Place i belongs to player 104 - i: the first row is Player104 with 1140, the last, at i
        // = 99, is Player5 with 150.
        for (size_t i = 0; i < top.size(); ++i) {
            EXPECT_EQ(top[i]["rank"], i + 1);
            EXPECT_EQ(top[i]["score"], 100 + (104 - static_cast<int>(i)) * 10);
            EXPECT_EQ(top[i]["userName"], "Player" + std::to_string(104 - i));
        }
    }
    // Player0 has the lowest named score, 100. The 104 other named players are above, and the two
    // unnamed players with more do not count.
    EXPECT_EQ(standing(players[0])["rank"], 105) << "ranked beyond the list";

    // The 99000 was sent before the player had a name. Naming alone must bring it into the list at
    // rank 1, with no new submission.
    ASSERT_EQ(rename(unnamed[0].p, "Late", "jp"), 200);
    json top = json::parse(send("GET", "/v1/ranking")->body);
    json first = top[0];
    EXPECT_EQ(first.value("verified", false), true) << "and its replay";
    EXPECT_EQ(send("GET", "/v1/replays/" + first.value("replay", ""))->status, 200);
    // The replay id is random and verified was checked above; with both taken out, the rest of the
    // row can be compared exactly, so an unexpected extra field would fail.
    first.erase("replay");
    first.erase("verified");
    EXPECT_EQ(first, (json{{"rank", 1}, {"countryName", "jp"}, {"userName", "Late"}, {"score", 99000}, {"turn", 50}}))
        << "a name brings the best along";
    EXPECT_EQ(top.size(), 100u);
    EXPECT_EQ(standing(unnamed[0].p)["rank"], 1);
    // One further down than before, as the newly named 99000 now counts.
    EXPECT_EQ(standing(players[0])["rank"], 106);
    // Three ways to have no rank, all 404: registered without a score, an id of the right form
    // that nobody has, and an id of the wrong form.
    Player quiet = registerPlayer();
    EXPECT_EQ(send("GET", "/v1/players/" + quiet.id + "/rank")->status, 404);
    EXPECT_EQ(send("GET", "/v1/players/" + std::string(32, 'a') + "/rank")->status, 404);
    EXPECT_EQ(send("GET", "/v1/players/nothex/rank")->status, 404);
}

// Sends one bad request after another for a player who already has a name and a score of 500. Each
// case should be wrong in one respect only, so the status shows which check answered; the checks
// after the loop show that nothing was changed.
TEST_F(RankService, EveryRefusalIsAJsonErrorAndStoresNothing) {
    Player p = registerPlayer(), other = registerPlayer();
    ASSERT_EQ(rename(p, "Kitebird", "kr"), 200);
    playAnHour();
    ASSERT_EQ(submit(p, 500, 10)->status, 200);
    const std::string scores = "/v1/scores", profile = "/v1/players/" + p.id;
    // Good in itself, so the cases that use it can be refused only for their Authorization header.
    const std::string okScore = scoreBody(900, 20);
    // A score's body: these fields and the replay of the game.
    const std::string replay = rank_testing::claimedReplay(900, 20);
    // Takes raw JSON fields without braces and adds a good replay after them, so that a refusal
    // comes from the fields and not from a missing replay.
    auto score = [&](const std::string& fields) { return "{" + fields + R"(, "replay": ")" + replay + R"("})"; };
    std::string error;
    volley::Replay resumed = *volley::replayFromText(replay, error);
    // Only this flag differs from the good replay, and the text is written anew from it, so the
    // score and turn still match and the 422 must come from the flag.
    resumed.resumed = true;
    std::string edited = replay;
    // A and B are both base64 letters, so the text still decodes; choosing the one that is not
    // there makes sure that something changes.
    edited[40] = edited[40] == 'A' ? 'B' : 'A';
    // A turn's check before its shot, written with a good checksum.
    volley::Replay reordered = *volley::replayFromText(replay, error);
    // The inputs keep their number and only two kinds trade places. As replayToText() writes the
    // text anew, the refusal must come from the order itself, which the case checks by the words
    // "no shot".
    std::swap(reordered.inputs[0].kind, reordered.inputs[1].kind);
    // auth is the whole header value, scheme included, and none is sent when it is empty. says is
    // text the answer must contain; left out, it stays empty and only the status and the form of
    // the error are checked.
    struct Case {
        const char* what;
        std::string method, path, body, auth;
        int status;
        const char* says = "";
    } cases[] = {
        {"no secret", "POST", scores, okScore, "", 401},
        {"not a bearer", "POST", scores, okScore, "Basic " + p.secret, 401},
        {"wrong secret", "POST", scores, okScore, "Bearer " + std::string(32, '0'), 401},
        {"malformed secret", "POST", scores, okScore, "Bearer " + p.secret + "x", 401},
        {"another's secret", "PUT", profile, R"({"name":"Thief","country":"kr"})", "Bearer " + other.secret, 401},
        {"no secret to rename", "PUT", profile, R"({"name":"Thief","country":"kr"})", "", 401},
        {"over the cap", "POST", scores,
         score(R"("score": 900, "turn": 20, "pad": ")" + std::string(70000, 'x') + "\""), "Bearer " + p.secret, 413},
        {"a name over 1 KB", "PUT", profile, R"({"name":"Kitebird","country":"kr","pad":")" + std::string(1100, 'x') + "\"}",
         "Bearer " + p.secret, 413},
        {"not JSON", "POST", scores, R"({"score": 900, "turn")", "Bearer " + p.secret, 400},
        {"not an object", "POST", scores, "[900, 20]", "Bearer " + p.secret, 400},
        {"unknown field", "POST", scores, score(R"("score": 900, "turn": 20, "rank": 1)"), "Bearer " + p.secret, 400},
        {"missing field", "POST", scores, score(R"("score": 900)"), "Bearer " + p.secret, 400},
        {"score as text", "POST", scores, score(R"("score": "900", "turn": 20)"), "Bearer " + p.secret, 400},
        {"negative", "POST", scores, score(R"("score": -900, "turn": 20)"), "Bearer " + p.secret, 400},
        {"fraction", "POST", scores, score(R"("score": 900.5, "turn": 20)"), "Bearer " + p.secret, 400},
        {"whole float", "POST", scores, score(R"("score": 900.0, "turn": 20)"), "Bearer " + p.secret, 400},
        {"beyond an int", "POST", scores, score(R"("score": 900, "turn": 4294967296)"), "Bearer " + p.secret, 400},
        {"turn 0", "POST", scores, score(R"("score": 0, "turn": 0)"), "Bearer " + p.secret, 400},
        {"implausible", "POST", scores, score(R"("score": 1000000, "turn": 3)"), "Bearer " + p.secret, 400},
        {"no replay: a game from before", "POST", scores, R"({"score": 900, "turn": 20})", "Bearer " + p.secret, 400,
         "update the game"},
        {"replay as a number", "POST", scores, R"({"score": 900, "turn": 20, "replay": 5})", "Bearer " + p.secret, 400},
        {"replay not base64", "POST", scores, R"({"score": 900, "turn": 20, "replay": "VlJQTA=!"})",
         "Bearer " + p.secret, 400},
        {"replay truncated", "POST", scores,
         json{{"score", 900}, {"turn", 20}, {"replay", replay.substr(0, replay.size() - 8)}}.dump(),
         "Bearer " + p.secret, 400},
        {"replay edited", "POST", scores, json{{"score", 900}, {"turn", 20}, {"replay", edited}}.dump(),
         "Bearer " + p.secret, 400},
        {"replay reordered", "POST", scores,
         json{{"score", 900}, {"turn", 20}, {"replay", volley::replayToText(reordered)}}.dump(), "Bearer " + p.secret,
         400, "no shot"},
        {"replay of another score", "POST", scores, score(R"("score": 901, "turn": 20)"), "Bearer " + p.secret, 422,
         "not the score and turn posted"},
        {"replay of another turn", "POST", scores, score(R"("score": 900, "turn": 21)"), "Bearer " + p.secret, 422},
        {"replay of a resumed game", "POST", scores,
         json{{"score", 900}, {"turn", 20}, {"replay", volley::replayToText(resumed)}}.dump(), "Bearer " + p.secret, 422},
        {"short name", "PUT", profile, R"({"name":"Al","country":"kr"})", "Bearer " + p.secret, 400},
        {"long name", "PUT", profile, R"({"name":"ThirteenChars","country":"kr"})", "Bearer " + p.secret, 400},
        {"name with a blank", "PUT", profile, R"({"name":"Kite bird","country":"kr"})", "Bearer " + p.secret, 400},
        {"non-ASCII name", "PUT", profile, R"({"name":"Kitébird","country":"kr"})", "Bearer " + p.secret, 400},
        {"name as number", "PUT", profile, R"({"name":12345,"country":"kr"})", "Bearer " + p.secret, 400},
        {"upper-case country", "PUT", profile, R"({"name":"Kitebird","country":"KR"})", "Bearer " + p.secret, 400},
        {"long country", "PUT", profile, R"({"name":"Kitebird","country":"kor"})", "Bearer " + p.secret, 400},
        {"unknown path", "GET", "/v1/nothing", "", "", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Moves past the player's one-second limit, which could otherwise answer 429 in place of
        // the refusal under test.
        clock_->advance(1000);
        // Built by hand because send() puts "Bearer " before the secret, and some cases need
        // another scheme or a malformed value.
        rank_testing::Client client = server_->client();
        rank_testing::Headers h;
        if (!c.auth.empty()) h.emplace_back("Authorization", c.auth);
        auto r = c.method == "POST" ? client.Post(c.path.c_str(), h, c.body, "application/json")
                 : c.method == "PUT" ? client.Put(c.path.c_str(), h, c.body, "application/json")
                                     : client.Get(c.path.c_str(), h);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
        // With exceptions off, a body that is not JSON parses to a discarded value, so the next
        // check fails and prints the body while the remaining cases still run.
        json body = json::parse(r->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error") && body["error"].is_string()) << r->body;
        if (*c.says) {
            EXPECT_NE(r->body.find(c.says), std::string::npos) << r->body;
        }
    }
    EXPECT_EQ(standing(p), (json{{"rank", 1}, {"score", 500}, {"turn", 10}})) << "no refused score was kept";
    // The refused renames, to Thief among others, left the name alone.
    EXPECT_EQ(json::parse(send("GET", "/v1/ranking")->body)[0]["userName"], "Kitebird");
    // Read as 2,000 * (turn + 10), the bound at turn 1 is 22,000: 20000 passes and 22001 is one
    // point over. The first also shows that the player can still submit after all the refusals.
    EXPECT_EQ(submit(p, 20000, 1)->status, 200) << "the bound is generous: 2,000 points a turn past ten rows";
    EXPECT_EQ(submit(p, 22001, 1)->status, 400);
}

// The allowances are counted in Redis, so a second instance shares them.
TEST_F(RankService, SubmissionsPerPlayerAndRequestsPerAddressAreLimitedAcrossInstances) {
    Player p = registerPlayer();
    playAnHour();
    // options() hands over the same clock_, so both instances agree on which second it is; the
    // port makes them share the counts.
    auto o = options(0);
    o.redis.port = server_->redis().port();
    RankServer other(o, RankServer::Shared{});
    ASSERT_TRUE(other.ready()) << other.why();
    ASSERT_EQ(submit(p, 100, 5)->status, 200);
    // Uses send(), not submit(), which would move the clock by a second and so renew the
    // allowance.
    auto again = send("POST", "/v1/scores", scoreBody(200, 6), p.secret);
    EXPECT_EQ(again->status, 429) << "a second submission within the second";
    EXPECT_TRUE(json::parse(again->body).contains("error"));
    auto elsewhere = other.client().Post("/v1/scores", {{"Authorization", "Bearer " + p.secret}},
                                         scoreBody(300, 7), "application/json");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 429) << "the other instance counts the same allowance";
    EXPECT_EQ(standing(p)["score"], 100);
    // The accepted submission was 999 ms ago, so this one is refused; one millisecond more and it
    // passes. The refused attempts in between therefore do not lengthen the wait.
    clock_->advance(999);
    EXPECT_EQ(send("POST", "/v1/scores", scoreBody(200, 6), p.secret)->status, 429);
    clock_->advance(1);
    EXPECT_EQ(send("POST", "/v1/scores", scoreBody(200, 6), p.secret)->status, 200);

    start(50);
    o = options(50);
    // Read again, as start() has replaced the server and the Redis that it reaches.
    o.redis.port = server_->redis().port();
    RankServer second(o, RankServer::Shared{});
    ASSERT_TRUE(second.ready()) << second.why();
    int ok = 0;
    // Even turns go to the first instance and odd ones to the second, 25 each. The clock stands
    // still, so all 50 fall in one second.
    for (int i = 0; i < 50; ++i) {
        auto r = i % 2 ? second.client().Get("/v1/ranking", {}) : send("GET", "/v1/ranking");
        ok += r && r->status == 200;
    }
    EXPECT_EQ(ok, 50) << "half of them on each instance";
    auto over = send("GET", "/v1/ranking");
    EXPECT_EQ(over->status, 429) << "the 51st in the same second";
    EXPECT_EQ(over->get_header_value("Retry-After"), "1");
    EXPECT_TRUE(json::parse(over->body).contains("error"));
    // The other instance has answered only 25 requests itself, yet refuses as well.
    EXPECT_EQ(second.client().Get("/v1/ranking", {})->status, 429);
    clock_->advance(1000);
    EXPECT_EQ(send("GET", "/v1/ranking")->status, 200) << "the next second has its own allowance";
}

// Behind a balancer every request comes from its address: the client is the one it names.
TEST_F(RankService, TheAddressLimitCountsTheClientATrustedBalancerNames) {
    for (bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "not trusted");
        // A new server for each round, because the clock does not move and the spent allowances of
        // the first round would still hold.
        start(2, [&](rank::RankService::Options& o) {
            if (trusted) o.trustedProxies = {"127.0.0.1"};
        });
        auto from = [&](const std::string& client) {
            return server_->client().Get("/v1/ranking", {{"X-Real-IP", client}})->status;
        };
        EXPECT_EQ(from("192.0.2.1"), 200);
        EXPECT_EQ(from("192.0.2.1"), 200);
        EXPECT_EQ(from("192.0.2.1"), 429);
        EXPECT_EQ(from("2001:db8::7"), trusted ? 200 : 429) << "another client has an allowance of its own";
        if (!trusted) continue;
        EXPECT_EQ(from("not an address"), 200) << "counted as the balancer's own";
        EXPECT_EQ(from("neither this"), 200);
        EXPECT_EQ(from("nor that"), 429);
    }
}

// Takes Redis away with a score already acknowledged, calls the routes that need it, then starts
// it again under the running service. That the score is still there depends on its having been
// written to disk before the 200 was sent.
TEST_F(RankService, WhileRedisIsDownEveryAnswerIs503AndTheServiceRecoversWhenItIsBack) {
    Player p = registerPlayer();
    ASSERT_EQ(rename(p, "Kitebird", "kr"), 200);
    playAnHour();
    ASSERT_EQ(submit(p, 700, 12)->status, 200);
    server_->redis().kill();  // SIGKILL: what was acknowledged must already be on disk

    struct Call {
        std::string method, path, body;
        bool auth;
    } calls[] = {
        {"POST", "/v1/players", "", false},
        {"PUT", "/v1/players/" + p.id, R"({"name":"Kite","country":"kr"})", true},
        {"POST", "/v1/scores", scoreBody(900, 20), true},
        {"GET", "/v1/ranking", "", false},
        {"GET", "/SampleRankingData.json", "", false},
        {"GET", "/v1/players/" + p.id + "/rank", "", false},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.method + " " + c.path);
        clock_->advance(1000);
        auto r = send(c.method, c.path, c.body, c.auth ? p.secret : "");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 503);
        EXPECT_TRUE(json::parse(r->body).contains("error"));
    }
    // No clock step between these, unlike in the loop above, so a limit kept in the service's own
    // memory would show as a 429.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(send("POST", "/v1/scores", scoreBody(900, 20), p.secret)->status, 503)
            << "within the second, and still not the player's limit: Redis is down";
    ASSERT_TRUE(server_->redis().start()) << server_->redis().why();
    EXPECT_EQ(standing(p), (json{{"rank", 1}, {"score", 700}, {"turn", 12}})) << "the acknowledged score survived";
    // submit() moves the clock a second on; the service object is the one from before the kill and
    // has to connect again by itself.
    auto r = submit(p, 900, 20);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << "the same service, connected again";
    EXPECT_EQ(json::parse(send("GET", "/v1/ranking")->body)[0]["userName"], "Kitebird");
}

// A Redis that asks for a password is served with the one the service was given; with
// none or a wrong one every answer is 503 and the log says why, never with the password.
TEST_F(RankService, ARedisThatAsksForAPasswordIsGivenItAndAWrongOneIsNeverLogged) {
    ASSERT_EQ(redis({"CONFIG", "SET", "requirepass", "right horse"}), "OK");
    struct Case {
        const char* password;
        int status;
    } cases[] = {{"", 503}, {"wrong battery", 503}, {"right horse", 201}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        // Lines and mutex are held by shared_ptr in the callback as well, since the service may
        // log from its own threads and keeps the callback for as long as it lives.
        auto lines = std::make_shared<std::vector<std::string>>();
        auto mutex = std::make_shared<std::mutex>();
        auto o = options(0);
        o.redis.port = server_->redis().port();
        o.redis.password = c.password;
        o.log = [lines, mutex](const std::string& line) {
            std::lock_guard lock(*mutex);
            lines->push_back(line);
        };
        RankServer other(o, RankServer::Shared{});
        ASSERT_TRUE(other.ready()) << other.why();
        for (int i = 0; i < 2; ++i) {  // the second on a connection made again after the first failed
            auto r = other.client().Post("/v1/players", {}, "{}", "application/json");
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, c.status);
        }
        // Stopped before its lines are judged, so they are looked at only once the service is
        // done.
        other.stop();
        std::lock_guard lock(*mutex);
        bool said = false;
        for (const std::string& line : *lines) {
            EXPECT_EQ(line.find("wrong battery"), std::string::npos) << line;
            // The two failures have different words: without a password the log says that Redis
            // asks for one, with a wrong one that it was refused.
            said = said || line.find(*c.password ? "refused the password" : "asks for a password") != std::string::npos;
        }
        // Checked both ways: the 503 cases must explain themselves, and the right password must
        // not leave a line about a refusal.
        EXPECT_EQ(said, c.status == 503) << testing::PrintToString(*lines);
    }
}

// A balancer asks whether the process lives and whether it can serve; an operator reads
// what it did.
TEST_F(RankService, HealthReadinessAndMetricsSayWhatAnOperatorNeeds) {
    Player p = registerPlayer();
    playAnHour();
    ASSERT_EQ(submit(p, 700, 12)->status, 200);
    // One good ranking request, one bad and one to an unknown path: together they give the counts
    // of 1, 1 and 1 below, and 2 for the ranking's timings.
    send("GET", "/v1/ranking");
    send("GET", "/v1/ranking?limit=0");
    send("GET", "/nowhere");
    EXPECT_EQ(send("GET", "/healthz")->status, 200);
    EXPECT_EQ(send("GET", "/readyz")->status, 200);
    // Fetches /metrics anew on each call and returns the number behind the given name and labels,
    // or -1 when no such line exists, which no expected count equals.
    auto metric = [&](const std::string& line) {
        const std::string text = send("GET", "/metrics")->body;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            const std::string l = text.substr(at, end - at);
            // The blank after the name keeps it from matching a longer name that merely begins the
            // same way.
            if (l.rfind(line + " ", 0) == 0) return std::stoll(l.substr(line.size() + 1));
            // For a last line without a newline, end is npos and npos + 1 would wrap to 0, so the
            // search would start over without end.
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return -1LL;
    };
    EXPECT_EQ(metric(R"(volley_rank_requests_total{route="/v1/players",status="201"})"), 1);
    EXPECT_EQ(metric(R"(volley_rank_requests_total{route="/v1/scores",status="200"})"), 1);
    EXPECT_EQ(metric(R"(volley_rank_requests_total{route="/v1/ranking",status="200"})"), 1);
    EXPECT_EQ(metric(R"(volley_rank_requests_total{route="/v1/ranking",status="400"})"), 1);
    // An unknown path is counted under "other", not under its own text.
    EXPECT_EQ(metric(R"(volley_rank_requests_total{route="other",status="404"})"), 1);
    // Refused requests are timed too: the 200 and the 400 above make 2, and the +Inf bucket, which
    // takes in every duration, must equal that count.
    EXPECT_EQ(metric(R"(volley_rank_request_seconds_count{route="/v1/ranking"})"), 2);
    EXPECT_EQ(metric(R"(volley_rank_request_seconds_bucket{route="/v1/ranking",le="+Inf"})"), 2);
    // At least the connection that asks for the metrics is open. There may be more, as earlier
    // ones need not be closed yet, so no exact number is expected.
    EXPECT_GE(metric("volley_rank_open_connections"), 1);
    EXPECT_EQ(metric("volley_rank_redis_errors_total"), 0);

    server_->redis().kill();
    clock_->advance(1000);
    EXPECT_EQ(send("GET", "/healthz")->status, 200) << "the process itself is fine";
    EXPECT_EQ(send("GET", "/readyz")->status, 503) << "but it cannot serve";
    EXPECT_GE(metric("volley_rank_redis_errors_total"), 1);
    ASSERT_TRUE(server_->redis().start()) << server_->redis().why();
    clock_->advance(1000);
    EXPECT_EQ(send("GET", "/readyz")->status, 200);
}

// A whole request without a Connection header, so under HTTP/1.1 the connection stays open after
// the answer.
const std::string kGet = "GET /v1/ranking HTTP/1.1\r\nHost: x\r\n\r\n";

// Writes three requests in one go, before reading anything. The answers differ in body, the two
// 404s included, so a swapped or dropped one is noticed.
TEST_F(RankService, PipelinedRequestsAreAllAnsweredInTheOrderAsked) {
    Connection c(server_->port());
    ASSERT_TRUE(c.send("GET /v1/ranking HTTP/1.1\r\nHost: x\r\n\r\n"
                       "GET /v1/nothing HTTP/1.1\r\nHost: x\r\n\r\n"
                       "GET /v1/players/" + std::string(32, 'a') + "/rank HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::pair<int, std::string> expected[] = {
        {200, "[]"}, {404, R"({"error":"no such resource"})"}, {404, R"({"error":"no score for this player"})"}};
    for (const auto& [status, body] : expected) {
        auto r = c.read();
        ASSERT_TRUE(r) << "answer to " << body;
        EXPECT_EQ(r->status, status);
        EXPECT_EQ(r->body, body);
    }
    ASSERT_TRUE(c.send(kGet));
    EXPECT_EQ(c.read()->status, 200) << "the connection is kept after them";
}

// curl asks before sending a larger body; a service that never says "go on" costs it a
// second's wait for every such request.
TEST_F(RankService, AClientThatAsksBeforeSendingABodyIsToldToGoOnOrRefusedAtOnce) {
    Connection c(server_->port());
    ASSERT_TRUE(c.send("POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n"));
    // The short wait is the point: curl gives up waiting after about a second, so an answer must
    // come well before that.
    auto go = c.read(500ms);
    ASSERT_TRUE(go) << "no 100 Continue";
    EXPECT_EQ(go->status, 100);
    ASSERT_TRUE(c.send("{}"));
    auto r = c.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201) << r->body;

    // The 100000 bytes announced are never sent, so the refusal can rest on the length alone.
    Connection big(server_->port());
    ASSERT_TRUE(big.send("POST /v1/scores HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\nExpect: 100-continue\r\n\r\n"));
    r = big.read(500ms);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413) << "refused before the body is sent";
}

// Writes requests by hand that an HTTP client would not send. Each gets a connection of its own,
// because apart from the two 405 cases the server must close it after the refusal.
TEST_F(RankService, WhatHttpDoesNotAllowIsRefusedWithTheRightStatus) {
    std::string manyFields = "GET /v1/ranking HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 200; ++i) manyFields += "X-" + std::to_string(i) + ": y\r\n";
    // `chunks` chunks of 512 bytes.
    auto chunked = [](const std::string& path, int chunks) {
        std::string out = "POST " + path + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
        // Chunk sizes are written in hexadecimal: 200 is 512.
        for (int i = 0; i < chunks; ++i) out += "200\r\n" + std::string(512, 'x') + "\r\n";
        return out + "0\r\n\r\n";
    };
    // An empty header means that no header is checked. The case with a score's length over its cap
    // announces 70000 bytes but sends only 1000, so a service that waited for the whole body would
    // not answer in time.
    struct Case {
        const char* what;
        std::string request;
        int status;
        const char* header;  // that the answer must carry, with its value
        const char* value;
    } cases[] = {
        {"wrong method on a known path", "DELETE /v1/ranking HTTP/1.1\r\nHost: x\r\n\r\n", 405, "Allow",
         "GET, HEAD, OPTIONS"},
        {"GET where only POST is", "GET /v1/scores HTTP/1.1\r\nHost: x\r\n\r\n", 405, "Allow", "POST, OPTIONS"},
        {"two equal Content-Lengths",
         "POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 400, "", ""},
        {"two different Content-Lengths",
         "POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 5\r\n\r\n{}", 400, "", ""},
        {"a Content-Length list", "POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 2, 2\r\n\r\n{}", 400, "",
         ""},
        {"a chunked body over 1 KB", chunked("/v1/players", 3), 413, "", ""},
        {"a chunked score over its cap", chunked("/v1/scores", 140), 413, "", ""},
        {"a score's length over its cap",
         "POST /v1/scores HTTP/1.1\r\nHost: x\r\nContent-Length: 70000\r\n\r\n" + std::string(1000, 'x'), 413, "", ""},
        {"too many header fields", manyFields + "\r\n", 431, "", ""},
        {"a header over 8 KB", "GET /v1/ranking HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'y') + "\r\n\r\n",
         431, "", ""},
        {"not HTTP", "HELLO\r\n\r\n", 400, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Connection conn(server_->port());
        ASSERT_TRUE(conn.send(c.request));
        auto r = conn.read();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
        json body = json::parse(r->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error")) << r->body;
        if (*c.header) {
            EXPECT_EQ(r->get_header_value(c.header), c.value);
        }
        // A 405 answers a well-formed request and may keep the connection. After the others, the
        // rest of the stream cannot be relied on to start at a new request, so it must not be read
        // as one.
        if (c.status != 405) {
            EXPECT_TRUE(conn.closedByServer(5s)) << "nothing after a broken request is read";
        }
    }
}

// The service allows 300 ms for a whole request. The client keeps sending a line about every 50
// ms, so a timeout that started anew with each byte would never strike; the limit has to run from
// the beginning.
TEST_F(RankService, ASlowClientIsCutOffWhileOthersAreAnswered) {
    // Real time, not the manual clock: the socket timeouts do not follow clock_.
    start(0, [](rank::RankService::Options& o) { o.http.requestTimeout = 300ms; });
    Connection slow(server_->port());
    ASSERT_TRUE(slow.send("GET /v1/ranking HTTP/1.1\r\n"));
    bool cut = false;
    // A header line every 50 ms: never a whole request within its time.
    for (int i = 0; i < 100 && !cut; ++i) {
        // closedByServer() also paces the loop, as it waits up to 50 ms. The cut is due after
        // about six rounds, and 100 rounds bound the test at some five seconds. A failed send
        // counts as a cut as well.
        cut = !slow.send("X-Line: " + std::to_string(i) + "\r\n") || slow.closedByServer(50ms);
        // Some 100 to 150 ms in, while the slow client is still connected and unfinished.
        if (i == 2) {
            EXPECT_EQ(server_->client().Get("/v1/ranking")->status, 200) << "meanwhile";
        }
    }
    EXPECT_TRUE(cut);
}

TEST_F(RankService, ManyOpenConnectionsAreAllAnsweredAtOnce) {
    // Each holds its connection open and keeps it: none may wait for another to go.
    std::vector<std::unique_ptr<Connection>> conns;
    // All 300 requests are sent before the first answer is read, and no connection is given up
    // until the test ends.
    for (int i = 0; i < 300; ++i) {
        conns.push_back(std::make_unique<Connection>(server_->port()));
        ASSERT_TRUE(conns.back()->send(kGet));
    }
    int answered = 0;
    for (auto& c : conns) {
        auto r = c->read();
        answered += r && r->status == 200;
    }
    EXPECT_EQ(answered, 300);
}

// Fills a cap of two with connections that stay open, then expects the third to be told 503 with a
// time to retry.
TEST_F(RankService, PastTheConnectionCapANewConnectionIsRefusedAtOnce) {
    start(0, [](rank::RankService::Options& o) { o.http.maxConnections = 2; });
    Connection a(server_->port()), b(server_->port());
    ASSERT_TRUE(a.send(kGet) && b.send(kGet));
    // Both answers are read first, which proves that the service has taken a and b before the
    // third one arrives.
    ASSERT_EQ(a.read()->status, 200);
    ASSERT_EQ(b.read()->status, 200);
    auto r = exchange(kGet);
    ASSERT_TRUE(r) << "refused, not left waiting";
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(r->get_header_value("Retry-After"), "1");
}

// Binding a second service to the port in use must give -1. Were the port shared, the system could
// hand some connections to the wrong service.
TEST_F(RankService, APortAnotherServiceListensOnIsRefused) {
    auto o = RankServer::testOptions();
    o.redis.port = server_->redis().port();
    rank::RankService second(o);
    // This one is never started, so the answer below can come only from the first.
    EXPECT_EQ(second.bind("127.0.0.1", server_->port()), -1);
    auto r = exchange(kGet);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << "the first still has it";
}

// Allows a single origin and checks which headers an answer carries, by origin and by kind of
// request. An origin that is not allowed is not refused: it gets the normal status, and the
// browser withholds the answer because the headers are missing.
TEST_F(RankService, PagesFromAllowedOriginsGetCorsAnswersAndOthersNone) {
    const std::string page = "http://127.0.0.1:8019";
    start(0, [&](rank::RankService::Options& o) { o.allowedOrigins = {page}; });
    // What a browser sends by itself before a cross-origin POST with an Authorization header and a
    // JSON body.
    auto preflight = [](const std::string& origin) {
        return "OPTIONS /v1/scores HTTP/1.1\r\nHost: x\r\nOrigin: " + origin +
               "\r\nAccess-Control-Request-Method: POST\r\nAccess-Control-Request-Headers: authorization, "
               "content-type\r\n\r\n";
    };
    auto get = [](const std::string& origin) {
        return "GET /v1/ranking HTTP/1.1\r\nHost: x\r\nOrigin: " + origin + "\r\n\r\n";
    };
    // allowed says whether the CORS headers must be there, preflight whether those that belong
    // only to a preflight must be too. The origin on port 9999 has the allowed page's host, as the
    // port is part of an origin. The 404 carries the header as well, so that the page can read the
    // error.
    struct Case {
        const char* what;
        std::string request;
        int status;
        bool allowed;
        bool preflight;
    } cases[] = {
        {"preflight from the page", preflight(page), 204, true, true},
        {"preflight from elsewhere", preflight("http://evil.example"), 204, false, true},
        {"read from the page", get(page), 200, true, false},
        {"read from elsewhere", get("http://127.0.0.1:9999"), 200, false, false},
        {"refusal to the page", "GET /v1/nothing HTTP/1.1\r\nHost: x\r\nOrigin: " + page + "\r\n\r\n", 404, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = exchange(c.request);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        // Needed on answers without CORS headers too: a cache that ignored the origin could hand a
        // page the answer made for another.
        EXPECT_EQ(r->get_header_value("Vary"), "Origin");
        if (!c.allowed) {
            for (const auto& [name, value] : r->headers)
                EXPECT_FALSE(name.starts_with("Access-Control-")) << name << ": " << value;
            continue;
        }
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), page);
        // has_header is compared with the flag, so the header must be absent from ordinary answers
        // and present on preflights.
        EXPECT_EQ(r->has_header("Access-Control-Allow-Methods"), c.preflight);
        if (!c.preflight) continue;
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Methods"), "GET, POST, PUT");
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Headers"), "Authorization, Content-Type");
        EXPECT_EQ(r->get_header_value("Access-Control-Max-Age"), "600");
    }
}

// Stops the service with three connections open: one whose request will be completed, one that has
// sent nothing and one whose request never ends. They must be answered, closed at once and closed
// at the deadline, in that order.
TEST_F(RankService, StoppingAnswersTheRequestsBegunAndClosesTheRest) {
    start(0, [](rank::RankService::Options& o) {
        // Far longer than the test, so the request timeout cannot be what closes the stalled
        // connection; only the stop's own deadline of one second can.
        o.http.requestTimeout = 60s;
        o.http.stopDeadline = 1s;
    });
    Connection begun(server_->port()), idle(server_->port()), stalled(server_->port());
    // Only the blank line that ends the headers is missing; it follows once the stop has begun.
    ASSERT_TRUE(begun.send("GET /v1/ranking HTTP/1.1\r\nHost: x\r\n"));
    ASSERT_TRUE(stalled.send("GET /v1/ranking HTTP/1.1\r\n"));
    std::this_thread::sleep_for(100ms);  // both are read as begun
    // stop() waits for the open requests, so it runs on another thread while this one finishes its
    // request. If a check below ends the test early, the future's destructor still waits for
    // stop() to return before server_ is destroyed.
    auto stopped = std::async(std::launch::async, [&] { server_->stop(); });
    // Seen closed before the request is completed, which also shows that the stop is under way by
    // then.
    EXPECT_TRUE(idle.closedByServer(5s)) << "an idle connection is closed at once";
    ASSERT_TRUE(begun.send("\r\n"));
    auto r = begun.read();
    ASSERT_TRUE(r) << "the request begun before the stop is answered";
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Connection"), "close");
    EXPECT_FALSE(Connection(server_->port()).connected()) << "no new connection is taken";
    // Ten seconds is only a generous bound for slow machines; the stop should need about the one
    // second of its deadline.
    EXPECT_EQ(stopped.wait_for(10s), std::future_status::ready) << "a stalled client holds the stop only to its deadline";
    EXPECT_TRUE(stalled.closedByServer(1s));
}

// Deletes a player's keys behind the service's back, both or either one. Whichever is gone, the
// secret must stop working, and a refused write must not bring the record back in part.
TEST_F(RankService, APlayerRemovedFromRedisIsRefusedAtOnceAndNeverCreatedAgain) {
    struct Case {
        const char* what;
        bool record, auth;  // which of the player's keys are removed
    } cases[] = {{"both keys", true, true}, {"the record", true, false}, {"the secret's key", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new player for each case, as the one before has lost its keys.
        Player p = registerPlayer();
        ASSERT_EQ(rename(p, "Kitebird", "kr"), 200);
        playAnHour();
        ASSERT_EQ(submit(p, 500, 10)->status, 200) << "known to the service before it goes";
        const std::string record = "volley:player:" + p.id;
        if (c.record) {
            // The reply "1" proves that the key existed under this name, so the refusals below
            // cannot pass because a wrong key was deleted.
            ASSERT_EQ(redis({"DEL", record}), "1");
        }
        if (c.auth) {
            ASSERT_EQ(redis({"DEL", "volley:auth:" + rank::sha256Hex(p.secret)}), "1");
        }

        EXPECT_EQ(submit(p, 900, 20)->status, 401);
        EXPECT_EQ(rename(p, "Ghost", "kr"), 401);
        // The record is either still gone or still there as it was left; HSET would create a
        // missing key, so a rename without a check would show up as "1" here.
        EXPECT_EQ(redis({"EXISTS", record}), c.record ? "0" : "1") << "no record made again";
        if (!c.record) {
            EXPECT_EQ(redis({"HGET", record, "name"}), "Kitebird");
        }
        // The best from before the removal is untouched: the refused 900 did not get through, and
        // deleting these keys does not take the score out of the sorted set.
        EXPECT_EQ(redis({"ZSCORE", "volley:scores", p.id}), "500");
    }
}

// Checks the hourly allowance for registrations first, then uses the three players it let in to
// see which ones Redis is told to forget.
TEST_F(RankService, AnAddressRegistersAFewPlayersAnHourAndUnusedPlayersAreForgotten) {
    start(0, [](rank::RankService::Options& o) { o.registrationsPerHour = 3; });
    std::vector<Player> players;
    for (int i = 0; i < 3; ++i) players.push_back(registerPlayer());
    auto over = send("POST", "/v1/players");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 429);
    EXPECT_TRUE(json::parse(over->body).contains("error"));
    const int retry = std::stoi(over->get_header_value("Retry-After"));
    EXPECT_GT(retry, 3500) << "until the address's hour is over";
    EXPECT_LE(retry, 3600);
    // The script counts the player records inside Redis, so a refused registration that had still
    // written one would make it 4.
    EXPECT_EQ(redis({"EVAL", "return #redis.call('KEYS', 'volley:player:*')", "0"}), "3") << "nobody more";

    // A player who sends nothing is forgotten after a week; a name or a score keeps one.
    ASSERT_EQ(rename(players[1], "Kitebird", "kr"), 200);
    playAnHour();
    ASSERT_EQ(submit(players[2], 500, 10)->status, 200);
    // The first player did nothing more, the second took a name and the third sent a score; either
    // is enough to be kept.
    struct Case {
        const Player& p;
        bool kept;
    } cases[] = {{players[0], false}, {players[1], true}, {players[2], true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.id);
        for (const std::string& key : {"volley:player:" + c.p.id, "volley:auth:" + rank::sha256Hex(c.p.secret)}) {
            // Redis answers -1 for a key without expiry and -2 for a missing one; no reply at all
            // is treated as missing, so it fails in both branches.
            const int ttl = std::stoi(redis({"TTL", key}).value_or("-2"));
            if (c.kept) {
                EXPECT_EQ(ttl, -1) << key;
            } else {
                // A week is 604,800 seconds. Redis counts on real time, so the hour played on the
                // manual clock takes nothing off; the 60 seconds of slack are for the test's own
                // run.
                EXPECT_TRUE(ttl > 7 * 86400 - 60 && ttl <= 7 * 86400) << key << " " << ttl;
            }
        }
    }
}

// Checks the bound to the millisecond. Turn t needs (t - 1) * 500 ms since registering: turn 121
// fits exactly into 60,000 ms, while turn 122 needs 60,500.
TEST_F(RankService, NoGameHasMoreTurnsThanFitInTheTimeSinceRegistering) {
    // Half a second a turn, the first at once. Past it: not yet (429), with the wait.
    struct Case {
        int64_t played;  // ms since registering
        int turn;
        int status;
        // The wait in whole seconds, rounded up: 1 ms or 500 ms short both give 1. Turn 1073732
        // needs 536,865,500 ms; less the 120,000 played, 536,745.5 seconds are left, hence 536746.
        int retryAfter;
    } cases[] = {
        {0, 1, 200, 0},          {0, 2, 429, 1},          {499, 2, 429, 1},
        {500, 2, 200, 0},        {60000, 121, 200, 0},    {60000, 122, 429, 1},
        {120000, 1073732, 429, 536746},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.played) + " ms, turn " + std::to_string(c.turn));
        // Registering anew at the present time lets played start from zero, however far the
        // earlier cases have moved the clock.
        Player p = registerPlayer();
        clock_->advance(c.played);
        // The bound answers before the replay is looked at: a short one stands in.
        auto r = send("POST", "/v1/scores", scoreBody(0, c.turn, std::min(c.turn, 200)), p.secret);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
        if (c.status == 429) {
            // The wording tells this 429 from that of the submission limit.
            EXPECT_NE(json::parse(r->body).at("error").get<std::string>().find("after registering"), std::string::npos)
                << r->body;
            EXPECT_EQ(r->get_header_value("Retry-After"), std::to_string(c.retryAfter));
            EXPECT_EQ(send("GET", "/v1/players/" + p.id + "/rank")->status, 404) << "nothing kept";
        }
        clock_->advance(1000);  // the next player's own second
    }
}

// Restarts Redis before each call, so that each kind of request in turn is the first to meet the
// dead connection. The service has to connect again and repeat the command, but without running a
// write twice.
TEST_F(RankService, APooledConnectionLeftStaleByARedisRestartCostsNoFailure) {
    Player p = registerPlayer();
    ASSERT_EQ(rename(p, "Kitebird", "kr"), 200);
    playAnHour();
    // Ordered so that the score is in place before the player's rank is read, which would
    // otherwise be 404.
    struct Call {
        std::string method, path, body;
        bool auth;
        int status;
    } calls[] = {
        {"POST", "/v1/players", "", false, 201},
        {"PUT", "/v1/players/" + p.id, R"({"name":"Kite","country":"kr"})", true, 200},
        {"POST", "/v1/scores", scoreBody(900, 20), true, 200},
        {"GET", "/v1/ranking", "", false, 200},
        {"GET", "/v1/players/" + p.id + "/rank", "", false, 200},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.method + " " + c.path);
        // The service's one pooled connection now leads to a Redis that is gone.
        server_->redis().kill();
        ASSERT_TRUE(server_->redis().start()) << server_->redis().why();
        clock_->advance(1000);
        auto r = send(c.method, c.path, c.body, c.auth ? p.secret : "");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
    }
    // The player from the start of the test and the one registered in the loop; a command repeated
    // after it had already run would leave a third.
    EXPECT_EQ(redis({"EVAL", "return #redis.call('KEYS', 'volley:player:*')", "0"}), "2")
        << "the registration ran once";
    EXPECT_EQ(standing(p), (json{{"rank", 1}, {"score", 900}, {"turn", 20}}));
}

// Every command of every request shares a few connections to Redis: an answer must
// reach its own request through a frozen Redis, whose late replies belong to no one,
// and a Redis that forgot the service's scripts.
TEST_F(RankService, ManyRequestsInFlightEachGetTheirOwnAnswerThroughAFreezeAndAScriptFlush) {
    start(0, [](rank::RankService::Options& o) {
        // Off, because each player sends three scores in a row while the clock stands still.
        o.submissionsPerPlayer = 0;
        // Keeps the wait for a frozen Redis short; the 503 below is due once this has run out.
        o.redis.commandTimeout = 300ms;
        o.verification.queue = 48;  // every player's game in flight at once
    });
    std::vector<Player> players(48);
    for (size_t i = 0; i < players.size(); ++i) {
        players[i] = registerPlayer();
        ASSERT_EQ(rename(players[i], "Player" + std::to_string(i), "kr"), 200);
    }
    playAnHour();
    // Each player sends three rising scores of its own, all players at once.
    auto everyoneSubmits = [&](int round) {
        std::vector<std::future<std::string>> answers;
        for (size_t i = 0; i < players.size(); ++i)
            answers.push_back(std::async(std::launch::async, [&, i] {
                std::string wrong;
                for (int k = 0; k < 3; ++k) {
                    // No two are alike: k stays below 10 and 10 * i + k is at most 472, so neither
                    // players nor rounds overlap. Each player's scores rise through all rounds, so
                    // the best that comes back must be the one just sent.
                    const int score = 1000 * round + 10 * static_cast<int>(i) + k;
                    auto r = send("POST", "/v1/scores", scoreBody(score, 5), players[i].secret);
                    if (!r || r->status != 200 || json::parse(r->body)["score"] != score)
                        wrong += "P" + std::to_string(i) + " sent " + std::to_string(score) + ", got " +
                                 (r ? std::to_string(r->status) + " " + r->body : "nothing") + "\n";
                }
                return wrong;
            }));
        std::string wrong;
        // get() waits for its thread, so the round is over before Redis is disturbed again.
        for (auto& a : answers) wrong += a.get();
        return wrong;
    };
    EXPECT_EQ(everyoneSubmits(1), "");

    server_->redis().freeze(true);
    // Low, as Redis still runs it once thawed: a 503 only says it was not acknowledged.
    EXPECT_EQ(submit(players[0], 1, 5)->status, 503) << "no answer in time";
    server_->redis().freeze(false);
    // Sent right after the thaw, when the late reply to the timed-out command may still arrive;
    // handed to one of these requests, it would show here.
    EXPECT_EQ(everyoneSubmits(2), "") << "after the freeze";

    // Redis answers a call by hash with NOSCRIPT from now on, until the script itself is sent
    // again. That must stay hidden from the clients, though many requests meet it at once.
    ASSERT_EQ(redis({"SCRIPT", "FLUSH"}), "OK");
    EXPECT_EQ(everyoneSubmits(3), "") << "after Redis forgot the scripts";
    // The highest score of all: 1000 * 3 + 10 * 47 + 2, from the last player's third submission in
    // the last round.
    EXPECT_EQ(standing(players[47]), (json{{"rank", 1}, {"score", 3472}, {"turn", 5}}));
}

}  // namespace
