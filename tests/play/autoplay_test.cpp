// The bot plays whole games through the pointer alone, and a seed replays them.
#include <set>
#include <sstream>

#include "PlayWorld.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "home/PanelStart.h"
#include "assets/scenes/PlayScene.h"
#include "play_ui/CtrResult.h"
#include "platform/store/MemoryStore.h"
#include "tools/autoplay/Autoplay.h"

namespace testing_support {

class Autoplay : public PlayWorld {
protected:
    // A seed replays the same games from the same start (freshPlayer).
    // `stored` runs on the fresh store before the bot starts.
    std::string play(uint64_t seed, int games = 2, void (*stored)() = nullptr) {
        freshPlayer(seed, stored);
        std::ostringstream out;
        EXPECT_EQ(volley::runAutoplay(engine(), games, out), 0);
        std::string text = out.str();
        // Everything but the wall clock must replay.
        std::string kept;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) kept += line.substr(0, line.find(" wall_seconds=")) + "\n";
        return kept;
    }
};

// The time scales the fixed steps ran at.
class ScaleWatch : public engine::Subsystem {
public:
    void onFixedStep(float) override { seen.insert(engine::Time::timeScale()); }
    std::set<float> seen;
};

// A field of a bot line: "coins=85" -> 85.
int field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size() + 2));
}

TEST_F(Autoplay, ASeedReplaysTheSameGamesThroughTheResultScreen) {
    volley::registerGame(engine());
    const ScaleWatch& speeds = engine().addSubsystem<ScaleWatch>();
    const std::string first = play(11);
    const std::string again = play(11);
    EXPECT_EQ(again, first);
    // Long volleys were fast-forwarded, a tap at a time.
    EXPECT_EQ(speeds.seen, (std::set<float>{1, 2, 3}));
    std::istringstream lines(again);
    std::string one, two;
    std::getline(lines, one);
    std::getline(lines, two);
    ASSERT_EQ(one.rfind("autoplay game=1 turn=", 0), 0u) << first;
    ASSERT_EQ(two.rfind("autoplay game=2 turn=", 0), 0u) << first;
    // A game lasts at least until the first row reaches the bottom.
    EXPECT_GE(field(two, "turn"), volley::playboard::kRowPositions);
    // The second game came from the result screen's new-game button: a fresh game
    // from turn 1, not a replay of the first.
    EXPECT_EQ(volley::PlayManager::Instance()->turn, field(two, "turn"));
    // The line carries the balances as the result screen left them; nothing is spent.
    EXPECT_GT(field(one, "coins"), 0);
    EXPECT_GE(field(two, "coins"), field(one, "coins"));
    EXPECT_EQ(field(two, "coins"), volley::GameData::Coin());
    EXPECT_EQ(field(two, "gems"), volley::GameData::Gem());
    EXPECT_EQ(field(two, "level"), volley::GameData::PlayerLevel());
    EXPECT_GT(field(two, "level"), 1);  // two games level a new player up
    // The bot stops on the last result screen, all paid.
    EXPECT_EQ(engine().scenes().activeSceneName(), volley::Data::scene_result);
    auto* result = engine().findObjectOfType<volley::CtrResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->isShow);
    EXPECT_EQ(volley::GameData::CountPlay(), 2);
}

// After the third game the bot goes home, buys the cheapest skin it can afford
// through the popup and plays with it, and buys the largest coin pack its gems pay
// for; the same seed does the same shopping.
TEST_F(Autoplay, EveryThirdGameTheBotBuysASkinAndCoinsAtTheHome) {
    volley::registerGame(engine());
    auto rich = [] {
        volley::GameData::Coin(2000);
        volley::GameData::Gem(60);
    };
    const std::string first = play(5, 4, rich);
    std::istringstream lines(first);
    std::string line[4];
    for (std::string& l : line) std::getline(lines, l);
    ASSERT_EQ(line[3].rfind("autoplay game=4 ", 0), 0u) << first;
    // The cheapest skin is the 500-coin one; the 50-gem pack brings 400 coins.
    EXPECT_TRUE(volley::GameData::BallUnlock(1));
    for (int id = 2; id < 8; ++id) EXPECT_FALSE(volley::GameData::BallUnlock(id)) << id;
    EXPECT_EQ(volley::GameData::SelectBallNum(), 1);
    EXPECT_EQ(field(line[3], "coins"), volley::GameData::Coin());
    EXPECT_GT(volley::GameData::Coin(), field(line[2], "coins") - 500 + 400);  // and the fourth game paid
    EXPECT_LT(volley::GameData::Gem(), field(line[2], "gems"));
    EXPECT_GE(volley::GameData::Gem(), field(line[2], "gems") - 50);
    EXPECT_EQ(play(5, 4, rich), first);
}

// A new player starts at the splash: the bot names itself at the home, plays from
// there, and after the second game goes round by the home again, where the start
// panel's offer of the saved game is turned down for a new one.
TEST_F(Autoplay, ANewPlayerIsNamedAtTheHomeAndEveryOtherGameStartsThere) {
    volley::registerGame(engine());
    // Three games' sounds, none dropped from the record before they are counted.
    mixer().setRecordLimit(1u << 20);
    const std::string text = play(5, 3);
    EXPECT_EQ(volley::GameData::NickName(), "Autoplay");
    EXPECT_EQ(volley::GameData::CountPlay(), 3);
    int fromHome = 0;
    for (const std::string& name : soundsPlayed()) fromHome += name == volley::SoundList::sound_home_btn_start;
    EXPECT_EQ(fromHome, 2) << "games 1 and 3 start from the home's play button";
    std::istringstream lines(text);
    std::string line;
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line.rfind("autoplay game=" + std::to_string(k) + " turn=", 0), 0u) << text;
    }
    // Game 2 went far enough for the start panel to offer it before game 3; the bot
    // took a new game, so no gem went on a resume: every gem is a reward.
    lines.clear();
    lines.seekg(0);
    std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_GE(field(line, "turn"), volley::PanelStart::kResumeTurn) << text;
    EXPECT_EQ(volley::GameData::Gem(), volley::GameData::CountLuckyBonus() + volley::GameData::CountAllClear());
}

TEST(AutoplayLine, PrintsEveryFieldInOrder) {
    volley::AutoplayResult r{3, 41, 3170, 38, 105, 2, 1, 4, -100, -50, 85, 3, 2, 149.84, 0.3521};
    EXPECT_EQ(volley::autoplayLine(r),
              "autoplay game=3 turn=41 score=3170 balls=38 bricks=105 lucky=2 allclear=1 continues=4 home_coins=-100 "
              "home_gems=-50 coins=85 gems=3 level=2 game_seconds=149.8 wall_seconds=0.352");
}

}  // namespace testing_support
