// The game against a real ranking server (its own redis-server): registration in the
// background, the name and country that follow the stored ones, the server's list and
// rank in the panel, the shipped file when the server cannot be reached, and a best made
// while the server was down that goes out at the next start.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/RankingClient.h"
#include "assets/art/FlagArt.h"
#include "home/PanelRanking.h"
#include "home/RankingList.h"
#include "home_world.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/rank/RankServer.h"
#include "support/rank/ScoreBody.h"

namespace home_testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using rank_testing::RankServer;
using volley::GameData;
using volley::PanelRanking;
using volley::RankingClient;
using volley::RankingList;

class OnlineRanking : public HomeWorld {
protected:
    void SetUp() override {
        if (rank_testing::RedisProcess::binary().empty())
            GTEST_SKIP() << "redis-server is not installed (scripts/deps installs it)";
        // The game's sends follow each other within a second here; a player's limit is the
        // service's own test.
        auto options = RankServer::testOptions();
        options.submissionsPerPlayer = playerLimited() ? 1 : 0;
        server_ = std::make_unique<RankServer>(options);
        ASSERT_TRUE(server_->ready()) << server_->why();
        volley::registerFlagArt(engine());
        dir_ = fs::temp_directory_path() /
               ("volley-online-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine().app().settingsPath = dir_.string();
        engine().app().streamingAssetsPath = dir_.string();
        std::ofstream(dir_ / PanelRanking::kFileName)
            << R"([{"rank": 1, "countryName": "jp", "userName": "Shipped", "score": 1000, "turn": 5}])";
        GameData::CountryCode("de");
    }
    void TearDown() override {
        HomeWorld::TearDown();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    virtual bool playerLimited() const { return false; }
    void useServer(const std::string& address) { std::ofstream(dir_ / "settings.txt") << "ranking = " << address << "\n"; }

    // Another player on the server, with a name and a best.
    void otherPlayer(const std::string& name, int score, int turn) {
        rank_testing::Client c = server_->client();
        auto reg = c.Post("/v1/players");
        ASSERT_TRUE(reg && reg->status == 201);
        json creds = json::parse(reg->body);
        rank_testing::Headers auth{{"Authorization", "Bearer " + creds["secret"].get<std::string>()}};
        auto put = c.Put(("/v1/players/" + creds["id"].get<std::string>()).c_str(), auth,
                         json{{"name", name}, {"country", "us"}}.dump(), "application/json");
        ASSERT_TRUE(put && put->status == 200);
        auto sub = c.Post("/v1/scores", auth, rank_testing::scoreBody(score, turn), "application/json");
        ASSERT_TRUE(sub && sub->status == 200) << (sub ? sub->body : "no answer");
    }
    // Frames (with the server answering meanwhile) until `done` or about ten seconds.
    template <class F> bool until(F done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    void openRanking() {
        step(0.5f);
        ASSERT_TRUE(tap("Click_Ranking"));
        step(0.3f);
        ASSERT_TRUE(until([&] { return panel().isRankingDataLoad; }));
        frames(20);
    }
    json standing() {
        auto r = server_->client().Get(("/v1/players/" + GameData::RankId() + "/rank").c_str());
        return r && r->status == 200 ? json::parse(r->body) : json();
    }
    // A best as the result screen keeps it, with its game's replay.
    static void best(int score, int turn) {
        auto group = GameData::Group();
        GameData::BestScore(score);
        GameData::BestTurn(turn);
        GameData::ReplayBest(rank_testing::claimedReplay(score, turn));
    }
    PanelRanking& panel() { return *home().panelRanking; }
    RankingList& row(size_t i) { return *panel().rankingLists.at(i); }
    RankingList& mine() { return *panel().myRankingList; }

    std::unique_ptr<RankServer> server_;
    fs::path dir_;
};

TEST_F(OnlineRanking, AConfiguredServerFillsThePanelAndThePlayersRow) {
    otherPlayer("Ava", 9000, 60);
    otherPlayer("Ben", 8000, 55);
    otherPlayer("Cyd", 7000, 50);
    otherPlayer("Lukas", 3000, 30);
    useServer(server_->url());
    best(5000, 40);
    loadHome("Kitebird");
    ASSERT_TRUE(until([] { return GameData::RankSentScore() == 5000; })) << "registered, named and sent";
    EXPECT_EQ(GameData::RankServer(), server_->url());
    EXPECT_EQ(GameData::RankSentProfile(), "Kitebird/de");
    EXPECT_EQ(standing(), (json{{"rank", 4}, {"score", 5000}, {"turn", 40}}));
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find(GameData::RankSecret()), std::string::npos) << "the secret is never logged";

    openRanking();
    EXPECT_FALSE(panel().isRankingDataError);
    ASSERT_EQ(panel().rankingDatas.size(), 5u) << "the server's list, read by the game's own reader";
    EXPECT_EQ(row(0).textName->text(), "Ava");
    EXPECT_EQ(row(0).imageFlag->sprite()->name, "us");
    EXPECT_EQ(row(3).textName->text(), "Kitebird");
    EXPECT_EQ(row(3).textRank->text(), "4");
    EXPECT_EQ(row(3).textScore->text(), "5,000");
    EXPECT_EQ(row(3).textTurn->text(), "40");
    EXPECT_EQ(row(3).imageFlag->sprite()->name, "de");
    EXPECT_EQ(row(4).textRank->text(), "5");
    EXPECT_EQ(mine().textRank->text(), "4") << "the server's rank, not 999";
    EXPECT_EQ(mine().textScore->text(), "5,000");

    // The best went with its game, which the server now serves.
    const json rows = json::parse(server_->client().Get("/v1/ranking")->body);
    ASSERT_EQ(rows.at(3).at("userName"), "Kitebird");
    auto kept = server_->client().Get("/v1/replays/" + rows.at(3).value("replay", ""));
    ASSERT_TRUE(kept && kept->status == 200);
    EXPECT_EQ(json::parse(kept->body).at("replay"), GameData::ReplayBest());
}

// Scores kept before the service verified games stay on the board, unmarked; a best of
// the player's own from before replays has no game to show and is not sent.
TEST_F(OnlineRanking, OnlyVerifiedRowsAreMarkedAndABestWithoutItsGameStaysOnTheDevice) {
    otherPlayer("Ava", 9000, 60);
    otherPlayer("Old", 100, 5);
    // Old's best as a service from before kept it: no replay beside it.
    auto old =
        server_->redis().command({"EVAL", "return redis.call('ZRANGE', KEYS[1], '0', '0')[1]", "1", "volley:scores"});
    ASSERT_TRUE(old);
    ASSERT_TRUE(server_->redis().command({"ZADD", "volley:scores", "8000", *old}));
    ASSERT_TRUE(server_->redis().command({"HDEL", "volley:player:" + *old, "replay"}));
    useServer(server_->url());
    GameData::BestScore(5000);
    GameData::BestTurn(40);
    loadHome("Kitebird");
    ASSERT_TRUE(until([] { return GameData::RankSentProfile() == "Kitebird/de"; }));
    frames(30);
    EXPECT_EQ(GameData::RankSentScore(), 0);
    EXPECT_TRUE(standing().is_null()) << "nothing sent";

    openRanking();
    ASSERT_EQ(panel().rankingDatas.size(), 2u);
    EXPECT_EQ(row(0).textName->text(), "Ava");
    EXPECT_TRUE(row(0).verifiedMark->object().activeSelf());
    EXPECT_EQ(row(1).textName->text(), "Old");
    EXPECT_FALSE(row(1).verifiedMark->object().activeSelf());
    EXPECT_FALSE(mine().verifiedMark->object().activeSelf());
}

TEST_F(OnlineRanking, AServerThatCannotBeReachedLeavesTheShippedListAndRank999) {
    const int closed = rank_testing::freeLoopbackPort();
    useServer("http://127.0.0.1:" + std::to_string(closed));
    best(700, 9);
    loadHome("Kitebird");
    openRanking();
    EXPECT_FALSE(panel().isRankingDataError);
    ASSERT_EQ(panel().rankingDatas.size(), 1u);
    EXPECT_EQ(row(0).textName->text(), "Shipped");
    EXPECT_EQ(mine().textRank->text(), "999");
    EXPECT_EQ(mine().textScore->text(), "700");
    EXPECT_EQ(GameData::RankId(), "") << "nothing registered";
    EXPECT_EQ(GameData::RankSentScore(), 0);
}

TEST_F(OnlineRanking, WithoutAServerNothingIsSentAndNoClientExists) {
    GameData::BestScore(700);
    loadHome("Kitebird");
    // SetUp writes no settings.txt and this test does not call useServer, so there is no address
    // to make a client for.
    EXPECT_EQ(RankingClient::current(engine()), nullptr);
    openRanking();
    EXPECT_EQ(row(0).textName->text(), "Shipped");
    EXPECT_EQ(mine().textRank->text(), "999");
}

TEST_F(OnlineRanking, ABestMadeWhileTheServerWasDownIsSentAtTheNextStart) {
    useServer(server_->url());
    best(1000, 12);
    loadHome("Kitebird");
    ASSERT_TRUE(until([] { return GameData::RankSentScore() == 1000; }));
    const std::string id = GameData::RankId();

    server_->redis().kill();
    best(4321, 33);  // as the result screen stores a new best, then asks for it to be sent
    RankingClient::current(engine())->Sync();
    EXPECT_TRUE(until([&] {
        for (const auto& line : log.lines())
            if (line.text.find("503") != std::string::npos) return true;
        return false;
    })) << "the send failed";
    frames(5);
    EXPECT_EQ(GameData::RankSentScore(), 1000) << "still waiting to be sent";

    ASSERT_TRUE(server_->redis().start());
    loadHome("Kitebird");  // the next start comes through the home
    ASSERT_TRUE(until([] { return GameData::RankSentScore() == 4321; })) << [&] {
        std::string all;
        for (const auto& line : log.lines()) all += line.text + "\n";
        return all;
    }();
    EXPECT_EQ(GameData::RankId(), id) << "the same player";
    EXPECT_EQ(standing(), (json{{"rank", 1}, {"score", 4321}, {"turn", 33}}));
}

// A stored name that is not UTF-8 (a damaged file) reads as no name: the best still goes out,
// and the request's JSON, which cannot hold such bytes, never ends the game.
TEST_F(OnlineRanking, ANameThatIsNotUtf8IsNeverSent) {
    useServer(server_->url());
    best(700, 9);
    loadHome("\xff" "Ann");
    ASSERT_TRUE(until([] { return GameData::RankSentScore() == 700; }));
    EXPECT_EQ(GameData::NickName(), "");
    EXPECT_EQ(GameData::RankSentProfile(), "") << "no name was sent";
    EXPECT_EQ(standing(), (json{{"rank", 1}, {"score", 700}, {"turn", 9}}));
}

// The service's own limit of one submission a second per player, as it stands.
class OnlineRankingLimited : public OnlineRanking {
protected:
    bool playerLimited() const override { return true; }
};

TEST_F(OnlineRankingLimited, ASecondBestWithinTheSecondGoesOnceTheLimitAllowsIt) {
    useServer(server_->url());
    best(1000, 12);
    loadHome("Kitebird");
    ASSERT_TRUE(until([] { return GameData::RankSentScore() == 1000; }));
    best(2000, 20);
    RankingClient::current(engine())->Sync();  // as the result screen does, at once
    ASSERT_TRUE(until([] { return GameData::RankSentScore() == 2000; })) << "waited out the 429";
    EXPECT_EQ(standing(), (json{{"rank", 1}, {"score", 2000}, {"turn", 20}}));
}

}  // namespace
}  // namespace home_testing
